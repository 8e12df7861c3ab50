/*
 * Translates Qt key events into Windows virtual-key codes, MK_ modifier flags and WM_CHAR
 * characters. FromQt tries, in order, the numeric keypad (only when Qt flags the key as a keypad
 * key), letters, digits, function keys and then a lookup table. Anything that none of these match
 * gives 0. The table assumes a US layout, so shifted punctuation and shifted digits report the
 * code of the unshifted key.
 */
#include "platform/ui/VirtualKeys.h"

#include <Qt>
#include <unordered_map>

#include "platform/ui/Messages.h"

namespace ui {

namespace {

// Keys of the numeric keypad as Qt reports them with the keypad modifier.
unsigned KeypadCode(int key) {
  // The keypad digits are consecutive: Key_7 gives VK_NUMPAD0 + 7.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + (key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Comma: return VK_SEPARATOR;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Period: return VK_DECIMAL;
    case Qt::Key_Slash: return VK_DIVIDE;
    // 0 lets FromQt fall through, so a keypad key not listed here is mapped like the ordinary key.
    default: return 0;
  }
}

const std::unordered_map<int, unsigned>& KeyTable() {
  // Built once, on first use. Backtab, which Qt gives for Shift+Tab, maps to VK_TAB, and Shift
  // still shows in the key state.
  static const std::unordered_map<int, unsigned> table = {
      {Qt::Key_Backspace, VK_BACK},   {Qt::Key_Tab, VK_TAB},          {Qt::Key_Backtab, VK_TAB},
      {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},     {Qt::Key_Shift, VK_SHIFT},
      {Qt::Key_Control, VK_CONTROL},  {Qt::Key_Alt, VK_MENU},         {Qt::Key_Pause, VK_PAUSE},
      {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE},    {Qt::Key_Space, VK_SPACE},
      {Qt::Key_PageUp, VK_PRIOR},     {Qt::Key_PageDown, VK_NEXT},    {Qt::Key_End, VK_END},
      {Qt::Key_Home, VK_HOME},        {Qt::Key_Left, VK_LEFT},        {Qt::Key_Up, VK_UP},
      {Qt::Key_Right, VK_RIGHT},      {Qt::Key_Down, VK_DOWN},        {Qt::Key_Insert, VK_INSERT},
      {Qt::Key_Delete, VK_DELETE},    {Qt::Key_NumLock, VK_NUMLOCK},  {Qt::Key_ScrollLock, VK_SCROLL},
      // Punctuation keys of a US layout, shifted or not.
      {Qt::Key_Semicolon, VK_OEM_1},  {Qt::Key_Colon, VK_OEM_1},      {Qt::Key_Equal, VK_OEM_PLUS},
      {Qt::Key_Plus, VK_OEM_PLUS},    {Qt::Key_Comma, VK_OEM_COMMA},  {Qt::Key_Less, VK_OEM_COMMA},
      {Qt::Key_Minus, VK_OEM_MINUS},  {Qt::Key_Underscore, VK_OEM_MINUS},
      {Qt::Key_Period, VK_OEM_PERIOD}, {Qt::Key_Greater, VK_OEM_PERIOD},
      {Qt::Key_Slash, VK_OEM_2},      {Qt::Key_Question, VK_OEM_2},   {Qt::Key_QuoteLeft, VK_OEM_3},
      {Qt::Key_AsciiTilde, VK_OEM_3}, {Qt::Key_BracketLeft, VK_OEM_4}, {Qt::Key_BraceLeft, VK_OEM_4},
      {Qt::Key_Backslash, VK_OEM_5},  {Qt::Key_Bar, VK_OEM_5},        {Qt::Key_BracketRight, VK_OEM_6},
      {Qt::Key_BraceRight, VK_OEM_6}, {Qt::Key_Apostrophe, VK_OEM_7}, {Qt::Key_QuoteDbl, VK_OEM_7},
      // Shifted digits of a US layout keep the digit key's code.
      {Qt::Key_Exclam, '1'},          {Qt::Key_At, '2'},              {Qt::Key_NumberSign, '3'},
      {Qt::Key_Dollar, '4'},          {Qt::Key_Percent, '5'},         {Qt::Key_AsciiCircum, '6'},
      {Qt::Key_Ampersand, '7'},       {Qt::Key_Asterisk, '8'},        {Qt::Key_ParenLeft, '9'},
      {Qt::Key_ParenRight, '0'},
  };
  return table;
}

}  // namespace

unsigned VirtualKeys::FromQt(int key, unsigned modifiers) {
  if (modifiers & Qt::KeypadModifier) {
    // The keypad comes first because keys such as Key_Plus and Key_Asterisk would otherwise take
    // the main keyboard's codes.
    if (unsigned code = KeypadCode(key)) return code;
  }
  // Qt's Key_A to Key_Z are consecutive, and letters map to their uppercase ASCII codes, which are
  // their virtual-key codes.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  // F1 to F12 are consecutive in both sets: Key_F5 gives VK_F1 + 4.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + (key - Qt::Key_F1);
  auto it = KeyTable().find(key);
  return it == KeyTable().end() ? 0 : it->second;
}

unsigned VirtualKeys::KeyState(unsigned modifiers) {
  unsigned state = 0;
  // Only Shift and Control are reported; Alt and the keypad flag add nothing.
  if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
  return state;
}

unsigned VirtualKeys::CharacterOf(const std::u32string& text) {
  // Only the first code point counts. Characters above Latin-1, and DEL, give 0 and so make no
  // WM_CHAR; control characters pass through.
  if (text.empty() || text[0] > 0xFF || text[0] == 0x7F) return 0;
  return static_cast<unsigned>(text[0]);
}

}  // namespace ui
