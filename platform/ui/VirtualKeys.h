#pragma once
#include <string>

namespace ui {

// Windows virtual-key codes from Qt key events.
class VirtualKeys {
 public:
  // The code of a Qt key (Qt::Key) with its modifiers (Qt::KeyboardModifiers, for the keypad);
  // 0 for keys without one.
  static unsigned FromQt(int key, unsigned modifiers);
  // MK_CONTROL and MK_SHIFT of Qt's keyboard modifiers (Qt::KeyboardModifiers).
  static unsigned KeyState(unsigned modifiers);
  // The character a key event's text makes for WM_CHAR (Latin-1), 0 when there is none.
  static unsigned CharacterOf(const std::u32string& text);
};

}  // namespace ui
