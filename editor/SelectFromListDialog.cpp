/*
 * Builds the object-list dialog in memory. AddObject collects rows into fixed parallel arrays of
 * name, type and object pointer. OnInitDialog copies those rows into the report list, so rows
 * added after that are not shown. OK records the chosen row. A group row reuses the object pointer
 * of the member that introduced the group.
 */
#include "editor/SelectFromListDialog.h"

#include "platform/sys/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "scene/BaseObject.h"
#include "scene/GroupManager.h"

namespace {

// Dialog 153: OK and Cancel on the right, the report list below.
ui::DialogTemplate ListTemplate() {
  ui::DialogTemplate t;
  t.caption = "Select Object From List";
  t.style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU;
  t.cx = 200;
  t.cy = 146;
  t.items = {
      {ui::DialogItem::BUTTON, sys::IDOK, "OK", ui::WS_VISIBLE | ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP, 143, 7, 50, 14},
      {ui::DialogItem::BUTTON, sys::IDCANCEL, "Cancel", ui::WS_VISIBLE | ui::WS_TABSTOP, 143, 24, 50, 14},
      {ui::DialogItem::LISTVIEW, SelectFromListDialog::kListId, "",
       ui::WS_VISIBLE | ui::LVS_REPORT | ui::WS_BORDER | ui::WS_TABSTOP, 7, 43, 154, 71},
  };
  return t;
}

constexpr int kNameColumnWidth = 100;

}  // namespace

SelectFromListDialog::SelectFromListDialog() : ui::Dialog(ListTemplate()) {}

SelectFromListDialog::~SelectFromListDialog() = default;

// The table's end is checked before each row: an object on the last row leaves no room for
// its group's row.
void SelectFromListDialog::AddObject(BaseObject* object) {
  if (rowCount >= kMaxRows) return;
  AddRow(object->GetName(), object->GetTypeName(), object);
  const char* group = theGroupManager.MarkGroupName(object);
  if (group && rowCount < kMaxRows) AddRow(group, groupLabel, object);
}

void SelectFromListDialog::AddRow(const char* name, const char* type, BaseObject* object) {
  // Callers must keep rowCount below kMaxRows, since each array holds exactly that many entries.
  rowNames[rowCount] = name;
  rowTypes[rowCount] = type;
  rowObjects[rowCount] = object;
  ++rowCount;
}

BaseObject* SelectFromListDialog::GetSelectedObject() const {
  // A negative row, as before OK has been pressed, gives null.
  return selectedRow < 0 ? nullptr : rowObjects[selectedRow];
}

bool SelectFromListDialog::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  FillList();
  return true;
}

void SelectFromListDialog::FillList() {
  list.DeleteAllItems();
  const ui::Rect client = list.GetClientRect();
  list.InsertColumn(0, "Object Name", ui::LVCFMT_LEFT, kNameColumnWidth);
  // The type column takes the rest of the list's client width; for example, a 300-pixel client
  // leaves 200 after the 100-pixel name column.
  list.InsertColumn(1, "Object Type", ui::LVCFMT_LEFT, client.Width() - kNameColumnWidth);
  list.SetExtendedStyle(ui::LVS_EX_GRIDLINES | ui::LVS_EX_FULLROWSELECT);
  for (int i = 0; i < rowCount; ++i) {
    list.InsertItem(i, rowNames[i]);
    list.SetItemText(i, 1, rowTypes[i]);
  }
}

void SelectFromListDialog::OnOK() {
  // Read before the base OnOK ends the dialog, while the list control still holds the selection.
  selectedRow = list.GetFirstSelectedItem();
  ui::Dialog::OnOK();
}

void SelectFromListDialog::DoDataExchange(ui::DataExchange* dx) { dx->Control(kListId, list); }
