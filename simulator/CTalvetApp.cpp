/*
 * Defines the program's two globals, the world and the application, in a set build order, and at
 * start-up makes the main frame, hands its ownership to the application and shows it.
 */
#include "simulator/CTalvetApp.h"

#include <memory>

#include "geometry/GlobalOrder.h"
#include "platform/sys/MessageBox.h"
#include "platform/ui/AboutDialog.h"
#include "simulator/CMainFrame.h"
#include "simulator/SimInterface.h"

namespace {

GLOBAL_ORDER(kSimWorldOrder) SimInterface theWorld;

}  // namespace

GLOBAL_ORDER(kSimAppOrder) CTalvetApp theApp;

CTalvetApp::CTalvetApp() {
  MapCommand(ui::ID_APP_ABOUT, [this] { OnAppAbout(); });
}

bool CTalvetApp::InitInstance() {
  SetRegistryKey("Local AppWizard-Generated Applications");
  sys::SetApplicationTitle(kTitle);
  auto frame = std::make_unique<CMainFrame>();
  if (!frame->LoadFrame(kTitle, CMainFrame::Menu(), ui::WS_OVERLAPPEDWINDOW)) return false;
  // The raw pointer is taken before the move, since frame is empty once the application owns it.
  CMainFrame* shown = frame.get();
  AdoptMainWnd(std::move(frame));
  shown->ShowWindow(ui::SW_SHOW);
  shown->UpdateWindow();
  return true;
}

CMainFrame* CTalvetApp::GetFrame() const { return static_cast<CMainFrame*>(GetMainWnd()); }

void CTalvetApp::OnAppAbout() {
  ui::AboutDialog dialog("About Talvet", {"Talvet Version 1.0"});
  dialog.DoModal();
}
