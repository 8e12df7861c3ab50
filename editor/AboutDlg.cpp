/*
 * Builds the About dialog from its fixed title and two text lines.
 */
#include "editor/AboutDlg.h"

CAboutDlg::CAboutDlg() : ui::AboutDialog("About Korrin", {"Korrin Version 1.0", "A map editor for indoor scenes"}) {}
