#pragma once
#include "platform/ui/Rect.h"

class BaseObject;

// The property-panel rows that scene objects show for themselves, created on the panel with
// the object as the row's user data and BaseObject::OnPanelMessage as its callback, in the
// size every object row has. Each returns the row index, or -1 when the panel is full.
class PanelRows {
 public:
  // Every object row has this size; the panel centres it in its 180-pixel column, inside the
  // groups' frames. The width holds the longest labels in the panel font ("Render Physics
  // Model" beside its box, "Reset Physics Model" on its button).
  static constexpr ui::Rect kRect{0, 0, 140, 20};

  static void RollOut(const char* title);
  static int CheckBox(BaseObject* object, const char* caption);
  static int Button(BaseObject* object, const char* caption);
  // A spin edit from min to max in `steps` steps, showing `value`.
  static int Spin(BaseObject* object, const char* caption, int max, int min, int steps, bool integer, float value);
  static void SetValue(int row, float value);
};
