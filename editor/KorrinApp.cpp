/*
 * Runs the editor's application object. The constructor maps the About command; Main starts up
 * and, only if that succeeded, runs the message loop. InitInstance names the program and hands a
 * new main frame to StartFrame, which loads it, adopts it as the main window and shows it.
 */
#include "editor/KorrinApp.h"

#include <cstdlib>

#include "editor/AboutDlg.h"
#include "editor/MainFrm.h"
#include "platform/sys/MessageBox.h"

CKorrinApp::CKorrinApp() { MapCommand(ui::ID_APP_ABOUT, [this] { OnAppAbout(); }); }

int CKorrinApp::Main(int argc, char** argv) {
  if (!Start(argc, argv)) return EXIT_FAILURE;
  return RunToEnd();
}

int CKorrinApp::RunToEnd() {
  const int status = Run();
  if (ui::Wnd* main = GetMainWnd()) main->DestroyWindow();
  return status;
}

bool CKorrinApp::InitInstance() {
  SetRegistryKey("Local AppWizard-Generated Applications");
  sys::SetApplicationTitle(kTitle);
  return StartFrame(std::make_unique<CMainFrame>());
}

bool CKorrinApp::StartFrame(std::unique_ptr<CMainFrame> frame) {
  if (!frame->LoadFrame(kTitle, CMainFrame::Menu(), ui::WS_OVERLAPPEDWINDOW)) return false;
  CMainFrame* shown = frame.get();
  // The raw pointer is taken before ownership moves to the application, so the frame can still be
  // shown afterwards.
  AdoptMainWnd(std::move(frame));
  shown->ShowWindow(ui::SW_SHOW);
  shown->UpdateWindow();
  return true;
}

void CKorrinApp::OnAppAbout() {
  CAboutDlg about;
  about.DoModal();
}
