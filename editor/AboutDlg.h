#pragma once
#include "platform/ui/AboutDialog.h"

// Help > About: the program's name and version.
class CAboutDlg : public ui::AboutDialog {
 public:
  CAboutDlg();
};
