#pragma once
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/ui/Application.h"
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

// Types a key into the focused widget as the keyboard does, with Ctrl and Shift pressed around
// it when asked, and held as modifiers together with `held` (the keypad's, say); `text` is
// the character the key makes (none for a chord with Ctrl).
inline void TypeChord(int key, const QString& text, bool ctrl = false, bool shift = false,
                      Qt::KeyboardModifiers held = Qt::NoModifier) {
  auto send = [&held](QEvent::Type type, int k, const QString& t) {
    QKeyEvent event(type, k, held, t);
    QApplication::sendEvent(QApplication::focusWidget(), &event);
  };
  if (ctrl) {
    send(QEvent::KeyPress, Qt::Key_Control, {});
    held |= Qt::ControlModifier;
  }
  if (shift) {
    send(QEvent::KeyPress, Qt::Key_Shift, {});
    held |= Qt::ShiftModifier;
  }
  send(QEvent::KeyPress, key, text);
  send(QEvent::KeyRelease, key, text);
  if (shift) send(QEvent::KeyRelease, Qt::Key_Shift, {});
  if (ctrl) send(QEvent::KeyRelease, Qt::Key_Control, {});
}

// Sends a key press and release to the focused widget (or the window's widget), as typing does.
inline void PressKey(ui::Wnd* fallback, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = QString()) {
  QWidget* target = QApplication::focusWidget();
  if (!target && fallback) target = fallback->widget();
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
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
