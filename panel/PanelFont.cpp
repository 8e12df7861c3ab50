#include "panel/PanelFont.h"

void CreatePanelFont(ui::Font& font) {
  // ANSI_CHARSET, OUT_STRING_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH | FF_SWISS
  font.CreateFont(-11, 0, 0, 0, 400, false, false, false, 0, 1, 2, 1, 2 | 0x20, "MS Sans Serif");
}
