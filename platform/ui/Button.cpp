/*
 * Chooses a Qt check box or push button from the style's type bits and routes its clicked signal
 * through OnClicked. Text, check state and scripted clicks go to that widget while it exists and
 * do nothing once it is gone.
 */
#include "platform/ui/Button.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include "platform/ui/WidgetBridge.h"

namespace ui {

namespace {

// A check box that a click does not toggle by itself.
class ManualCheckBox : public Hosted<QCheckBox> {
 public:
  using Hosted<QCheckBox>::Hosted;

 protected:
  // Qt calls this on a click to advance the check state; leaving it empty keeps a BS_CHECKBOX
  // unchanged until SetCheck.
  void nextCheckState() override {}
};

}  // namespace

Button::Button() = default;
Button::~Button() = default;

QWidget* Button::CreateWidget(QWidget* parent) {
  const uint32_t type = GetStyle() & BS_TYPEMASK;
  if (type == BS_CHECKBOX)
    button_ = new ManualCheckBox(parent);
  else if (type == BS_AUTOCHECKBOX)
    button_ = new Hosted<QCheckBox>(parent);
  else
    button_ = new Hosted<QPushButton>(parent);
  button_->setFocusPolicy(Qt::TabFocus);
  // Qt may destroy the widget with its parent; clearing the pointer then makes the accessors below
  // do nothing instead of touching a deleted widget.
  QObject::connect(button_, &QObject::destroyed, [this] { button_ = nullptr; });
  QObject::connect(button_, &QAbstractButton::clicked, [this] { OnClicked(); });
  return button_;
}

void Button::OnClicked() {
  if (!OnChildNotify(BN_CLICKED)) NotifyParent(BN_CLICKED);
}

void Button::SetWindowText(const std::string& text) {
  if (button_) button_->setText(QString::fromLatin1(text.c_str()));
}

std::string Button::GetWindowText() const {
  return button_ ? button_->text().toLatin1().toStdString() : std::string();
}

void Button::SetCheck(int check) {
  if (button_) button_->setChecked(check != 0);
}

int Button::GetCheck() const { return button_ && button_->isChecked() ? 1 : 0; }

void Button::Click() {
  if (button_ && button_->isEnabled()) button_->click();
}

}  // namespace ui
