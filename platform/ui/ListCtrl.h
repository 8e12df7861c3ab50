#pragma once
#include <string>

#include "platform/ui/Wnd.h"

class QTreeWidget;

namespace ui {

enum : uint32_t { LVS_EX_GRIDLINES = 0x1, LVS_EX_FULLROWSELECT = 0x20 };
enum : int { LVCFMT_LEFT = 0 };

// A report-style list view: columns with widths, rows of texts. A change of the selection
// sends LVN_ITEMCHANGED (WM_NOTIFY) to the parent.
class ListCtrl : public Wnd {
 public:
  ListCtrl();
  ~ListCtrl() override;

  int InsertColumn(int column, const std::string& heading, int format = LVCFMT_LEFT, int width = -1);
  bool SetColumnWidth(int column, int width);
  int GetColumnWidth(int column) const;
  // Inserts a row at index (clamped to the end); answers its index.
  int InsertItem(int index, const std::string& text);
  bool SetItemText(int item, int subItem, const std::string& text);
  std::string GetItemText(int item, int subItem) const;
  int GetItemCount() const;
  bool DeleteAllItems();
  // The first selected row, -1 when none.
  int GetFirstSelectedItem() const;
  // Selects or deselects a row as a click would.
  void SetItemSelected(int item, bool selected);
  void SetExtendedStyle(uint32_t style);

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  bool IsNativeControl() const override { return true; }

 private:
  void OnSelectionChanged();

  QTreeWidget* tree_ = nullptr;
};

}  // namespace ui
