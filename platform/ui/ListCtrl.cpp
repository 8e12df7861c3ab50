/*
 * Implements a report list view on a QTreeWidget that shows only top-level items and no root
 * decoration, so a row's index is its top-level index and columns are the header's labels. Cell
 * access goes through row and column numbers. Calls made after the widget is destroyed, when tree_
 * has been nulled, return -1, false, 0 or "". Each selection change, whether it comes from a click
 * or from SetItemSelected, reaches the parent as WM_NOTIFY with LVN_ITEMCHANGED and the first
 * selected row.
 */
#include "platform/ui/ListCtrl.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeWidget>
#include <algorithm>

#include "platform/ui/WidgetBridge.h"

namespace ui {

namespace {

// Draws each cell as the style does, selection included, then the grid lines along its right
// and bottom edges. (A style sheet that gives the cells borders makes the style stop painting
// the selection's background while its text still turns to the selection's text colour, so
// a selected row came out blank.)
class GridLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The base paint comes first so the selection stays visible; save and restore keep the grid
    // pen from leaking into later painting.
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(kGridColour);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
  }

 private:
  static constexpr QColor kGridColour{0xD0, 0xD0, 0xD0};
};

}  // namespace

ListCtrl::ListCtrl() = default;
ListCtrl::~ListCtrl() = default;

QWidget* ListCtrl::CreateWidget(QWidget* parent) {
  tree_ = new Hosted<QTreeWidget>(parent);
  tree_->setRootIsDecorated(false);
  tree_->setUniformRowHeights(true);
  // There are no columns until InsertColumn adds them.
  tree_->setColumnCount(0);
  // Both style bits are read once, when the widget is made.
  tree_->setSelectionMode((GetStyle() & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                        : QAbstractItemView::ExtendedSelection);
  tree_->setFrameShape((GetStyle() & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
  // Nulling the pointer on destruction turns later calls into their failure answers.
  QObject::connect(tree_, &QObject::destroyed, [this] { tree_ = nullptr; });
  QObject::connect(tree_, &QTreeWidget::itemSelectionChanged, [this] { OnSelectionChanged(); });
  return tree_;
}

// The header texts are collected and set again with the new heading inserted among them. With "A"
// and "B", InsertColumn(5, "C") clamps 5 to 2, gives "A", "B", "C" and answers 2. A width of -1
// keeps the default width.
int ListCtrl::InsertColumn(int column, const std::string& heading, int format, int width) {
  if (!tree_) return -1;
  QStringList headings;
  for (int i = 0; i < tree_->columnCount(); ++i) headings << tree_->headerItem()->text(i);
  column = std::clamp(column, 0, static_cast<int>(headings.size()));
  headings.insert(column, QString::fromLatin1(heading.c_str()));
  tree_->setColumnCount(static_cast<int>(headings.size()));
  tree_->setHeaderLabels(headings);
  if (width >= 0) tree_->setColumnWidth(column, width);
  return column;
}

bool ListCtrl::SetColumnWidth(int column, int width) {
  // Unlike GetColumnWidth, a column outside the range is refused.
  if (!tree_ || column < 0 || column >= tree_->columnCount()) return false;
  tree_->setColumnWidth(column, width);
  return true;
}

int ListCtrl::GetColumnWidth(int column) const { return tree_ ? tree_->columnWidth(column) : 0; }

int ListCtrl::InsertItem(int index, const std::string& text) {
  if (!tree_) return -1;
  // With 3 rows, index 10 becomes 3 (appended at the end) and -1 becomes 0.
  index = std::clamp(index, 0, tree_->topLevelItemCount());
  auto* item = new QTreeWidgetItem;
  item->setText(0, QString::fromLatin1(text.c_str()));
  tree_->insertTopLevelItem(index, item);
  return index;
}

bool ListCtrl::SetItemText(int item, int subItem, const std::string& text) {
  QTreeWidgetItem* row = tree_ ? tree_->topLevelItem(item) : nullptr;
  // topLevelItem gives null for a row outside the range, so such calls return false.
  if (!row || subItem < 0) return false;
  row->setText(subItem, QString::fromLatin1(text.c_str()));
  return true;
}

std::string ListCtrl::GetItemText(int item, int subItem) const {
  QTreeWidgetItem* row = tree_ ? tree_->topLevelItem(item) : nullptr;
  return row ? row->text(subItem).toLatin1().toStdString() : std::string();
}

int ListCtrl::GetItemCount() const { return tree_ ? tree_->topLevelItemCount() : 0; }

bool ListCtrl::DeleteAllItems() {
  if (!tree_) return false;
  tree_->clear();
  return true;
}

int ListCtrl::GetFirstSelectedItem() const {
  if (!tree_) return -1;
  // The scan runs in row order, so the lowest selected index is returned.
  for (int i = 0; i < tree_->topLevelItemCount(); ++i)
    if (tree_->topLevelItem(i)->isSelected()) return i;
  return -1;
}

void ListCtrl::SetItemSelected(int item, bool selected) {
  QTreeWidgetItem* row = tree_ ? tree_->topLevelItem(item) : nullptr;
  // Changing the selection emits itemSelectionChanged, so the parent is notified as it would be
  // after a click.
  if (row) row->setSelected(selected);
}

void ListCtrl::SetExtendedStyle(uint32_t style) {
  if (!tree_) return;
  // LVS_EX_FULLROWSELECT selects whole rows; without it, single cells are selected.
  tree_->setSelectionBehavior((style & LVS_EX_FULLROWSELECT) ? QAbstractItemView::SelectRows
                                                              : QAbstractItemView::SelectItems);
  QAbstractItemDelegate* previous = tree_->itemDelegate();
  tree_->setItemDelegate((style & LVS_EX_GRIDLINES) ? new GridLineDelegate(tree_) : new QStyledItemDelegate(tree_));
  // The old delegate is deleted only after the new one is installed, so the view never holds a
  // deleted delegate and keeps one at a time.
  delete previous;
}

void ListCtrl::OnSelectionChanged() {
  NotifyListView notify;
  notify.hdr = {this, GetDlgCtrlID(), LVN_ITEMCHANGED};
  // The notification carries only the first selected row, -1 when the selection was cleared.
  notify.iItem = GetFirstSelectedItem();
  if (GetParent()) GetParent()->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<intptr_t>(&notify));
}

}  // namespace ui
