/*
 * Builds a dialog window from its template, creating each item as a bound member control or as an
 * owned control, then runs OnInitDialog. DoModal shows it application-modal and spins a local
 * QEventLoop until EndDialog quits it, or hands control to a test hook. In both cases the window
 * and the owned items are destroyed before the result returns. Key presses inside are intercepted
 * so that Enter and Escape become commands.
 */
#include "platform/ui/Dialog.h"

#include <QtCore/QEventLoop>
#include <QtWidgets/QWidget>
#include <cmath>

#include "platform/sys/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/SpinButtonCtrl.h"

namespace ui {

namespace {

constexpr ColorRef kFace = RGB(212, 208, 200);

// A function-local static, so the hook exists on first use whatever order the globals are built
// in.
Dialog::ModalHook& TheModalHook() {
  static Dialog::ModalHook hook;
  return hook;
}

// A label of a dialog: its text in the dialog's font on the dialog's face.
class StaticText : public Wnd {
 public:
  explicit StaticText(Font* font) : font_(font) {}
  void OnPaint() override {
    PaintDC dc(this);
    dc.SelectObject(font_);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(0, 0, GetWindowText());
  }
  bool OnEraseBkgnd(DC* dc) override { return true; }

 private:
  Font* font_;
};

std::unique_ptr<Wnd> MakeItem(const DialogItem& item, Font* font) {
  switch (item.kind) {
    case DialogItem::EDIT: return std::make_unique<Edit>();
    case DialogItem::BUTTON: return std::make_unique<Button>();
    case DialogItem::UPDOWN: return std::make_unique<SpinButtonCtrl>();
    case DialogItem::LISTVIEW: return std::make_unique<ListCtrl>();
    case DialogItem::STATIC: break;
  }
  return std::make_unique<StaticText>(font);
}

}  // namespace

Dialog::Dialog(DialogTemplate dialogTemplate) : template_(std::move(dialogTemplate)) {
  font_.CreateFont(-11, 0, 0, 0, 400, false, false, false, 0, 0, 0, 0, 0, "MS Sans Serif");
}

Dialog::~Dialog() = default;

Dialog::ModalHook Dialog::SetModalHook(ModalHook hook) {
  ModalHook previous = std::move(TheModalHook());
  TheModalHook() = std::move(hook);
  return previous;
}

Rect Dialog::MapDialogRect(const Rect& units) {
  // Rounded to the nearest pixel: a template of 200 x 100 units becomes 300 x 163 pixels, since
  // 162.5 rounds up.
  auto x = [](int v) { return static_cast<int>(std::lround(v * 1.5)); };
  auto y = [](int v) { return static_cast<int>(std::lround(v * 1.625)); };
  return {x(units.left), y(units.top), x(units.right), y(units.bottom)};
}

bool Dialog::Build(Wnd* parent, uint32_t style) {
  const Rect size = MapDialogRect(Rect(0, 0, template_.cx, template_.cy));
  if (!Create(template_.caption, style, size, parent, 0)) return false;
  if (modal_) CenterWindow(parent);
  CreateItems();
  OnInitDialog();
  return true;
}

bool Dialog::CreateDialog(Wnd* parent) {
  modal_ = false;
  // The visible bit is dropped, so a modeless dialog starts hidden until it is shown.
  return Build(parent, template_.style & ~WS_VISIBLE);
}

void Dialog::CreateItems() {
  DataExchange binder(this, DataExchange::BIND);
  DoDataExchange(&binder);
  for (const DialogItem& item : template_.items) {
    auto bound = binder.bindings().find(item.id);
    Wnd* control = nullptr;
    if (bound != binder.bindings().end()) {
      // A member bound by DoDataExchange takes precedence; other items get a control of their
      // kind, owned by the dialog.
      control = bound->second;
    } else {
      ownedItems_.push_back(MakeItem(item, &font_));
      control = ownedItems_.back().get();
    }
    const Rect rect = MapDialogRect(Rect(item.x, item.y, item.x + item.cx, item.y + item.cy));
    control->Create(item.text, item.style | WS_CHILD, rect, this, item.id);
    control->SetFont(&font_, false);
  }
}

bool Dialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

bool Dialog::UpdateData(bool save) {
  DataExchange dx(this, save ? DataExchange::SAVE : DataExchange::LOAD);
  DoDataExchange(&dx);
  return !dx.failed();
}

int Dialog::DoModal(Wnd* parent) {
  modal_ = true;
  ended_ = false;
  // Stays IDCANCEL unless EndDialog sets another result, so a hook that ends nothing cancels; a
  // failed Build answers -1 instead.
  result_ = sys::IDCANCEL;
  const uint32_t style = (template_.style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP;
  if (!Build(parent, style)) return -1;
  if (TheModalHook()) {
    TheModalHook()(*this);
  } else if (!ended_) {
    widget()->setWindowModality(Qt::ApplicationModal);
    ShowWindow(SW_SHOW);
    loop_ = std::make_unique<QEventLoop>();
    loop_->exec();
    // Resetting after exec means a later EndDialog finds no loop to quit.
    loop_.reset();
  }
  DestroyWindow();
  ownedItems_.clear();
  return result_;
}

void Dialog::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  if (!modal_) {
    // A modeless dialog is only hidden, not destroyed.
    ShowWindow(SW_HIDE);
    return;
  }
  if (loop_) loop_->quit();
}

void Dialog::OnOK() {
  // A failed save keeps the dialog open; DataExchange has already warned and focused the field.
  if (UpdateData(true)) EndDialog(sys::IDOK);
}

void Dialog::OnCancel() { EndDialog(sys::IDCANCEL); }

int Dialog::DefaultButtonId() const {
  for (const DialogItem& item : template_.items)
    if (item.kind == DialogItem::BUTTON && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return item.id;
  return sys::IDOK;
}

// Keys in the dialog's controls belong to the dialog: Enter and Escape become its commands, the
// rest go to the control with the focus and no further.
bool Dialog::PreTranslateMessage(Msg* msg) {
  if (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP) return false;
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    OnCommand(static_cast<unsigned>(DefaultButtonId()), BN_CLICKED, nullptr);
    return true;
  }
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    OnCommand(sys::IDCANCEL, BN_CLICKED, nullptr);
    return true;
  }
  // Key-ups of Enter and Escape, and every other key, are marked for delivery to the focused
  // control; returning true stops translation here.
  msg->deliver = true;
  return true;
}

bool Dialog::OnCommand(unsigned id, unsigned code, Wnd* control) {
  // IDOK and IDCANCEL are handled by the dialog itself, whichever control sent them.
  if (code == BN_CLICKED && id == sys::IDOK) {
    OnOK();
    return true;
  }
  if (code == BN_CLICKED && id == sys::IDCANCEL) {
    OnCancel();
    return true;
  }
  return Wnd::OnCommand(id, code, control);
}

bool Dialog::OnEraseBkgnd(DC* dc) {
  dc->FillSolidRect(GetClientRect(), kFace);
  return true;
}

}  // namespace ui
