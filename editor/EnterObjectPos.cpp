/*
 * Builds a model object from the chosen file for the shared file-placing tool.
 */
#include "editor/EnterObjectPos.h"

#include "scene/ModelObject.h"

EnterObjectPos::EnterObjectPos() : PlaceFromFileControl("Enter Object Position Tool Selected") {}

BaseObject* EnterObjectPos::Create(const std::string& path) {
  auto* model = new ModelObject;
  model->LoadModel(path.c_str());
  return model;
}
