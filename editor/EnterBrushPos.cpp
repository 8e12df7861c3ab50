/*
 * Builds a CSG brush from the chosen file for the shared file-placing tool, saving the current
 * directory before the dialog and restoring it once a file is chosen.
 */
#include "editor/EnterBrushPos.h"

#include "platform/sys/Paths.h"
#include "scene/CSGObject.h"

EnterBrushPos::EnterBrushPos() : PlaceFromFileControl("Enter Brush Position Tool Selected") {}

bool EnterBrushPos::PlaceAt(float x, float y, float z) {
  directoryBefore = sys::GetCurrentDirectory();
  return PlaceFromFile(x, y, z);
}

BaseObject* EnterBrushPos::Create(const std::string& path) {
  auto* brush = new CSGObject;
  brush->LoadBrush(path.c_str());
  return brush;
}

void EnterBrushPos::OnFileChosen() { sys::SetCurrentDirectory(directoryBefore); }
