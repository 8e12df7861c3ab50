#pragma once

class BaseObject;

// The property-panel rows that scene objects show for themselves, created on the panel with
// the object as the row's user data and BaseObject::OnPanelMessage as its callback, in the
// size every object row has. Each returns the row index, or -1 when the panel is full.
class PanelRows {
 public:
  static void RollOut(const char* title);
  static int CheckBox(BaseObject* object, const char* caption);
  static int Button(BaseObject* object, const char* caption);
  // A spin edit from min to max in `steps` steps, showing `value`.
  static int Spin(BaseObject* object, const char* caption, int max, int min, int steps, bool integer, float value);
  static void SetValue(int row, float value);
};
