#pragma once
#include <string>
#include <vector>

namespace ui {

// One entry of a menu description: a command (id and text with & mnemonics), a popup (text and
// items) or a separator (id 0, no text, no items).
struct MenuItem {
  unsigned id = 0;
  std::string text;
  std::vector<MenuItem> items;

  static MenuItem Command(unsigned id, const std::string& text) { return {id, text, {}}; }
  static MenuItem Popup(const std::string& text, std::vector<MenuItem> items) {
    return {0, text, std::move(items)};
  }
  static MenuItem Separator() { return {}; }
};

}  // namespace ui
