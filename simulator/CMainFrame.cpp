/*
 * Builds the main frame: a static menu table for LoadFrame, a client view and status bar made on
 * creation, focus handed on to that view, and a close that pauses the simulation before the
 * default close handling runs.
 */
#include "simulator/CMainFrame.h"

const std::vector<ui::MenuItem>& CMainFrame::Menu() {
  using ui::MenuItem;
  static const std::vector<MenuItem> menu = {
      MenuItem::Popup("&File", {MenuItem::Command(CSimChildView::kImportMap, "Import Map"),
                                MenuItem::Command(ui::ID_APP_EXIT, "E&xit")}),
      MenuItem::Popup("&Edit", {MenuItem::Command(ui::ID_EDIT_UNDO, "&Undo\tCtrl+Z"),
                                MenuItem::Command(ui::ID_EDIT_CUT, "Cu&t\tCtrl+X"),
                                MenuItem::Command(ui::ID_EDIT_COPY, "&Copy\tCtrl+C"),
                                MenuItem::Command(ui::ID_EDIT_PASTE, "&Paste\tCtrl+V")}),
      MenuItem::Popup("&View", {MenuItem::Command(ui::ID_VIEW_TOOLBAR, "&Toolbar"),
                                MenuItem::Command(ui::ID_VIEW_STATUS_BAR, "&Status Bar")}),
      MenuItem::Popup("&Help", {MenuItem::Command(ui::ID_APP_ABOUT, "&About Talvet...")}),
  };
  return menu;
}

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

bool CMainFrame::PreCreateWindow(ui::CreateStruct& cs) {
  // The frame drops the sunken client edge, which the view adds to itself instead.
  cs.exStyle &= ~ui::WS_EX_CLIENTEDGE;
  return true;
}

int CMainFrame::OnCreate() {
  // A view or status bar that cannot be made returns -1, which fails the frame's creation.
  if (!view.Create("", ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER, ui::Rect(0, 0, 0, 0), this,
                   ui::AFX_IDW_PANE_FIRST))
    return -1;
  if (!CreateStatusBar()) return -1;
  return 0;
}

void CMainFrame::OnSetFocus() { view.SetFocus(); }

void CMainFrame::OnClose() {
  // Pausing before Default() stops the simulation thread while the view and the world it draws
  // still exist.
  view.PauseSimulation();
  Default();
}
