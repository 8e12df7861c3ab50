#include "editor/TopToolBar.h"

#include <iterator>

#include "editor/Interface.h"

namespace {

// Dialog 134: a child strip without controls of its own.
ui::DialogTemplate PaletteTemplate() {
  ui::DialogTemplate t;
  t.style = ui::WS_CHILD;
  t.cx = 345;
  t.cy = 30;
  return t;
}

// The buttons from left to right: number (also the control id and the controller's command),
// normal and pressed bitmaps, and whether a group ends after it.
struct PaletteButton {
  int number;
  int normalBitmap;
  int pressedBitmap;
  bool endsGroup;
};

constexpr PaletteButton kButtons[] = {
    {19, 170, 171, false}, {20, 173, 172, false}, {21, 174, 175, false}, {22, 176, 177, true},
    {13, 137, 139, false}, {11, 143, 142, false}, {12, 145, 144, true},  {14, 150, 149, false},
    {15, 160, 161, false}, {16, 162, 163, false}, {17, 164, 165, false}, {18, 166, 167, true},
    {23, 179, 178, false}, {24, 180, 181, false},
};

constexpr int kStep = 35;
constexpr int kGroupGap = 30;

}  // namespace

TopToolBar::TopToolBar() : ui::Dialog(PaletteTemplate()) {}

TopToolBar::~TopToolBar() = default;

bool TopToolBar::Create(ui::Wnd* parent) { return CreateDialog(parent); }

bool TopToolBar::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  int x = 2;
  for (const PaletteButton& b : kButtons) {
    CreateButton(b.number, b.normalBitmap, b.pressedBitmap, x);
    x += kStep + (b.endsGroup ? kGroupGap : 0);
  }
  buttonCount = static_cast<int>(std::size(kButtons));
  hoveredButton = -1;
  return true;
}

void TopToolBar::CreateButton(int number, int normalBitmap, int pressedBitmap, int x) {
  BitmapButtonMM& button = buttons[number];
  buttonRects[number] = ui::Rect(x, kButtonTop, x + 10, kButtonTop + 10);
  button.Create("", ui::WS_CHILD | ui::WS_VISIBLE | ui::BS_OWNERDRAW, buttonRects[number], this, number);
  button.LoadBitmaps(normalBitmap, pressedBitmap);
  button.SizeToContent();
  button.SetOwner(this);
}

// A button runs the command of its own control id: the button that was activated, also by the
// keyboard while the mouse last hovered another one. As every command, it ends by drawing the
// views.
bool TopToolBar::OnCommand(unsigned id, unsigned code, ui::Wnd* control) {
  const int number = static_cast<int>(id);
  if (code != ui::BN_CLICKED || number < kFirstButton || number >= kFirstButton + buttonCount)
    return ui::Dialog::OnCommand(id, code, control);
  theInterface.RunCommand([number] { theInterface.SelectTool(number); });
  return true;
}

intptr_t TopToolBar::OnUserMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_BUTTON_HOVER) OnButtonHover(wParam);
  return 0;
}

void TopToolBar::OnButtonHover(uintptr_t button) {
  for (int number = kFirstButton; number < kFirstButton + buttonCount; ++number) {
    if (reinterpret_cast<uintptr_t>(static_cast<ui::Wnd*>(&buttons[number])) == button) {
      hoveredButton = number;
      return;
    }
  }
}

void TopToolBar::OnPaint() {
  ui::PaintDC dc(this);
  dc.FillSolidRect(GetClientRect(), kBackground);
}
