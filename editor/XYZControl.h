#pragma once
#include "geometry/Vector3.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Font.h"
#include "platform/ui/SpinButtonCtrl.h"

class AABB;

// The strip below the views: three coordinate fields with arrows that show the current tool's
// point and send an edited point back to it, and, painted on the background, the status
// message and six lines about the selected object. Everything the editor reports goes here.
class XYZControl : public ui::Dialog {
 public:
  static constexpr int kStatusSize = 50;
  static constexpr int kInfoSize = 200;
  // Where the texts are painted, in client pixels: the message at the bottom left, under the
  // fields; the information right of the fields, one line for each of its six parts, in a
  // smaller font than the message, so that it fits the strip at the editor's start-up width.
  // Each information line's text box (ascent plus descent, the height its background fill
  // takes) is 10 pixels; the lines stand 11 pixels apart, so the six boxes fill the strip's 65
  // pixels with a free pixel between two lines and none overlaps the next.
  static constexpr ui::Point kMessageAt{0, 35};
  static constexpr int kInfoLeft = 323;
  static constexpr int kInfoLines = 6;
  static constexpr int kInfoPitch = 11;
  static int InfoLineTop(int line);

  XYZControl();
  ~XYZControl() override;

  // Keeps at most 49 characters; works before the window exists and after it is gone.
  void SetStatusText(const char* text);
  void ClearStatusText();
  // Enables the fields and shows the values in them.
  void SetValues(float x, float y, float z);
  void EnableObjectControls(bool enable);
  // Copies the texts, the pose and the box's corners (null: no box); repaints nothing.
  void SetObjectInfo(const char* name, const char* typeName, Vector3 position, Vector3 rotation, Vector3 scale,
                     AABB* box);
  // Reads the fields and hands the point to the current tool, absolute and quiet. Nothing
  // when a field does not hold a number.
  void Apply();

  bool Create(ui::Wnd* parent);
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnNotify(ui::NotifyHeader* header, intptr_t* result) override;
  void OnPaint() override;
  bool OnEraseBkgnd(ui::DC* dc) override { return true; }
  void OnOK() override {}
  void OnCancel() override {}

  // The information lines as they are painted.
  void FormatInfoLines(char lines[kInfoLines][kInfoSize]) const;
  const ui::Font& GetMessageFont() const { return font; }
  const ui::Font& GetInfoFont() const { return infoFont; }

  const char* GetStatusText() const { return statusText; }
  bool IsEnabled() const { return enabled; }
  Vector3 GetFieldValues() const { return {x, y, z}; }

 private:
  // An arrow step of one field: the field moves by step against the reported delta.
  void StepField(float* field, int delta);
  void SetControlsDisabled(bool disabled);
  void InvalidateArea(int left, int top, int right, int bottom, bool erase);

  ui::Font font;
  ui::Font infoFont;
  char statusText[kStatusSize] = {};
  Vector3 position{0, 0, 0};
  Vector3 rotation{0, 0, 0};
  Vector3 scale{0, 0, 0};
  bool hasBox = false;
  Vector3 boxMin{0, 0, 0};
  Vector3 boxMax{0, 0, 0};
  char objectName[kInfoSize] = {};
  char objectType[kInfoSize] = {};
  bool enabled = false;
  float step = 0.1f;
  ui::SpinButtonCtrl zArrows;
  ui::SpinButtonCtrl yArrows;
  ui::SpinButtonCtrl xArrows;
  float x = 0;
  float y = 0;
  float z = 0;
  ui::BitmapButton bitmapButton;
};

extern XYZControl theStatusLine;
