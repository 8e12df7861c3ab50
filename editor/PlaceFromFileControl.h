#pragma once
#include <string>

#include "editor/BaseControl.h"

// The common way of the brush and model-object placing tools: the insertion marker goes to the
// clicked point, a .j file is chosen, and the object made from it is placed at the marker,
// registered and inserted, as one undo level with the group table as it was before.
class PlaceFromFileControl : public BaseControl {
 protected:
  explicit PlaceFromFileControl(const char* selectedText);

  // False when nothing was placed: the marker could not move, the dialog was cancelled or the
  // octree refused the new object.
  bool PlaceFromFile(float x, float y, float z);
  // The new object, loaded from the chosen file (its read errors are its own; it is placed
  // all the same).
  virtual BaseObject* Create(const std::string& path) = 0;
  // Called when a file was chosen, before the object is made.
  virtual void OnFileChosen() {}
};
