/*
 * Builds the About box's dialog template, one static line per text line beside an OK button, and
 * passes it to Dialog.
 */
#include "platform/ui/AboutDialog.h"

#include "platform/sys/MessageBox.h"

namespace ui {

namespace {

DialogTemplate AboutTemplate(const std::string& caption, const std::vector<std::string>& lines) {
  DialogTemplate t;
  t.caption = caption;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 235;
  // The height is 30 plus 12 per line: three lines give 66.
  t.cy = 30 + 12 * static_cast<int>(lines.size());
  int y = 10;
  for (const std::string& line : lines) {
    t.items.push_back({DialogItem::STATIC, -1, line, WS_VISIBLE, 10, y, 160, 8});
    y += 12;
  }
  // The button carries the IDOK id, so pressing it ends the dialog with that answer.
  t.items.push_back({DialogItem::BUTTON, sys::IDOK, "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 178, 7, 50, 14});
  return t;
}

}  // namespace

AboutDialog::AboutDialog(const std::string& caption, const std::vector<std::string>& lines)
    : Dialog(AboutTemplate(caption, lines)) {}

}  // namespace ui
