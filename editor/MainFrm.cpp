/*
 * Builds the main frame's menu and creates the frame's one child, the client window, as its first
 * pane. Focus and message translation go straight to that window. A client window that cannot be
 * created makes OnCreate return -1 after writing a line to stderr, so the frame itself is not
 * made.
 */
#include "editor/MainFrm.h"

#include <cstdio>

#include "platform/ui/Messages.h"

std::vector<ui::MenuItem> CMainFrame::Menu() {
  using ui::MenuItem;
  return {
      MenuItem::Popup("&File", {MenuItem::Command(ui::ID_FILE_OPEN, "&Open"),
                                MenuItem::Command(ui::ID_FILE_SAVE, "Save"),
                                MenuItem::Command(ui::ID_FILE_CLOSE, "&Close"),
                                MenuItem::Command(CChildView::kExportAllId, "Export All"),
                                MenuItem::Separator(), MenuItem::Command(ui::ID_APP_EXIT, "E&xit")}),
      MenuItem::Popup("Edit", {MenuItem::Command(ui::ID_EDIT_COPY, "Copy"),
                               MenuItem::Command(ui::ID_EDIT_PASTE, "Paste")}),
      MenuItem::Popup("&View", {MenuItem::Command(ui::ID_VIEW_STATUS_BAR, "&Status Bar")}),
      MenuItem::Popup("&Help", {MenuItem::Command(ui::ID_APP_ABOUT, "&About Korrin...")}),
  };
}

bool CMainFrame::PreCreateWindow(ui::CreateStruct& cs) {
  if (!ui::FrameWnd::PreCreateWindow(cs)) return false;
  // The base class fills in the default styles first; only then is the client edge taken out of
  // the extended style, so the frame draws no sunken border around the client window.
  cs.exStyle &= ~ui::WS_EX_CLIENTEDGE;
  return true;
}

int CMainFrame::OnCreate() {
  if (ui::FrameWnd::OnCreate() == -1) return -1;
  clientView.SetFrame(this);
  // The client window is created visible and bordered, with the frame's first-pane id; its height
  // of zero is only the initial rect.
  if (!clientView.Create("", ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER, ui::Rect(0, 0, 1000, 0), this,
                         ui::AFX_IDW_PANE_FIRST)) {
    std::fputs("Failed to create view window\n", stderr);
    return -1;
  }
  return 0;
}

// The frame keeps no focus of its own: every focus it receives is passed on to the client window.
void CMainFrame::OnSetFocus() { clientView.SetFocus(); }

// The shortcuts are the client window's; the frame adds no translation of its own.
bool CMainFrame::PreTranslateMessage(ui::Msg* msg) { return clientView.PreTranslateMessage(msg); }
