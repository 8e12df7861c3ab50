/*
 * Drives the list control, scroll bar, file dialogs and application start-up against Owner. Owner
 * is a parent window that records the item index of each LVN_ITEMCHANGED and each vertical scroll
 * code with its position. It also answers SB_LINEDOWN by moving the bar one step, which lets the
 * scroll test show that the bar moves only when its owner sets it. File dialogs are tested in two
 * ways: with a test hook that answers in place of the user, and with that hook cleared and a drive
 * hook working the real dialog's widgets. The tests restore the hooks and handlers they replace
 * before ending.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sys/MessageBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ScrollBar.h"
#include "platform/sys/Paths.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TestDrives.h"
#include "tests/ui/UiTestSupport.h"

#include <QtGui/QImage>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTreeWidget>
#include <map>
#include <string>
#include <QtWidgets/QScrollBar>

namespace {

using namespace ui;

class Owner : public Wnd {
 public:
  std::vector<int> selections;
  std::vector<std::pair<unsigned, int>> scrolls;
  bool OnNotify(NotifyHeader* header, intptr_t* result) override {
    if (header->code == LVN_ITEMCHANGED) selections.push_back(reinterpret_cast<NotifyListView*>(header)->iItem);
    return true;
  }
  // The owner, not the bar, applies the step: only SB_LINEDOWN moves it, by one from its current
  // position.
  void OnVScroll(unsigned code, int pos, ScrollBar* bar) override {
    scrolls.push_back({code, pos});
    if (code == SB_LINEDOWN) bar->SetScrollPos(bar->GetScrollPos() + 1);
  }
};

class ListAndFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::EnsureQt();
    ASSERT_TRUE(owner.Create("o", WS_OVERLAPPED, Rect(0, 0, 300, 300), nullptr, 0));
  }
  Owner owner;
};

TEST_F(ListAndFileTest, ReportListKeepsColumnsRowsAndTellsSelectionChanges) {
  ListCtrl list;
  ASSERT_TRUE(list.Create("", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, Rect(0, 0, 150, 300), &owner, 1));
  EXPECT_EQ(list.InsertColumn(0, "TextureName", LVCFMT_LEFT), 0);
  EXPECT_TRUE(list.SetColumnWidth(0, 150));
  EXPECT_EQ(list.GetColumnWidth(0), 150);
  list.InsertColumn(1, "Type");
  EXPECT_EQ(list.InsertItem(0, "brick.bmp"), 0);
  // An index past the end appends: 99 with one row present gives row 1.
  EXPECT_EQ(list.InsertItem(99, "grass.jpg"), 1);
  EXPECT_TRUE(list.SetItemText(1, 1, "Texture"));
  // Row 5 does not exist, so setting its text fails.
  EXPECT_FALSE(list.SetItemText(5, 1, "x"));
  EXPECT_EQ(list.GetItemText(1, 0), "grass.jpg");
  EXPECT_EQ(list.GetItemText(1, 1), "Texture");
  EXPECT_EQ(list.GetFirstSelectedItem(), -1);
  list.SetItemSelected(1, true);
  EXPECT_EQ(list.GetFirstSelectedItem(), 1);
  list.SetItemSelected(1, false);
  // One notification per change is expected: 1 for the selection, then -1 for the deselection.
  EXPECT_EQ(owner.selections, (std::vector<int>{1, -1}));
  list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  EXPECT_TRUE(list.DeleteAllItems());
  EXPECT_EQ(list.GetItemCount(), 0);
}

// Pixels of a cell that stand out from its most common colour: the drawn text.
int TextPixels(const QImage& image, const QRect& cell) {
  // Counts colours inside the cell inset by about two pixels from each edge, which leaves out
  // borders and grid lines.
  std::map<QRgb, int> counts;
  for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
    for (int x = cell.left() + 2; x < cell.right() - 1; ++x) ++counts[image.pixel(x, y)];
  QRgb background = 0;
  int most = 0;
  // The most frequent colour is the background; on a tie the lowest QRgb value wins, because only
  // a strictly larger count replaces it.
  for (const auto& [colour, count] : counts)
    if (count > most) most = count, background = colour;
  int text = 0;
  for (const auto& [colour, count] : counts) {
    const int difference = std::abs(qRed(colour) - qRed(background)) + std::abs(qGreen(colour) - qGreen(background)) +
                           std::abs(qBlue(colour) - qBlue(background));
    // A colour counts as text when its red, green and blue differences from the background sum to
    // more than 150 of a possible 765: black on white gives 765, while grey 200,200,200 on white
    // gives 165 and still counts.
    if (difference > 150) text += count;
  }
  return text;
}

// The object list selects whole rows with grid lines: a selected row shows its texts as plainly
// as the others, in every column.
TEST_F(ListAndFileTest, ASelectedRowDrawsItsTextsWithAndWithoutGridLines) {
  owner.ShowWindow(SW_SHOW);
  // Grid lines with full-row select, full-row select alone, and no extended style; each pass
  // builds a fresh list.
  for (uint32_t style : {uint32_t(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT), uint32_t(LVS_EX_FULLROWSELECT), uint32_t(0)}) {
    ListCtrl list;
    ASSERT_TRUE(list.Create("", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, Rect(0, 0, 250, 200), &owner, 1));
    list.InsertColumn(0, "Object Name");
    list.InsertColumn(1, "Object Type");
    list.SetColumnWidth(0, 100);
    list.SetColumnWidth(1, 140);
    list.SetExtendedStyle(style);
    for (int row = 0; row < 3; ++row) {
      list.InsertItem(row, "Object" + std::to_string(row));
      list.SetItemText(row, 1, "CSGObject");
    }
    list.SetItemSelected(1, true);
    // Grabs the Qt view's viewport and requires more than 10 text pixels in each cell of every
    // row, including the selected row 1.
    auto* tree = static_cast<QTreeWidget*>(list.widget());
    const QImage image = tree->viewport()->grab().toImage();
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 2; ++column)
        EXPECT_GT(TextPixels(image, tree->visualRect(tree->model()->index(row, column))), 10)
            << "style " << style << ", row " << row << ", column " << column;
  }
}

TEST_F(ListAndFileTest, ScrollBarActionsArriveAsScrollCodesAndThePositionIsTheOwners) {
  ScrollBar bar;
  ASSERT_TRUE(bar.Create("", WS_CHILD | WS_VISIBLE | SBS_VERT, Rect(0, 0, 10, 200), &owner, 101));
  // Range 0 to 1000 with a page of 200, starting at position 0.
  bar.SetScrollInfo({SIF_RANGE | SIF_PAGE | SIF_POS, 0, 1000, 200, 0, 0});
  struct Case {
    QAbstractSlider::SliderAction action;
    unsigned code;
  };
  const Case cases[] = {{QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN}, {QAbstractSlider::SliderSingleStepSub, SB_LINEUP},
                        {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},   {QAbstractSlider::SliderPageStepSub, SB_PAGEUP},
                        {QAbstractSlider::SliderToMinimum, SB_TOP},          {QAbstractSlider::SliderToMaximum, SB_BOTTOM}};
  auto* qbar = static_cast<QScrollBar*>(bar.widget());
  for (const Case& c : cases) {
    owner.scrolls.clear();
    const int before = bar.GetScrollPos();
    qbar->triggerAction(c.action);
    // Each Qt action must arrive as exactly two calls: its own code, then SB_ENDSCROLL.
    ASSERT_EQ(owner.scrolls.size(), 2u) << c.code;
    EXPECT_EQ(owner.scrolls[0].first, c.code);
    EXPECT_EQ(owner.scrolls[1].first, unsigned(SB_ENDSCROLL));
    // Only the owner moves the bar: one line for SB_LINEDOWN, nothing otherwise.
    EXPECT_EQ(bar.GetScrollPos(), before + (c.code == SB_LINEDOWN ? 1 : 0)) << c.code;
    // The Qt slider must read the same value as GetScrollPos, so the action left no change of its
    // own in the widget.
    EXPECT_EQ(qbar->value(), bar.GetScrollPos());
  }
  owner.scrolls.clear();
  // Dragging the thumb must report SB_THUMBTRACK while pressed and then SB_THUMBPOSITION, both
  // with 300; any later calls are not checked.
  qbar->setSliderDown(true);
  qbar->setSliderPosition(300);
  qbar->setSliderDown(false);
  ASSERT_GE(owner.scrolls.size(), 3u);
  EXPECT_EQ(owner.scrolls[0], (std::pair<unsigned, int>{SB_THUMBTRACK, 300}));
  EXPECT_EQ(owner.scrolls[1], (std::pair<unsigned, int>{SB_THUMBPOSITION, 300}));
  // The last position is max - page + 1; a range that cannot scroll disables the bar.
  bar.SetScrollPos(5000);
  // 5000 is clamped to 1000 - 200 + 1 = 801.
  EXPECT_EQ(bar.GetScrollPos(), 801);
  // Range 0 to 0 with a page of 1 cannot scroll, so with SIF_DISABLENOSCROLL the bar is disabled
  // and its position reads 0.
  bar.SetScrollInfo({SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 0, 1, 0, 0});
  EXPECT_FALSE(bar.IsWindowEnabled());
  EXPECT_EQ(bar.GetScrollPos(), 0);
}

TEST_F(ListAndFileTest, FileDialogsAnswerThroughTheHook) {
  std::vector<FileDialogRequest> asked;
  // The hook stands in for the user: std::nullopt cancels and a string is the chosen path. Here
  // open requests cancel and saves answer a path with no extension.
  auto previous = FileDialog::SetTestHook([&](const FileDialogRequest& r) -> std::optional<std::string> {
    asked.push_back(r);
    if (r.open) return std::nullopt;
    return std::string("c:\\Pelloq\\scene");
  });
  FileDialog open(true, "map", "*.map", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  EXPECT_EQ(open.DoModal(), sys::IDCANCEL);
  FileDialog save(false, "map", "*.map", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  EXPECT_EQ(save.DoModal(), sys::IDOK);
  // The default extension "map" is added to the answer that had none; GetFileName gives the name
  // without its folder.
  EXPECT_EQ(save.GetPathName(), "c:\\Pelloq\\scene.map");
  EXPECT_EQ(save.GetFileName(), "scene.map");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].defaultExtension, "map");
  EXPECT_EQ(asked[0].fileName, "*.map");
  EXPECT_EQ(asked[1].flags, unsigned(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
  FileDialog::SetTestHook([](const FileDialogRequest&) { return std::optional<std::string>("c:\\t\\a.b\\x.bmp"); });
  FileDialog texture(true, nullptr, nullptr, 0, "BMP Files (*.bmp)|*.bmp||");
  EXPECT_EQ(texture.DoModal(), sys::IDOK);
  // A folder holding a dot, with a file that already has an extension, comes back unchanged; this
  // dialog has no default extension.
  EXPECT_EQ(texture.GetPathName(), "c:\\t\\a.b\\x.bmp");
  FileDialog::SetTestHook(previous);
}

// The real dialogs, driven as a user drives them: the folder they open in, what they list there
// and the path a file chosen from the list gives.
TEST_F(ListAndFileTest, FileDialogsOpenInTheNamedFolderAndListTheFilesOfThePattern) {
  testing_support::ResetDrives();
  for (const char* file : {"c:\\Pelloq\\Dravik\\models\\cube.j", "c:\\Pelloq\\Dravik\\models\\wedge.j",
                           "c:\\Pelloq\\Dravik\\models\\WayPoint.j", "c:\\Pelloq\\Dravik\\models\\3dwindow.bmp",
                           "c:\\Pelloq\\Dravik\\Sample.map", "c:\\Pelloq\\Dravik\\BSPMap.bsp",
                           "c:\\Pelloq\\Dravik\\textures\\Bricks.bmp"})
    testing_support::WriteBytes(file, "x");
  // Where loading the textures leaves the current directory.
  sys::SetCurrentDirectory("c:\\Pelloq\\Dravik\\textures");
  struct Case {
    const char* fileName;
    const char* initialDirectory;
    const char* pattern;  // as "Files of type" shows it
    const char* listed;  // sorted as names are, ignoring case
    const char* choose;
    const char* chosen;
  };
  // In the first case the folder comes from the file name. In the second the pattern stands alone
  // with an initial directory, and its subfolders are listed beside the matching file. In the
  // third the missing folder falls back to the current directory set above.
  const Case cases[] = {
      {"c:\\Pelloq\\Dravik\\models\\*.j", "", "*.j", "cube.j, WayPoint.j, wedge.j", "cube.j",
       "c:\\Pelloq\\Dravik\\models\\cube.j"},
      {"*.map", "c:\\Pelloq\\Dravik", "*.map", "models, Sample.map, textures", "Sample.map", "c:\\Pelloq\\Dravik\\Sample.map"},
      // A folder that does not exist: the current directory.
      {"c:\\Nowhere\\*.bmp", "", "*.bmp", "Bricks.bmp", "Bricks.bmp", "c:\\Pelloq\\Dravik\\textures\\Bricks.bmp"},
  };
  // An empty test hook lets the real dialog run. The drive hook gets the dialog's widget, records
  // the listed names and the shown file type, then picks a file.
  auto previous = FileDialog::SetTestHook({});
  for (const Case& c : cases) {
    QStringList listed;
    QString pattern;
    FileDialog::SetDriveHook([&](QWidget* dialog) {
      listed = ui_test::ListedFiles(dialog);
      if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo")) pattern = types->currentText();
      ui_test::ChooseListedFile(dialog, c.choose);
    });
    FileDialog dialog(true, "j", c.fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    dialog.SetInitialDirectory(c.initialDirectory);
    EXPECT_EQ(dialog.DoModal(), sys::IDOK) << c.fileName;
    // Sorted ignoring case, so the set of names is compared rather than the dialog's own order.
    listed.sort(Qt::CaseInsensitive);
    EXPECT_EQ(listed.join(", ").toStdString(), c.listed) << c.fileName;
    EXPECT_EQ(pattern.toStdString(), c.pattern) << c.fileName;
    EXPECT_EQ(dialog.GetPathName(), c.chosen);
  }
  FileDialog::SetDriveHook({});
  FileDialog::SetTestHook(previous);
}

TEST_F(ListAndFileTest, StartingTheApplicationInstallsRealMessageBoxes) {
  struct App : Application {
    bool InitInstance() override { return true; }
  } app;
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  ASSERT_TRUE(app.Start(argc, argv));
  // Start with a succeeding InitInstance must leave a message box handler installed; swapping in
  // nullptr reads it back, and the next call restores it.
  sys::MessageBoxHandler* installed = sys::SetMessageBoxHandler(nullptr);
  EXPECT_NE(installed, nullptr);
  sys::SetMessageBoxHandler(installed);
}

}  // namespace
