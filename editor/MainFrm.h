#pragma once
#include <vector>

#include "editor/ChildView.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MenuItem.h"

// The editor's main frame: the menu, no status bar, and the client window that does all the
// work. Commands and keys go to the client window first.
class CMainFrame : public ui::FrameWnd {
 public:
  CMainFrame() = default;

  // The menu of the program's resource 128.
  static std::vector<ui::MenuItem> Menu();

  CChildView& GetClientView() { return clientView; }

  bool PreCreateWindow(ui::CreateStruct& cs) override;
  bool PreTranslateMessage(ui::Msg* msg) override;
  int OnCreate() override;
  void OnSetFocus() override;
  bool OnEraseBkgnd(ui::DC* dc) override { return true; }

 private:
  CChildView clientView;
};
