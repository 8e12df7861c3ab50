/*
 * Builds property-panel rows for a scene object through the global panel, each wired to
 * BaseObject::OnPanelMessage with the object as its user data.
 */
#include "scene/PanelRows.h"

#include "panel/ScrollView.h"
#include "scene/BaseObject.h"

namespace {

int AddRow(PanelControlKind kind, BaseObject* object) {
  // Every row gets kRect; the returned index is what callers keep to match panel messages and to
  // set values later.
  return thePropertyPanel.AddControl(kind, BaseObject::OnPanelMessage, PanelRows::kRect, object);
}

}  // namespace

void PanelRows::RollOut(const char* title) { thePropertyPanel.AddRollOut(title); }

int PanelRows::CheckBox(BaseObject* object, const char* caption) {
  const int row = AddRow(PANEL_CHECKBOX, object);
  thePropertyPanel.SetControlText(row, caption);
  return row;
}

int PanelRows::Button(BaseObject* object, const char* caption) {
  const int row = AddRow(PANEL_BUTTON, object);
  thePropertyPanel.SetControlText(row, caption);
  return row;
}

int PanelRows::Spin(BaseObject* object, const char* caption, int max, int min, int steps, bool integer, float value) {
  const int row = AddRow(PANEL_SPINEDIT, object);
  // The order is max before min, passed straight on to SetSpinRange; the range is set before the
  // caption and the shown value.
  thePropertyPanel.SetSpinRange(row, max, min, steps, integer);
  thePropertyPanel.SetControlText(row, caption);
  thePropertyPanel.SetControlValue(row, value);
  return row;
}

// Writes a new value into a row that already exists, by its index.
void PanelRows::SetValue(int row, float value) { thePropertyPanel.SetControlValue(row, value); }
