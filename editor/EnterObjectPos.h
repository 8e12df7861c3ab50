#pragma once
#include "editor/PlaceFromFileControl.h"

// The model-object placing tool: a click places a model object read from a chosen .j file. The
// current directory stays where the file dialog left it.
class EnterObjectPos : public PlaceFromFileControl {
 public:
  EnterObjectPos();

  bool PlaceAt(float x, float y, float z) override { return PlaceFromFile(x, y, z); }

 protected:
  BaseObject* Create(const std::string& path) override;
};
