#pragma once
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

namespace ui {

// The About box: a caption, lines of text and an OK button, run modally.
class AboutDialog : public Dialog {
 public:
  AboutDialog(const std::string& caption, const std::vector<std::string>& lines);
};

}  // namespace ui
