#include "platform/ui/Application.h"

#include <clocale>

#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "platform/ui/KeyFilter.h"
#include "platform/ui/QtMessageBoxes.h"
#include "platform/ui/Wnd.h"

namespace ui {

namespace {

Application* theRunningApp = nullptr;
int qtArgc = 1;
char qtName[] = "pelloq";
char* qtArgv[] = {qtName, nullptr};

}  // namespace

bool Application::quitRequested_ = false;
int Application::quitCode_ = 0;
bool Application::running_ = false;

Application::Application() { theRunningApp = this; }

Application::~Application() {
  if (qApp) {
    // Windows without a parent widget; owned windows go with their owners.
    QList<QWidget*> roots;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (!w->parentWidget()) roots.append(w);
    qDeleteAll(roots);
  }
  mainWnd_ = nullptr;
  ownedMainWnd_.reset();
  if (messageBoxes_) sys::SetMessageBoxHandler(nullptr);
  if (theRunningApp == this) theRunningApp = nullptr;
}

Application* Application::Get() { return theRunningApp; }

// The Qt application lives until the process ends; the key pre-translation is part of it.
QApplication* Application::MakeQt(int& argc, char** argv) {
  if (!qApp) {
    auto* app = new QApplication(argc, argv);
    app->setQuitOnLastWindowClosed(false);
    static KeyFilter keyFilter;
    app->installEventFilter(&keyFilter);
    // Qt adopts the user's locale; numbers in files, panels and the status line are always
    // read and written with a decimal point.
    std::setlocale(LC_NUMERIC, "C");
  }
  return static_cast<QApplication*>(QCoreApplication::instance());
}

QApplication* Application::EnsureQt() { return MakeQt(qtArgc, qtArgv); }

QWidget* Application::OwnerWindow() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  Application* app = Get();
  Wnd* main = app ? app->GetMainWnd() : nullptr;
  return main && main->widget() ? main->widget()->window() : nullptr;
}

Size Application::GetScreenSize() {
  const QScreen* screen = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
  if (!screen) return {};
  const QSize size = screen->size();
  return {size.width(), size.height()};
}

bool Application::Start(int& argc, char** argv) {
  MakeQt(argc, argv);
  messageBoxes_ = std::make_unique<QtMessageBoxes>();
  sys::SetMessageBoxHandler(messageBoxes_.get());
  return InitInstance();
}

int Application::Run() {
  if (!quitRequested_ && mainWnd_ && mainWnd_->IsCreated()) {
    running_ = true;
    QApplication::exec();
    running_ = false;
  }
  quitRequested_ = false;
  return quitCode_;
}

// A request seen while no loop of Run runs (events processed by hand) leaves the ending to the
// next Run, which then returns at once: ending Qt's loops then would end every later modal loop
// at once as well.
void Application::PostQuitMessage(int code) {
  quitRequested_ = true;
  quitCode_ = code;
  if (!qApp) return;
  QMetaObject::invokeMethod(
      qApp,
      [] {
        if (quitRequested_ && running_) QCoreApplication::exit(quitCode_);
      },
      Qt::QueuedConnection);
}

void Application::SetMainWnd(Wnd* wnd) { mainWnd_ = wnd; }

void Application::AdoptMainWnd(std::unique_ptr<Wnd> wnd) {
  mainWnd_ = wnd.get();
  ownedMainWnd_ = std::move(wnd);
}

void Application::MapCommand(unsigned id, std::function<void()> handler) {
  commands_[id] = std::move(handler);
}

bool Application::OnCmdMsg(unsigned id, bool execute) {
  auto it = commands_.find(id);
  if (it != commands_.end()) {
    if (execute) it->second();
    return true;
  }
  if (id == ID_APP_EXIT && mainWnd_ && mainWnd_->IsCreated()) {
    if (execute) mainWnd_->SendMessage(WM_CLOSE);
    return true;
  }
  return false;
}

void Application::ProcessEvents() {
  if (!qApp) return;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace ui
