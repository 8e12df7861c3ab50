#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/ui/Messages.h"
#include "platform/ui/Rect.h"

class QWidget;

namespace ui {

class DC;
class Font;
class ScrollBar;
class WidgetBridge;

// A window. The object can exist long before its window: global window objects are built
// before the application, and the Qt widget is made only by Create. Handlers are virtual and
// run synchronously; a handler that wants the standard behaviour as well calls Default().
// Coordinates of a child are in its parent's client area; the client area of a window with
// WS_BORDER, WS_THICKFRAME or WS_EX_CLIENTEDGE lies inside that border.
// The creation parameters a window may edit before its window is made.
struct CreateStruct {
  std::string name;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  Rect rect;
};

class Wnd {
 public:
  Wnd();
  virtual ~Wnd();
  Wnd(const Wnd&) = delete;
  Wnd& operator=(const Wnd&) = delete;

  // Creates the window: a child of parent with WS_CHILD, else a top-level window owned by
  // parent. OnCreate runs first, then OnSize with the first client size. False when OnCreate
  // answers -1 (the window is then destroyed again) or a child has no created parent.
  bool Create(const std::string& windowName, uint32_t style, const Rect& rect, Wnd* parent,
              int id, uint32_t exStyle = 0);
  // Destroys the window (and its children's windows); the object stays and can be created
  // again. Safe when the window is already gone.
  void DestroyWindow();
  bool IsCreated() const;
  QWidget* widget() const;

  // Identity and relations.
  int GetDlgCtrlID() const { return id_; }
  Wnd* GetParent() const { return parent_; }
  Wnd* GetDlgItem(int id) const;
  static Wnd* FromWidget(const QWidget* widget);

  // Geometry. MoveWindow delivers OnSize at once when the client size changed. A top-level
  // window's rectangle is its frame's, title bar included: MoveWindow places the frame and
  // GetWindowRect answers it.
  void MoveWindow(int x, int y, int width, int height, bool repaint = true);
  void MoveWindow(const Rect& rect, bool repaint = true);
  Rect GetClientRect() const;
  Rect GetWindowRect() const;  // in screen coordinates
  // Centres a top-level window on the owner's window (else its parent's, else the screen).
  void CenterWindow(Wnd* owner = nullptr);
  Rect GetRectInParent() const;  // in the parent's client coordinates
  Point ClientToScreen(Point p) const;
  Point ScreenToClient(Point p) const;

  // Visibility, focus, styles.
  void ShowWindow(int command);
  bool IsWindowVisible() const;
  void EnableWindow(bool enable);
  bool IsWindowEnabled() const;
  void SetFocus();
  static Wnd* GetFocus();
  // True when the keyboard focus is in an edit control.
  static bool IsFocusEditControl();
  virtual bool IsEditControl() const { return false; }
  uint32_t GetStyle() const { return style_; }
  uint32_t GetExStyle() const { return exStyle_; }
  void ModifyStyle(uint32_t remove, uint32_t add);
  void ModifyStyleEx(uint32_t remove, uint32_t add);

  // Text and font.
  virtual void SetWindowText(const std::string& text);
  virtual std::string GetWindowText() const;
  void SetFont(Font* font, bool redraw = true);
  Font* GetFont() const { return font_; }

  // Painting.
  void Invalidate(bool erase = true);
  void InvalidateRect(const Rect* rect, bool erase = true);
  void UpdateWindow();
  void SetRedraw(bool redraw);
  bool LockWindowUpdate();
  void UnlockWindowUpdate();
  // Scrolls the client area by (dx, dy); with SW_SCROLLCHILDREN the child windows that meet
  // scroll (the whole client area when null) move along.
  void ScrollWindowEx(int dx, int dy, const Rect* scroll, const Rect* clip, unsigned flags);

  // Messages sent synchronously: WM_COMMAND (wParam = id | code << 16, lParam = the control),
  // WM_NOTIFY (lParam = a NotifyHeader*), WM_VSCROLL/WM_HSCROLL, WM_CLOSE and WM_USER+n.
  intptr_t SendMessage(unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0);
  // Sends WM_COMMAND with this control's id and the code to the parent.
  void NotifyParent(unsigned code);

  // Commands: handlers registered by id, for menu items and button clicks. OnCmdMsg runs the
  // handler (execute) or only tells whether there is one.
  void MapCommand(unsigned id, std::function<void()> handler);
  virtual bool OnCmdMsg(unsigned id, bool execute);
  virtual bool PreTranslateMessage(Msg* msg) { return false; }
  // Edits the creation parameters; false ends the creation.
  virtual bool PreCreateWindow(CreateStruct& cs) { return true; }

  // Handlers.
  virtual int OnCreate() { return 0; }
  virtual void OnSize(unsigned type, int cx, int cy) { Default(); }
  virtual void OnPaint() { Default(); }
  virtual bool OnEraseBkgnd(DC* dc);
  virtual void OnClose() { Default(); }
  virtual void OnChar(unsigned ch, unsigned repeat, unsigned flags) { Default(); }
  virtual void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) { Default(); }
  virtual void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) { Default(); }
  virtual void OnLButtonDown(unsigned flags, Point point) { Default(); }
  virtual void OnLButtonUp(unsigned flags, Point point) { Default(); }
  virtual void OnRButtonDown(unsigned flags, Point point) { Default(); }
  virtual void OnRButtonUp(unsigned flags, Point point) { Default(); }
  virtual void OnMButtonDown(unsigned flags, Point point) { Default(); }
  virtual void OnMButtonUp(unsigned flags, Point point) { Default(); }
  virtual void OnMouseMove(unsigned flags, Point point) { Default(); }
  virtual void OnSetFocus() { Default(); }
  virtual void OnKillFocus() { Default(); }
  virtual void OnVScroll(unsigned code, int pos, ScrollBar* bar) { Default(); }
  virtual void OnHScroll(unsigned code, int pos, ScrollBar* bar) { Default(); }
  virtual bool OnNotify(NotifyHeader* header, intptr_t* result) { return false; }
  virtual bool OnCommand(unsigned id, unsigned code, Wnd* control);
  virtual intptr_t OnUserMessage(unsigned message, uintptr_t wParam, intptr_t lParam) { return 0; }
  virtual void OnDestroy() {}

  // Asks for the standard handling of the message being handled.
  void Default() { defaultWanted_ = true; }

 protected:
  // Makes the Qt widget of this kind of window under parent (null for a top-level window).
  virtual QWidget* CreateWidget(QWidget* parent);
  // Called after the widget exists and before OnCreate: controls apply their styles here.
  virtual void OnWidgetCreated() {}
  // Called at the end of every paint, after OnPaint, while the window still paints.
  virtual void OnPaintFinished() {}
  // Called by MoveWindow after the widget got its new geometry, before OnSize.
  virtual void OnGeometryChanged() {}
  // The widget into which child windows go (a frame's central area).
  virtual QWidget* ClientWidget() const;
  // True for controls drawn by Qt (edit, buttons, scroll bar, lists): no border or erase of
  // ours, and the default paint is Qt's.
  virtual bool IsNativeControl() const { return false; }
  // Width of the border around the client area, from the styles.
  int BorderWidth() const;
  // True while Create runs, before OnCreate has answered.
  bool IsCreating() const { return creating_; }

 private:
  friend class WidgetBridge;
  void ApplyVisibility();
  void ApplyBorder();
  void DeliverSizeIfChanged();
  void ClearWidget();
  void PlaceFrame(int x, int y, int width, int height);

  uint32_t style_ = 0;
  uint32_t exStyle_ = 0;
  int id_ = 0;
  Wnd* parent_ = nullptr;
  Font* font_ = nullptr;
  QWidget* widget_ = nullptr;
  WidgetBridge* bridge_ = nullptr;
  Size lastClientSize_{-1, -1};
  bool defaultWanted_ = false;
  bool eraseWanted_ = true;
  bool creating_ = false;
  int redrawLocks_ = 0;
  std::map<unsigned, std::function<void()>> commands_;
};

}  // namespace ui
