#pragma once
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/sys/MessageBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/QtMessageBoxes.h"
#include "platform/ui/Wnd.h"

namespace ui_test {

// True when the field shows its text from the first character: where the text's first `count`
// characters stand, the field's picture is the picture of the field holding only those
// characters (which it shows whole). A field scrolled to the text's end shows other characters
// there.
inline bool ShowsFromStart(ui::Wnd& field, int count) {
  auto* line = static_cast<QLineEdit*>(field.widget());
  const QString text = line->text();
  const int cursor = line->cursorPosition();
  const QImage whole = line->grab().toImage();
  const QString start = text.left(count);
  line->setText(start);  // no notification: the Edit hears of typed changes only
  line->setCursorPosition(std::min(cursor, static_cast<int>(start.size())));  // a focused field draws it
  const QImage alone = line->grab().toImage();
  line->setText(text);
  line->setCursorPosition(cursor);
  const QRect room(0, 0, QFontMetrics(line->font()).horizontalAdvance(start), whole.height());
  return whole.copy(room) == alone.copy(room);
}

// True when the field's text is wider than its room for text.
inline bool WiderThanTheField(ui::Wnd& field) {
  auto* line = static_cast<QLineEdit*>(field.widget());
  return QFontMetrics(line->font()).horizontalAdvance(line->text()) > line->contentsRect().width();
}

// The modifier that a modifier key itself sets (none for other keys).
inline Qt::KeyboardModifiers OwnModifier(int key) {
  switch (key) {
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Alt: return Qt::AltModifier;
    case Qt::Key_Meta: return Qt::MetaModifier;
    default: return Qt::NoModifier;
  }
}

// Sends a key event as the window system does, `held` being the modifiers held besides the key
// itself. The event carries the state before the key, so Qt reports a modifier key's press with
// its own modifier and its release without it (as it does for a real keyboard), and any other
// key with `held`.
inline void SendKey(QWidget* to, QEvent::Type type, int key, Qt::KeyboardModifiers held, const QString& text = {}) {
  const Qt::KeyboardModifiers own = OwnModifier(key);
  QKeyEvent event(type, key, type == QEvent::KeyPress ? held & ~own : held | own, text);
  QApplication::sendEvent(to, &event);
}

// Types a key into the focused widget as the keyboard does, with Ctrl and Shift pressed around
// it when asked, and held as modifiers; `withKey` comes with the key alone (Qt::KeypadModifier
// of a keypad key, or modifiers whose keys went down in another window); `text` is the
// character the key makes (none for a chord with Ctrl).
inline void TypeChord(int key, const QString& text, bool ctrl = false, bool shift = false,
                      Qt::KeyboardModifiers withKey = Qt::NoModifier) {
  auto send = [](QEvent::Type type, int k, Qt::KeyboardModifiers held, const QString& t = {}) {
    SendKey(QApplication::focusWidget(), type, k, held, t);
  };
  Qt::KeyboardModifiers held;
  if (ctrl) {
    send(QEvent::KeyPress, Qt::Key_Control, held);
    held |= Qt::ControlModifier;
  }
  if (shift) {
    send(QEvent::KeyPress, Qt::Key_Shift, held);
    held |= Qt::ShiftModifier;
  }
  send(QEvent::KeyPress, key, held | withKey, text);
  send(QEvent::KeyRelease, key, held | withKey, text);
  if (shift) {
    held &= ~Qt::ShiftModifier;
    send(QEvent::KeyRelease, Qt::Key_Shift, held);
  }
  if (ctrl) {
    held &= ~Qt::ControlModifier;
    send(QEvent::KeyRelease, Qt::Key_Control, held);
  }
}

// Sends a key press and release to the focused widget (or the window's widget), as typing does
// while `modifiers` are held.
inline void PressKey(ui::Wnd* fallback, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = QString()) {
  QWidget* target = QApplication::focusWidget();
  if (!target && fallback) target = fallback->widget();
  SendKey(target, QEvent::KeyPress, key, modifiers, text);
  SendKey(target, QEvent::KeyRelease, key, modifiers, text);
}

// The widget of a window that keys typed into it reach: its focus widget, else the window.
inline QWidget* KeyTarget(QWidget* window) {
  QWidget* focus = QApplication::focusWidget();
  return focus && (focus == window || window->isAncestorOf(focus)) ? focus : window;
}

// Runs `action`, which shows a modal window of Qt's own (a message box, a file dialog); once the
// window is up, `inside` gets it, and then it is cancelled as Escape does, so the action goes on.
inline void InsideModal(const std::function<void()>& action, const std::function<void(QWidget*)>& inside) {
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll.stop();
    inside(dialog);
    dialog->reject();
  });
  poll.start();
  action();
}

// Runs `action`, which shows a message box; the box is a real one, handed to `inside` and then
// cancelled, whatever handler the test had installed.
inline void InsideMessageBox(const std::function<void()>& action, const std::function<void(QWidget*)>& inside) {
  ui::QtMessageBoxes shown;
  sys::MessageBoxHandler* installed = sys::SetMessageBoxHandler(&shown);
  InsideModal(action, inside);
  sys::SetMessageBoxHandler(installed);
}

// Runs `action`, which runs one of the program's own dialogs modally; the dialog shows and
// takes the focus, `inside` gets the widget that keys typed into it reach, and the dialog is
// then cancelled.
inline void InsideDialog(const std::function<void()>& action, const std::function<void(QWidget*)>& inside) {
  const ui::Dialog::ModalHook previous = ui::Dialog::SetModalHook([&inside](ui::Dialog& dialog) {
    dialog.ShowWindow(ui::SW_SHOW);
    dialog.SetFocus();
    inside(KeyTarget(dialog.widget()));
    dialog.EndDialog(sys::IDCANCEL);
  });
  action();
  ui::Dialog::SetModalHook(previous);
}

// A window of Qt's own, shown with the focus, that goes with its owner's widget; the program
// never sees its keys, as it never sees another program's.
inline QWidget* FocusedForeignWindow(ui::Wnd* owner) {
  auto* window = new QWidget(owner->widget(), Qt::Window);
  window->setFocusPolicy(Qt::StrongFocus);
  window->show();
  window->activateWindow();
  ui::Application::ProcessEvents();
  window->setFocus();
  return window;
}

// Opens the first menu of the window's menu bar, hands it to `inside` and closes it again.
inline void InsideMenu(ui::Wnd* frame, const std::function<void(QWidget*)>& inside) {
  QMenu* menu = frame->widget()->findChild<QMenuBar*>()->actions().front()->menu();
  menu->popup(frame->widget()->mapToGlobal(QPoint(10, 10)));
  QApplication::processEvents();
  inside(menu);
  menu->close();
}

inline void TypeText(ui::Wnd* fallback, const std::string& text) {
  for (char c : text) {
    const QChar ch = QLatin1Char(c);
    int key = ch.toUpper().unicode();
    if (c == '.') key = Qt::Key_Period;
    PressKey(fallback, key, Qt::NoModifier, QString(ch));
  }
}

inline void Click(ui::Wnd* wnd, int x, int y, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPointF p(x, y);
  QMouseEvent press(QEvent::MouseButtonPress, p, wnd->widget()->mapToGlobal(p), button, button, modifiers);
  QApplication::sendEvent(wnd->widget(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, p, wnd->widget()->mapToGlobal(p), button, Qt::NoButton, modifiers);
  QApplication::sendEvent(wnd->widget(), &release);
}

// Runs the event loop for the given time, as a program at rest does.
inline void Pump(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  do {
    ui::Application::ProcessEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
}

// Counts the paint events that a window's widget receives while the counter lives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(ui::Wnd* wnd) : widget_(wnd->widget()) { widget_->installEventFilter(this); }
  ~PaintCounter() override {
    if (widget_) widget_->removeEventFilter(this);
  }
  int count() const { return count_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::Paint) ++count_;
    return false;
  }

 private:
  QPointer<QWidget> widget_;
  int count_ = 0;
};

// The shown list of a file dialog (its list or its detail view, whichever the dialog shows).
inline QAbstractItemView* FileList(QWidget* dialog) {
  for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>())
    if (view->isVisible() && (view->objectName() == "listView" || view->objectName() == "treeView")) return view;
  return nullptr;
}

// The names a file dialog lists in its folder. The dialog reads the folder in the background:
// this waits until the list has stayed the same for a while (at most a few seconds).
inline QStringList ListedFiles(QWidget* dialog) {
  QAbstractItemView* view = FileList(dialog);
  if (!view) return {};
  QStringList names, last;
  for (int round = 0, steady = 0; round < 500 && steady < 20; ++round) {
    QApplication::processEvents();
    QThread::msleep(5);
    names.clear();
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
      names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    steady = (!names.isEmpty() && names == last) ? steady + 1 : 0;
    last = names;
  }
  return names;
}

// Chooses a listed file as a user does: a click on its row, then on the dialog's Open (or
// Save) button. False when the name is not listed.
inline bool ChooseListedFile(QWidget* dialog, const QString& name) {
  QAbstractItemView* view = FileList(dialog);
  const int row = ListedFiles(dialog).indexOf(name);
  if (!view || row < 0) return false;
  const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
  view->scrollTo(index);
  const QPointF at = view->visualRect(index).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &release);
  auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
  QPushButton* accept = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
  if (!accept && buttons) accept = buttons->button(QDialogButtonBox::Save);
  if (!accept) return false;
  accept->click();
  return true;
}

}  // namespace ui_test
