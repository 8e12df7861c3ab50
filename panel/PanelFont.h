#pragma once
#include "platform/ui/Font.h"

// The text font of the panel and its controls: "MS Sans Serif", height -11, weight 400.
void CreatePanelFont(ui::Font& font);
