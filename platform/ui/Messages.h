#pragma once
#include <cstdint>

// Message numbers, styles, notification codes and flags of the window layer. The values are
// the ones the programs' code and its stored behaviour rely on (message numbers WM_USER+n,
// virtual-key codes, scroll codes).
namespace ui {

// Messages.
enum : unsigned {
  WM_CREATE = 0x0001,
  WM_SIZE = 0x0005,
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_ERASEBKGND = 0x0014,
  WM_NOTIFY = 0x004E,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_COMMAND = 0x0111,
  WM_HSCROLL = 0x0114,
  WM_VSCROLL = 0x0115,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_USER = 0x0400,
};

// Window styles.
enum : uint32_t {
  WS_OVERLAPPED = 0x00000000u,
  WS_POPUP = 0x80000000u,
  WS_CHILD = 0x40000000u,
  WS_VISIBLE = 0x10000000u,
  WS_DISABLED = 0x08000000u,
  WS_CLIPCHILDREN = 0x02000000u,
  WS_CAPTION = 0x00C00000u,
  WS_BORDER = 0x00800000u,
  WS_VSCROLL = 0x00200000u,
  WS_HSCROLL = 0x00100000u,
  WS_SYSMENU = 0x00080000u,
  WS_THICKFRAME = 0x00040000u,
  WS_TABSTOP = 0x00010000u,
  WS_MINIMIZEBOX = 0x00020000u,
  WS_MAXIMIZEBOX = 0x00010000u,
  WS_OVERLAPPEDWINDOW = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | 0x00030000u,
  // Edit, button, scroll bar, up-down and list view styles, combined with the ones above.
  ES_LEFT = 0x0000u,
  ES_RIGHT = 0x0002u,
  ES_AUTOHSCROLL = 0x0080u,
  ES_READONLY = 0x0800u,
  BS_PUSHBUTTON = 0x0u,
  BS_DEFPUSHBUTTON = 0x1u,
  BS_CHECKBOX = 0x2u,
  BS_AUTOCHECKBOX = 0x3u,
  BS_OWNERDRAW = 0xBu,
  BS_TYPEMASK = 0xFu,
  SBS_HORZ = 0x0u,
  SBS_VERT = 0x1u,
  UDS_ARROWKEYS = 0x20u,
  LVS_REPORT = 0x1u,
  LVS_SINGLESEL = 0x4u,
  LVS_SHOWSELALWAYS = 0x8u,
};

// Extended window styles.
enum : uint32_t {
  WS_EX_CLIENTEDGE = 0x00000200u,
};

// ShowWindow commands.
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5, SW_RESTORE = 9 };

// WM_SIZE types.
enum : unsigned { SIZE_RESTORED = 0 };

// Notification codes carried by WM_COMMAND and WM_NOTIFY.
enum : unsigned {
  BN_CLICKED = 0,
  EN_KILLFOCUS = 0x0200,
  EN_CHANGE = 0x0300,
  EN_UPDATE = 0x0400,
};
enum : int {
  UDN_DELTAPOS = -722,
  LVN_ITEMCHANGED = -101,
};

// Key flags of the mouse messages, and of the key messages' keyState.
enum : unsigned {
  MK_LBUTTON = 0x0001,
  MK_RBUTTON = 0x0002,
  MK_SHIFT = 0x0004,
  MK_CONTROL = 0x0008,
  MK_MBUTTON = 0x0010,
};

// Scroll bar codes (WM_VSCROLL / WM_HSCROLL) and SetScrollInfo masks.
enum : unsigned {
  SB_LINEUP = 0,
  SB_LINEDOWN = 1,
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
  SB_ENDSCROLL = 8,
};
enum : unsigned {
  SIF_RANGE = 0x1,
  SIF_PAGE = 0x2,
  SIF_POS = 0x4,
  SIF_DISABLENOSCROLL = 0x8,
  SIF_TRACKPOS = 0x10,
  SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS,
};

// ScrollWindowEx flags.
enum : unsigned { SW_SCROLLCHILDREN = 0x1, SW_INVALIDATE = 0x2, SW_ERASE = 0x4 };

// Virtual-key codes.
enum : unsigned {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_PAUSE = 0x13,
  VK_CAPITAL = 0x14,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_NUMPAD0 = 0x60,
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SEPARATOR = 0x6C,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_F1 = 0x70,
  VK_F10 = 0x79,
  VK_F12 = 0x7B,
  VK_NUMLOCK = 0x90,
  VK_SCROLL = 0x91,
  VK_OEM_1 = 0xBA,
  VK_OEM_PLUS = 0xBB,
  VK_OEM_COMMA = 0xBC,
  VK_OEM_MINUS = 0xBD,
  VK_OEM_PERIOD = 0xBE,
  VK_OEM_2 = 0xBF,
  VK_OEM_3 = 0xC0,
  VK_OEM_4 = 0xDB,
  VK_OEM_5 = 0xDC,
  VK_OEM_6 = 0xDD,
  VK_OEM_7 = 0xDE,
};

// Command ids the layer itself knows.
enum : unsigned {
  ID_FILE_OPEN = 57601,
  ID_FILE_CLOSE = 57602,
  ID_FILE_SAVE = 57603,
  ID_EDIT_CUT = 57635,
  ID_EDIT_COPY = 57634,
  ID_EDIT_PASTE = 57637,
  ID_EDIT_UNDO = 57643,
  ID_APP_ABOUT = 57664,
  ID_APP_EXIT = 57665,
  ID_VIEW_TOOLBAR = 59392,
  ID_VIEW_STATUS_BAR = 59393,
  AFX_IDW_PANE_FIRST = 0xE900,
};

// A message as the pre-translation sees it: key-down and key-up with the virtual-key code in
// wParam, the repeat count in lParam, and in keyState the Ctrl and Shift keys held as the key
// came (MK_CONTROL, MK_SHIFT), as the window system reported them with it: the keyboard's state
// for this key, wherever the modifier keys themselves were pressed or released. A dialog that
// takes a key for one of its controls answers true and sets deliver, so the key still reaches
// the control but no other window.
class Wnd;
struct Msg {
  unsigned message = 0;
  Wnd* wnd = nullptr;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  unsigned keyState = 0;
  bool deliver = false;
};

// The header of a WM_NOTIFY notification, and the up-down control's delta notification.
struct NotifyHeader {
  Wnd* from = nullptr;
  int idFrom = 0;
  int code = 0;
};
struct NotifyUpDown {
  NotifyHeader hdr;
  int iPos = 0;
  int iDelta = 0;
};
struct NotifyListView {
  NotifyHeader hdr;
  int iItem = -1;
};

}  // namespace ui
