#pragma once
#include "scene/EntityObject.h"

// Where the simulated robot starts: an entity saved as record 7. It shows no panel rows.
class StartingPointObject : public EntityObject {
 public:
  StartingPointObject();

  void Save(RecordWriter& out) override;
  void ShowProperties(bool show) override { BaseObject::ShowProperties(show); }
  void OnPropertyChanged(int zero, const char* text, int row) override {}
};
