#pragma once
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

class BaseObject;

// The modal "Select Object From List" dialog: one row per scene object by name and type, and
// one row per group after the first of its members that was added. OK answers the object of
// the chosen row; for a group row that is the member that introduced the group.
class SelectFromListDialog : public ui::Dialog {
 public:
  static constexpr int kMaxRows = 1000;
  static constexpr int kListId = 1011;

  SelectFromListDialog();
  ~SelectFromListDialog() override;

  // Adds the object's row and, the first time the current mark pass of the group table meets
  // the object's top group, the group's row; rows past the table's end are not added.
  void AddObject(BaseObject* object);
  // The object of the row chosen with OK, or null.
  BaseObject* GetSelectedObject() const;

  int GetRowCount() const { return rowCount; }
  const char* GetRowName(int row) const { return rowNames[row]; }
  const char* GetRowType(int row) const { return rowTypes[row]; }
  BaseObject* GetRowObject(int row) const { return rowObjects[row]; }
  ui::ListCtrl& GetList() { return list; }

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(ui::DataExchange* dx) override;

 private:
  void FillList();
  void AddRow(const char* name, const char* type, BaseObject* object);

  int selectedRow = -1;
  int rowCount = 0;
  char groupLabel[100] = "Group";
  const char* rowNames[kMaxRows] = {};
  const char* rowTypes[kMaxRows] = {};
  BaseObject* rowObjects[kMaxRows] = {};
  ui::ListCtrl list;
};
