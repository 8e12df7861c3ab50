#pragma once
#include <optional>
#include <string>

#include "platform/ui/Wnd.h"

class CMainFrame;

// The frame's only client window. It lays out and creates every other window of the editor
// (the four views through the controller, the tool palette, the property panel and the status
// line), starts the editor, and carries the keyboard shortcuts and the menu commands, all of
// which end in the controller or the global managers and, as commands of the controller, end by
// drawing every shown view. It holds no scene state.
class CChildView : public ui::Wnd {
 public:
  // The fixed parts of the layout, in pixels.
  static constexpr int kPanelWidth = 200;
  static constexpr int kPaletteHeight = 36;
  static constexpr int kStatusHeight = 65;
  // The height of a caption-bar button, added below the frame's 800 x 600 at start-up.
  static constexpr int kCaptionButtonHeight = 18;
  // The client area the layout assumes until the start-up has ended.
  static constexpr ui::Rect kStartArea{0, 0, 800, 600};
  // The menu command File > Export All.
  static constexpr unsigned kExportAllId = 32782;

  CChildView();

  void SetFrame(CMainFrame* owner) { frame = owner; }
  // The editor's start-up, run when the window is created.
  void InitEditor();
  // Computes the palette, panel, status line and 3D area rectangles from the client area.
  void Layout();
  // The shortcut table: true when the key-down was handled; key-ups are never handled.
  bool OnKey(ui::Msg* msg);

  bool PreCreateWindow(ui::CreateStruct& cs) override;
  bool PreTranslateMessage(ui::Msg* msg) override;
  // A menu command of this window runs as a command of the controller.
  bool OnCmdMsg(unsigned id, bool execute) override;
  int OnCreate() override;
  void OnPaint() override;
  // Answers TRUE and erases nothing, whatever eraseFlag holds.
  bool OnEraseBkgnd(ui::DC* dc) override { return true; }
  // Nothing calls it; the background handler does not read the flag.
  void SetEraseFlag(bool erase) { eraseFlag = erase; }
  void OnSize(unsigned type, int cx, int cy) override;
  void OnLButtonDown(unsigned flags, ui::Point point) override;
  void OnRButtonDown(unsigned flags, ui::Point point) override;

  void OnFileOpen();
  void OnFileSave();
  void OnFileExportAll();
  void OnEditCopy();
  void OnEditPaste();

  bool IsInitialized() const { return initialized; }
  ui::Rect GetToolbarRect() const { return toolbarRect; }
  ui::Rect GetViewArea() const { return viewArea; }
  ui::Rect GetPanelRect() const { return panelRect; }
  ui::Rect GetStatusRect() const { return statusRect; }
  ui::Rect GetWholeRect() const { return wholeRect; }

 private:
  // Which modifier keys a shortcut needs held with its key; kAny ignores them.
  enum class Needs { kAny, kCtrl, kCtrlShift };
  struct Shortcut {
    int key;
    Needs needs;
    // A command runs through the controller and ends by drawing the views; a row without one
    // (a modifier key alone) takes the key and does nothing.
    void (*run)(CChildView& view);
  };
  static const Shortcut kShortcuts[];

  // Whether the modifier keys held with a key (MK_CONTROL, MK_SHIFT) are those a shortcut needs.
  static bool Meets(Needs needs, unsigned keyState);
  // The path chosen in the open or save dialog for a scene file; none on Cancel.
  static std::optional<std::string> ChooseMapFile(bool open);
  static void Undo(bool redo);

  bool initialized = false;
  CMainFrame* frame = nullptr;
  ui::Rect toolbarRect;
  ui::Rect viewArea;
  ui::Rect panelRect;
  ui::Rect statusRect;
  ui::Rect wholeRect;
  bool eraseFlag = false;
};
