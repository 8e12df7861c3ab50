#pragma once
#include "editor/BitmapButtonMM.h"
#include "platform/ui/DC.h"
#include "platform/ui/Dialog.h"

// The tool palette: a strip of 14 picture buttons across the top of the editor's client window,
// in four groups (history and grouping, transform tools, placing tools, windows). A button
// runs the controller's tool or command of its number. The palette remembers the button the
// mouse last moved over.
class TopToolBar : public ui::Dialog {
 public:
  static constexpr int kSlots = 30;
  static constexpr int kFirstButton = 11;
  static constexpr int kButtonTop = 2;
  static constexpr ui::ColorRef kBackground = ui::RGB(197, 197, 197);

  TopToolBar();
  ~TopToolBar() override;

  // Creates the palette as a child of parent (hidden; the parent moves and shows it).
  bool Create(ui::Wnd* parent);
  int GetHoveredButton() const { return hoveredButton; }
  BitmapButtonMM& Button(int number) { return buttons[number]; }

  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  bool OnCommand(unsigned id, unsigned code, ui::Wnd* control) override;
  intptr_t OnUserMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;
  void OnPaint() override;
  bool OnEraseBkgnd(ui::DC* dc) override { return true; }

 private:
  void CreateButton(int number, int normalBitmap, int pressedBitmap, int x);
  void OnButtonHover(uintptr_t button);

  BitmapButtonMM buttons[kSlots];
  ui::Rect buttonRects[kSlots];
  int buttonCount = 0;
  int hoveredButton = -1;
};

extern TopToolBar theToolBar;
