/*
 * Hosts a main frame in a QMainWindow whose central widget calls RecalcLayout on each resize, so
 * the client child always fills the area between the menu bar and the status bar. The menu
 * description becomes QActions kept in actions_ by command id. Enabled states are asked through
 * OnCmdMsg(id, false) whenever a popup opens and when the menu is built. Commands go to the client
 * child, then to Wnd's own handling, then to the status bar toggle, and last to the application. A
 * handler on the window's destruction clears every stored widget pointer, so later calls find
 * nothing to act on.
 */
#include "platform/ui/FrameWnd.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>

#include "platform/ui/Application.h"
#include "platform/ui/WidgetBridge.h"

namespace ui {

namespace {

// The area between menu and status bar; it keeps the client child filling it.
class CentralWidget : public QWidget {
 public:
  CentralWidget(QWidget* parent, FrameWnd* frame) : QWidget(parent), frame_(frame) {}

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    frame_->RecalcLayout();
  }

 private:
  FrameWnd* frame_;
};

}  // namespace

FrameWnd::FrameWnd() = default;
FrameWnd::~FrameWnd() = default;

bool FrameWnd::LoadFrame(const std::string& title, const std::vector<MenuItem>& menu,
                         uint32_t style, Wnd* parent) {
  menu_ = menu;
  // WS_CHILD is removed so the frame is a top-level window even with a parent. RecalcLayout
  // afterwards fits a client child made during creation.
  if (!Create(title, style & ~WS_CHILD, Rect(0, 0, 800, 600), parent, 0)) return false;
  RecalcLayout();
  return true;
}

QWidget* FrameWnd::CreateWidget(QWidget* parent) {
  window_ = new Hosted<QMainWindow>(parent);
  central_ = new CentralWidget(window_, this);
  window_->setCentralWidget(central_);
  return window_;
}

QWidget* FrameWnd::ClientWidget() const { return central_; }

void FrameWnd::OnWidgetCreated() {
  // The actions are children of the destroyed window, so their pointers are dropped with it.
  QObject::connect(window_, &QObject::destroyed, [this] {
    window_ = nullptr;
    central_ = nullptr;
    statusMessage_ = nullptr;
    actions_.clear();
  });
  // Reads menu_, which LoadFrame stores before it calls Create.
  BuildMenu(menu_, window_->menuBar());
}

void FrameWnd::BuildMenu(const std::vector<MenuItem>& items, QWidget* into) {
  for (const MenuItem& item : items) {
    const QString text = QString::fromLatin1(item.text.c_str());
    if (!item.items.empty()) {
      QMenu* popup = new QMenu(text, into);
      // Refreshing on aboutToShow makes a popup show the enabled states of the moment it opens.
      QObject::connect(popup, &QMenu::aboutToShow, [this] { UpdateMenuStates(); });
      BuildMenu(item.items, popup);
      if (auto* bar = qobject_cast<QMenuBar*>(into))
        bar->addMenu(popup);
      else
        static_cast<QMenu*>(into)->addMenu(popup);
    } else if (item.id == 0) {
      // An item with neither children nor an id is a separator; in the menu bar itself it is
      // skipped.
      if (auto* menu = qobject_cast<QMenu*>(into)) menu->addSeparator();
    } else {
      QAction* action = new QAction(text, into);
      const unsigned id = item.id;
      QObject::connect(action, &QAction::triggered, [this, id] { OnCmdMsg(id, true); });
      into->addAction(action);
      actions_[id] = action;
    }
  }
  UpdateMenuStates();
}

void FrameWnd::UpdateMenuStates() {
  // execute false only asks whether someone would handle the command, so nothing runs here.
  for (auto& [id, action] : actions_) action->setEnabled(OnCmdMsg(id, false));
}

bool FrameWnd::IsMenuItemEnabled(unsigned id) {
  UpdateMenuStates();
  auto it = actions_.find(id);
  return it != actions_.end() && it->second->isEnabled();
}

bool FrameWnd::ChooseMenuItem(unsigned id) {
  // States are refreshed first; an unknown id is never enabled and is not chosen.
  if (!IsMenuItemEnabled(id)) return false;
  actions_[id]->trigger();
  return true;
}

std::string FrameWnd::GetMenuItemText(unsigned id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? std::string() : it->second->text().toLatin1().toStdString();
}

bool FrameWnd::OnCmdMsg(unsigned id, bool execute) {
  Wnd* client = GetClientChild();
  if (client && client->OnCmdMsg(id, execute)) return true;
  if (Wnd::OnCmdMsg(id, execute)) return true;
  // The toggle is claimed only while a status bar exists; otherwise the command falls through to
  // the application.
  if (id == ID_VIEW_STATUS_BAR && HasStatusBar()) {
    if (execute) {
      // Flips the bar's visibility, then refits the client child to the height the bar frees or
      // takes.
      window_->statusBar()->setVisible(window_->statusBar()->isHidden());
      OnGeometryChanged();
    }
    return true;
  }
  Application* app = Application::Get();
  return app && app->OnCmdMsg(id, execute);
}

bool FrameWnd::CreateStatusBar() {
  if (!window_) return false;
  QStatusBar* bar = window_->statusBar();
  // statusMessage_ being set is what HasStatusBar reports. Stretch 1 pushes the disabled, greyed
  // CAP, NUM and SCRL panes to the right.
  statusMessage_ = new QLabel(QStringLiteral("Ready"), bar);
  bar->addWidget(statusMessage_, 1);
  for (const char* pane : {"CAP", "NUM", "SCRL"}) {
    auto* label = new QLabel(QString::fromLatin1(pane), bar);
    label->setEnabled(false);
    bar->addPermanentWidget(label);
  }
  bar->setVisible(true);
  return true;
}

bool FrameWnd::IsStatusBarVisible() const {
  return window_ && statusMessage_ && !window_->statusBar()->isHidden();
}

void FrameWnd::SetMessageText(const std::string& text) {
  if (statusMessage_) statusMessage_->setText(QString::fromLatin1(text.c_str()));
}

std::string FrameWnd::GetMessageText() const {
  return statusMessage_ ? statusMessage_->text().toLatin1().toStdString() : std::string();
}

// A hidden frame lays out its bars only when asked; the client child must fit at once.
void FrameWnd::OnGeometryChanged() {
  // Activating the layout applies the bars' sizes to the central widget before RecalcLayout
  // measures it.
  if (window_ && window_->layout()) window_->layout()->activate();
  RecalcLayout();
}

void FrameWnd::RecalcLayout() {
  Wnd* client = GetClientChild();
  if (client && central_) client->MoveWindow(0, 0, central_->width(), central_->height(), true);
}

}  // namespace ui
