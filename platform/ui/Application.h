#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/Messages.h"
#include "platform/ui/Rect.h"

class QApplication;
class QWidget;

namespace ui {

class QtMessageBoxes;
class Wnd;

// The application: one per program, a global object built before anything else runs. Start
// makes the Qt application (once per process), installs the real message boxes and the key
// pre-translation, then runs InitInstance; Run is the message loop.
class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // False when InitInstance failed (the program then ends without a loop).
  bool Start(int& argc, char** argv);
  virtual bool InitInstance() { return true; }
  // Runs the message loop until a quit request or until the main window is gone.
  int Run();
  // Asks the loop to end with the code; takes effect when the loop regains control.
  static void PostQuitMessage(int code = 0);
  void SetRegistryKey(const char* key) {}

  // The main window: its destruction ends the loop.
  void SetMainWnd(Wnd* wnd);
  // The same for a main window made with new: the application deletes it when it goes.
  void AdoptMainWnd(std::unique_ptr<Wnd> wnd);
  Wnd* GetMainWnd() const { return mainWnd_; }

  // Commands that reach the application last (after the frame's client and the frame).
  // ID_APP_EXIT closes the main window unless a handler is mapped for it.
  void MapCommand(unsigned id, std::function<void()> handler);
  virtual bool OnCmdMsg(unsigned id, bool execute);

  // The running application (null before one is constructed).
  static Application* Get();
  // Makes the Qt application when none exists (tests that need no Application object).
  static QApplication* EnsureQt();
  // Runs the pending events and posted calls.
  static void ProcessEvents();
  // The window a box with no owner of its own stands over, centred: the active window, else the
  // main window (null when there is neither).
  static QWidget* OwnerWindow();
  // The primary screen's size in pixels; (0, 0) before Qt runs or without a screen.
  static Size GetScreenSize();

 private:
  static QApplication* MakeQt(int& argc, char** argv);

  Wnd* mainWnd_ = nullptr;
  std::unique_ptr<Wnd> ownedMainWnd_;
  std::unique_ptr<QtMessageBoxes> messageBoxes_;
  std::map<unsigned, std::function<void()>> commands_;
  static bool quitRequested_;
  static int quitCode_;
  // The message loop of Run is running: only it ends on a quit request.
  static bool running_;
};

}  // namespace ui
