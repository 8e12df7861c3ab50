#pragma once
#include <vector>

#include "platform/ui/FrameWnd.h"
#include "platform/ui/MenuItem.h"
#include "simulator/CSimChildView.h"

// The simulator's main frame: menu 128, the status bar and the client window.
class CMainFrame : public ui::FrameWnd {
 public:
  CMainFrame();
  ~CMainFrame() override;

  // Menu 128.
  static const std::vector<ui::MenuItem>& Menu();

  bool PreCreateWindow(ui::CreateStruct& cs) override;
  int OnCreate() override;
  void OnSetFocus() override;
  // The simulation thread stops before any view, the device or the world goes.
  void OnClose() override;
  CSimChildView& GetView() { return view; }

 private:
  CSimChildView view;
};
