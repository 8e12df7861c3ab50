#pragma once
#include <memory>

#include "platform/ui/Application.h"

class CMainFrame;

// The editor's application object (the one global theApp). Its start-up loads the main frame
// from the menu and title of resource 128; the frame's client window starts the editor.
class CKorrinApp : public ui::Application {
 public:
  // The title of resource 128, also the caption of the program's message boxes.
  static constexpr const char* kTitle = "Korrin";

  CKorrinApp();

  // The whole program: start-up, then the message loop. A start-up that fails ends with a
  // non-zero status and runs no loop.
  int Main(int argc, char** argv);
  // The message loop; when it ends, the main window still open (a quit request ends the loop
  // without closing it) is destroyed while the window system is whole, never at process exit.
  int RunToEnd();

  bool InitInstance() override;
  // Loads the frame and makes it the main window, then shows it. False when the frame or its
  // client window could not be made: the frame is gone and no main window is left.
  bool StartFrame(std::unique_ptr<CMainFrame> frame);
  void OnAppAbout();
};

extern CKorrinApp theApp;
