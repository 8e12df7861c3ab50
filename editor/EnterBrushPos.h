#pragma once
#include <string>

#include "editor/PlaceFromFileControl.h"

// The brush-placing tool: a click places a CSG brush read from a chosen .j file. The current
// directory is put back after the file dialog.
class EnterBrushPos : public PlaceFromFileControl {
 public:
  EnterBrushPos();

  bool PlaceAt(float x, float y, float z) override;

 protected:
  BaseObject* Create(const std::string& path) override;
  void OnFileChosen() override;

 private:
  std::string directoryBefore;
};
