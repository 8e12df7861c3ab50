#include "platform/ui/Edit.h"

#include <QtCore/QPointer>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QLineEdit>
#include <functional>

#include "platform/ui/WidgetBridge.h"

namespace ui {

namespace {

// The field's widget, which tells its Edit when it gets the focus, before the line edit's own
// handling (which selects the whole text when the focus comes by Tab).
class LineEdit : public Hosted<QLineEdit> {
 public:
  using Hosted<QLineEdit>::Hosted;
  std::function<void(Qt::FocusReason)> focusIn;

 protected:
  void focusInEvent(QFocusEvent* e) override {
    if (owner && focusIn) focusIn(e->reason());
    Hosted<QLineEdit>::focusInEvent(e);
  }
};

}  // namespace

Edit::Edit() = default;
Edit::~Edit() = default;

QWidget* Edit::CreateWidget(QWidget* parent) {
  auto* edit = new LineEdit(parent);
  edit->focusIn = [this](Qt::FocusReason reason) { OnFocusIn(reason); };
  edit_ = edit;
  QObject::connect(edit_, &QObject::destroyed, [this] { edit_ = nullptr; });
  return edit_;
}

void Edit::OnWidgetCreated() {
  edit_->setFrame((GetStyle() & WS_BORDER) != 0);
  edit_->setTextMargins(0, 0, 0, 0);
  if (GetStyle() & ES_RIGHT) edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edit_->setReadOnly((GetStyle() & ES_READONLY) != 0);
  QObject::connect(edit_, &QLineEdit::textEdited, [this] { OnTyped(); });
}

// True when a typed text is more than the field takes: longer than its limit, or wider than a
// field without automatic scrolling.
bool Edit::TooMuchTyped(const QString& text) const {
  if (limit_ > 0 && text.size() > limit_) return true;
  if (GetStyle() & ES_AUTOHSCROLL) return false;
  return edit_->fontMetrics().horizontalAdvance(text) > edit_->contentsRect().width() - 4;
}

// A typed change that grows the text beyond what the field takes is taken back, as the field
// would not have accepted the character.
void Edit::OnTyped() {
  const QString text = edit_->text();
  if (text.size() > static_cast<qsizetype>(shown_.size()) && TooMuchTyped(text)) {
    QLineEdit* edit = edit_;
    const int cursor = edit->cursorPosition() - static_cast<int>(text.size() - shown_.size());
    edit->setText(QString::fromLatin1(shown_.c_str()));
    edit->setCursorPosition(std::max(cursor, 0));
    return;
  }
  shown_ = text.toLatin1().toStdString();
  shownFromStart_ = false;
  const bool wasTyping = typing_;
  typing_ = true;
  const QPointer<QLineEdit> alive = edit_;
  Notify(EN_UPDATE);
  Notify(EN_CHANGE);
  if (alive) typing_ = wasTyping;
}

// The focus coming to a field whose text the program set while it had no focus puts the cursor
// at the text's end, where typing adds to it; a click places the cursor itself.
void Edit::OnFocusIn(int reason) {
  if (!edit_ || !shownFromStart_ || reason == Qt::MouseFocusReason) return;
  shownFromStart_ = false;
  edit_->end(false);
}

void Edit::OnKillFocus() {
  Notify(EN_KILLFOCUS);
  Default();
}

void Edit::Notify(unsigned code) {
  if (!OnChildNotify(code)) NotifyParent(code);
}

void Edit::SetWindowText(const std::string& text) {
  if (!edit_) return;
  shown_ = text;
  edit_->setText(QString::fromLatin1(text.c_str()));
  if (!typing_) edit_->setCursorPosition(0);
  shownFromStart_ = !typing_ && !edit_->hasFocus();
  if (IsCreating()) return;
  Notify(EN_UPDATE);
  Notify(EN_CHANGE);
}

std::string Edit::GetWindowText() const {
  return edit_ ? edit_->text().toLatin1().toStdString() : std::string();
}

// Only typing is limited: the program may set a longer text.
void Edit::LimitText(int count) { limit_ = count > 0 ? count : 0; }

// A selection the program makes stays when the field gets the focus.
void Edit::SetSel(int start, int end) {
  if (!edit_) return;
  shownFromStart_ = false;
  if (start < 0) {
    edit_->deselect();
    return;
  }
  const int length = static_cast<int>(edit_->text().size());
  const int last = (end < 0 || end > length) ? length : end;
  edit_->setSelection(start, last - start);
}

void Edit::GetSel(int& start, int& end) const {
  start = end = 0;
  if (!edit_) return;
  if (!edit_->hasSelectedText()) {
    start = end = edit_->cursorPosition();
    return;
  }
  start = edit_->selectionStart();
  end = edit_->selectionEnd();
}

void Edit::ReplaceSel(const std::string& text) {
  if (!edit_) return;
  edit_->insert(QString::fromLatin1(text.c_str()));
}

}  // namespace ui
