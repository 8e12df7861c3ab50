/*
 * Implements Wnd on top of a Qt widget made by CreateWidget and linked back to its object through
 * WndHost::owner, so that Qt events reach the virtual handlers. Create fills the style fields,
 * builds the widget and runs OnCreate before the first OnSize, and DestroyWindow or a Qt-side
 * deletion clears the widget pointer so the object can be created again. Geometry calls translate
 * between the Wnd's rectangles and Qt's: a child's coordinates start inside its parent's border,
 * and a top-level rectangle includes the window manager's frame. Client size changes reach OnSize
 * only through DeliverSizeIfChanged, once per distinct size. SendMessage unpacks messages
 * synchronously into handler calls, and command ids map to stored handlers.
 */
#include "platform/ui/Wnd.h"

#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include "platform/ui/Application.h"
#include "platform/ui/DC.h"
#include "platform/ui/Font.h"
#include "platform/ui/WidgetBridge.h"

namespace ui {

namespace {

// The plain window: painted by its owner's OnPaint, nothing drawn by Qt. Where its handlers
// paint nothing, the parent's drawing shows through.
class PlainWidget : public Hosted<QWidget> {
 public:
  // Mouse tracking makes Qt deliver moves with no button held, so OnMouseMove sees every move;
  // with NoFocus, Qt gives the widget no focus by tab or click.
  explicit PlainWidget(QWidget* parent) : Hosted<QWidget>(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
  }
};

QWidget* ToQt(Wnd* wnd) { return wnd ? wnd->widget() : nullptr; }

// What the window manager's frame adds around a top-level widget's client area (nothing before
// the widget was framed, or with no window manager).
QMargins FrameMargins(const QWidget* window) {
  // frameGeometry includes the window manager's frame and geometry is the client area, so a client
  // at (108,110) inside a frame at (100,80) gives left 8 and top 30.
  const QRect frame = window->frameGeometry(), client = window->geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

}  // namespace

Wnd::Wnd() = default;

// The owner is cleared first, so events raised while the widget is deleted find no owner.
// Disconnecting everything keeps the destroyed lambda from calling ClearWidget on this
// half-destroyed object, so no quit message is posted from here.
Wnd::~Wnd() {
  if (widget_) {
    if (auto* host = dynamic_cast<WndHost*>(widget_)) host->owner = nullptr;
    QObject::disconnect(widget_, nullptr, nullptr, nullptr);
    delete widget_;
    widget_ = nullptr;
  }
}

bool Wnd::Create(const std::string& windowName, uint32_t style, const Rect& rect, Wnd* parent,
                 int id, uint32_t exStyle) {
  // A second Create on a live window fails rather than replacing its widget.
  if (widget_) return false;
  const bool child = (style & WS_CHILD) != 0;
  if (child && (!parent || !parent->widget_)) return false;
  CreateStruct cs{windowName, style, exStyle, rect};
  if (!PreCreateWindow(cs)) return false;
  style = cs.style;
  style_ = cs.style;
  exStyle_ = cs.exStyle;
  id_ = id;
  parent_ = parent;
  QWidget* qtParent = child ? parent->ClientWidget() : ToQt(parent);
  widget_ = CreateWidget(qtParent);
  if (!child && qtParent) widget_->setWindowFlag(Qt::Window, true);
  if (auto* host = dynamic_cast<WndHost*>(widget_)) host->owner = this;
  // When Qt deletes the widget itself, for example along with a parent widget, this forgets the
  // pointer instead of keeping a dangling one.
  QObject::connect(widget_, &QObject::destroyed, [this] { ClearWidget(); });
  // While creating_ is set, DeliverSizeIfChanged does nothing, so the MoveWindow below cannot call
  // OnSize before OnCreate has run.
  creating_ = true;
  OnWidgetCreated();
  SetWindowText(cs.name);
  widget_->setEnabled((style & WS_DISABLED) == 0);
  MoveWindow(cs.rect, false);
  const int created = OnCreate();
  creating_ = false;
  if (created == -1) {
    DestroyWindow();
    return false;
  }
  DeliverSizeIfChanged();
  ApplyVisibility();
  return true;
}

// OnDestroy runs while the widget still exists. widget_ is nulled before the delete, so calls made
// during deletion see no window. The destroyed connection is cut so that ClearWidget runs once,
// explicitly. Child widgets go with w, and their own destroyed connections clear their Wnds.
void Wnd::DestroyWindow() {
  if (!widget_) return;
  QWidget* w = widget_;
  OnDestroy();
  if (auto* host = dynamic_cast<WndHost*>(w)) host->owner = nullptr;
  QObject::disconnect(w, &QObject::destroyed, nullptr, nullptr);
  widget_ = nullptr;
  delete w;
  ClearWidget();
}

void Wnd::ClearWidget() {
  widget_ = nullptr;
  // Resetting to (-1,-1) makes the next Create deliver OnSize even if the size is the same as
  // before.
  lastClientSize_ = {-1, -1};
  Application* app = Application::Get();
  if (app && app->GetMainWnd() == this) Application::PostQuitMessage(0);
}

bool Wnd::IsCreated() const { return widget_ != nullptr; }
QWidget* Wnd::widget() const { return widget_; }

QWidget* Wnd::CreateWidget(QWidget* parent) { return new PlainWidget(parent); }
QWidget* Wnd::ClientWidget() const { return widget_; }

Wnd* Wnd::FromWidget(const QWidget* widget) {
  // Walks up from the given widget, so a Qt-internal part inside a control maps to the nearest Wnd
  // whose owner is still set.
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* host = dynamic_cast<const WndHost*>(w)) {
      if (host->owner) return host->owner;
    }
  }
  return nullptr;
}

Wnd* Wnd::GetDlgItem(int id) const {
  if (!widget_) return nullptr;
  for (QObject* o : ClientWidget()->children()) {
    auto* host = dynamic_cast<WndHost*>(o);
    // Only direct children whose parent_ is this count; with duplicate ids, the first in Qt's
    // child order wins.
    if (host && host->owner && host->owner->id_ == id && host->owner->parent_ == this)
      return host->owner;
  }
  return nullptr;
}

int Wnd::BorderWidth() const {
  // Top-level windows and Qt-drawn controls have none. A child with WS_THICKFRAME and
  // WS_EX_CLIENTEDGE gets 4 + 2 = 6.
  if (IsNativeControl() || !(style_ & WS_CHILD)) return 0;
  int width = 0;
  if (style_ & WS_THICKFRAME)
    width = 4;
  else if (style_ & WS_BORDER)
    width = 1;
  if (exStyle_ & WS_EX_CLIENTEDGE) width += 2;
  return width;
}

void Wnd::MoveWindow(const Rect& rect, bool repaint) {
  MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}

void Wnd::MoveWindow(int x, int y, int width, int height, bool repaint) {
  if (!widget_) return;
  if (widget_->isWindow()) {
    PlaceFrame(x, y, width, height);
  } else {
    // Child coordinates start inside the parent's border: with a border of 2, x=10 and y=5 put the
    // widget at (12,7). Negative sizes become 0.
    const int o = parent_ ? parent_->BorderWidth() : 0;
    widget_->setGeometry(x + o, y + o, std::max(width, 0), std::max(height, 0));
  }
  OnGeometryChanged();
  DeliverSizeIfChanged();
  if (repaint) widget_->update();
}

// A top-level window's rectangle is its frame's, title bar included: the frame goes to (x, y)
// and the client area gets what the frame leaves of the size. The window manager's margins are
// known once it has framed the shown window; before that the client takes the whole size.
void Wnd::PlaceFrame(int x, int y, int width, int height) {
  const QMargins m = FrameMargins(widget_);
  // With margins of 1, 30, 1 and 1 (left, top, right, bottom), an 800x600 frame gives a 798x569
  // client.
  widget_->resize(std::max(width - m.left() - m.right(), 0), std::max(height - m.top() - m.bottom(), 0));
  widget_->move(x, y);
}

// A window not yet framed is taken to get the frame its owner has, as the same window manager
// frames both.
void Wnd::CenterWindow(Wnd* owner) {
  if (!widget_ || !widget_->isWindow()) return;
  if (!owner) owner = parent_;
  if (!owner && Application::Get()) owner = Application::Get()->GetMainWnd();
  QWidget* over = owner && owner != this && owner->widget_ ? owner->widget_->window() : nullptr;
  const QRect area = over ? over->frameGeometry() : widget_->screen()->availableGeometry();
  QMargins m = FrameMargins(widget_);
  // Null margins mean the window is not framed yet, so the owner's frame is borrowed to size the
  // whole frame.
  if (m.isNull() && over) m = FrameMargins(over);
  const QSize frame = widget_->size().grownBy(m);
  // Area centre (500,400) and frame 300x200 put the frame's corner at (350,300).
  widget_->move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

void Wnd::DeliverSizeIfChanged() {
  if (!widget_ || creating_) return;
  const Rect client = GetClientRect();
  const Size size{client.Width(), client.Height()};
  // An unchanged size returns early, so repeated moves to the same size call OnSize only once; a
  // change also asks for an erase on the next paint.
  if (size == lastClientSize_) return;
  lastClientSize_ = size;
  eraseWanted_ = true;
  OnSize(SIZE_RESTORED, size.cx, size.cy);
}

Rect Wnd::GetClientRect() const {
  if (!widget_) return {};
  const int b = BorderWidth();
  const QWidget* area = ClientWidget();
  // The border is removed from both sides: a 100x50 widget with a border of 2 gives 96x46.
  return {0, 0, std::max(area->width() - 2 * b, 0), std::max(area->height() - 2 * b, 0)};
}

Rect Wnd::GetRectInParent() const {
  if (!widget_) return {};
  const QRect g = widget_->geometry();
  // Undoes the border offset MoveWindow added, so the result can be passed back to MoveWindow
  // unchanged.
  int o = ((style_ & WS_CHILD) && parent_) ? parent_->BorderWidth() : 0;
  return {g.left() - o, g.top() - o, g.left() - o + g.width(), g.top() - o + g.height()};
}

Rect Wnd::GetWindowRect() const {
  if (!widget_) return {};
  if (widget_->isWindow()) {
    const QRect frame = widget_->frameGeometry();
    return {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
  }
  // For a child, the widget's whole area is mapped to screen coordinates, border included.
  const QPoint p = widget_->mapToGlobal(QPoint(0, 0));
  return {p.x(), p.y(), p.x() + widget_->width(), p.y() + widget_->height()};
}

Point Wnd::ClientToScreen(Point p) const {
  if (!widget_) return p;
  const int b = BorderWidth();
  // Client point (0,0) lies b pixels into the widget; ScreenToClient below subtracts the same
  // offset.
  const QPoint g = ClientWidget()->mapToGlobal(QPoint(p.x + b, p.y + b));
  return {g.x(), g.y()};
}

Point Wnd::ScreenToClient(Point p) const {
  if (!widget_) return p;
  const int b = BorderWidth();
  const QPoint c = ClientWidget()->mapFromGlobal(QPoint(p.x, p.y));
  return {c.x() - b, c.y() - b};
}

void Wnd::ShowWindow(int command) {
  // Every command other than SW_HIDE shows the window; only a top-level window is also raised and
  // activated.
  if (command == SW_HIDE)
    style_ &= ~WS_VISIBLE;
  else
    style_ |= WS_VISIBLE;
  ApplyVisibility();
  if (widget_ && command != SW_HIDE && widget_->isWindow()) {
    widget_->raise();
    widget_->activateWindow();
  }
}

void Wnd::ApplyVisibility() {
  if (!widget_) return;
  widget_->setVisible((style_ & WS_VISIBLE) != 0);
  // Showing can change the client size, which is reported here.
  DeliverSizeIfChanged();
}

bool Wnd::IsWindowVisible() const { return widget_ && widget_->isVisible(); }

void Wnd::EnableWindow(bool enable) {
  if (enable)
    style_ &= ~WS_DISABLED;
  else
    style_ |= WS_DISABLED;
  if (widget_) widget_->setEnabled(enable);
}

bool Wnd::IsWindowEnabled() const { return widget_ && widget_->isEnabled(); }

void Wnd::SetFocus() {
  if (!widget_) return;
  QWidget* window = widget_->window();
  // Focus given to a widget in an inactive window would not take effect, so that window is
  // activated first.
  if (window->isVisible() && QApplication::activeWindow() != window) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
  }
  widget_->setFocus(Qt::OtherFocusReason);
}

Wnd* Wnd::GetFocus() { return FromWidget(QApplication::focusWidget()); }

bool Wnd::IsFocusEditControl() {
  Wnd* focus = GetFocus();
  return focus && focus->IsEditControl();
}

void Wnd::ModifyStyle(uint32_t remove, uint32_t add) {
  const uint32_t old = style_;
  // XOR picks only the bits that changed: turning off WS_VISIBLE on a visible window hides it, and
  // re-adding a bit that is already set does nothing.
  style_ = (style_ & ~remove) | add;
  if ((old ^ style_) & WS_VISIBLE) ApplyVisibility();
  if ((old ^ style_) & WS_DISABLED && widget_) widget_->setEnabled(!(style_ & WS_DISABLED));
  if ((old ^ style_) & (WS_BORDER | WS_THICKFRAME)) ApplyBorder();
}

void Wnd::ModifyStyleEx(uint32_t remove, uint32_t add) {
  exStyle_ = (exStyle_ & ~remove) | add;
  ApplyBorder();
}

void Wnd::ApplyBorder() {
  if (widget_) widget_->update();
}

void Wnd::SetWindowText(const std::string& text) {
  // Text is stored as Latin-1, so characters outside it do not come back intact from
  // GetWindowText.
  if (widget_) widget_->setWindowTitle(QString::fromLatin1(text.c_str()));
}

std::string Wnd::GetWindowText() const {
  return widget_ ? widget_->windowTitle().toLatin1().toStdString() : std::string();
}

void Wnd::SetFont(Font* font, bool redraw) {
  font_ = font;
  // A null font is remembered but leaves the widget's current font in place.
  if (widget_ && font) widget_->setFont(font->qfont());
  if (redraw) Invalidate();
}

void Wnd::Invalidate(bool erase) { InvalidateRect(nullptr, erase); }

void Wnd::InvalidateRect(const Rect* rect, bool erase) {
  if (!widget_) return;
  // The erase request stays set until a paint consumes it, so several invalidations ask for one
  // erase.
  if (erase) eraseWanted_ = true;
  if (!rect) {
    widget_->update();
    return;
  }
  const int b = BorderWidth();
  // The rectangle is in client coordinates, so it is shifted by the border into widget
  // coordinates.
  widget_->update(rect->left + b, rect->top + b, rect->Width(), rect->Height());
}

void Wnd::UpdateWindow() {
  // Paints at once, but only while the widget is visible and updates are enabled.
  if (widget_ && widget_->isVisible() && widget_->updatesEnabled()) widget_->repaint();
}

void Wnd::SetRedraw(bool redraw) {
  if (widget_) widget_->setUpdatesEnabled(redraw);
}

bool Wnd::LockWindowUpdate() {
  if (!widget_) return false;
  widget_->setUpdatesEnabled(false);
  // Locks nest: two calls need two UnlockWindowUpdate calls before updates resume, though
  // SetRedraw(true) ignores the count.
  ++redrawLocks_;
  return true;
}

void Wnd::UnlockWindowUpdate() {
  if (!widget_ || redrawLocks_ == 0) return;
  if (--redrawLocks_ == 0) widget_->setUpdatesEnabled(true);
}

void Wnd::ScrollWindowEx(int dx, int dy, const Rect* scroll, const Rect* clip, unsigned flags) {
  if (!widget_) return;
  if (flags & SW_SCROLLCHILDREN) {
    const Rect area = scroll ? *scroll : GetClientRect();
    for (QObject* o : ClientWidget()->children()) {
      auto* host = dynamic_cast<WndHost*>(o);
      // Only this Wnd's own children that meet the area move. Their widgets are moved directly, so
      // they get no OnGeometryChanged or OnSize.
      if (!host || !host->owner || host->owner->parent_ != this) continue;
      Wnd* child = host->owner;
      if (!child->GetRectInParent().Intersects(area)) continue;
      child->widget_->move(child->widget_->pos() + QPoint(dx, dy));
    }
  }
  if (flags & SW_ERASE) eraseWanted_ = true;
  widget_->update();
}

intptr_t Wnd::SendMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_COMMAND:
      // wParam 0x00010005 gives id 5 and code 1.
      return OnCommand(wParam & 0xFFFF, (wParam >> 16) & 0xFFFF, reinterpret_cast<Wnd*>(lParam));
    case WM_NOTIFY: {
      intptr_t result = 0;
      OnNotify(reinterpret_cast<NotifyHeader*>(lParam), &result);
      return result;
    }
    case WM_VSCROLL:
      // The position is a signed 16-bit value, so a high word of 0xFFFF gives -1.
      OnVScroll(wParam & 0xFFFF, static_cast<int16_t>(wParam >> 16), reinterpret_cast<ScrollBar*>(lParam));
      return 0;
    case WM_HSCROLL:
      OnHScroll(wParam & 0xFFFF, static_cast<int16_t>(wParam >> 16), reinterpret_cast<ScrollBar*>(lParam));
      return 0;
    case WM_CLOSE:
      // Closing goes through Qt's close event, so the owner's close handling decides whether the
      // window actually closes.
      if (widget_) widget_->close();
      return 0;
    default:
      if (message >= WM_USER) return OnUserMessage(message, wParam, lParam);
      return 0;
  }
}

void Wnd::NotifyParent(unsigned code) {
  // Packs the code into the high word and the id into the low word, the inverse of the WM_COMMAND
  // unpacking in SendMessage.
  if (parent_) parent_->SendMessage(WM_COMMAND, (static_cast<uintptr_t>(code) << 16) | (id_ & 0xFFFF),
                                    reinterpret_cast<intptr_t>(this));
}

// A second mapping for the same id replaces the first.
void Wnd::MapCommand(unsigned id, std::function<void()> handler) { commands_[id] = std::move(handler); }

bool Wnd::OnCmdMsg(unsigned id, bool execute) {
  auto it = commands_.find(id);
  if (it == commands_.end()) return false;
  if (execute) it->second();
  return true;
}

// Menu commands and button clicks (code 0) run the handler mapped to their id.
bool Wnd::OnCommand(unsigned id, unsigned code, Wnd* control) {
  // Any other notification code answers false without looking up a handler.
  return code == BN_CLICKED && OnCmdMsg(id, true);
}

bool Wnd::OnEraseBkgnd(DC* dc) {
  // Fills the client area with white and answers true, meaning the background has been erased.
  dc->FillSolidRect(GetClientRect(), RGB(255, 255, 255));
  return true;
}

}  // namespace ui
