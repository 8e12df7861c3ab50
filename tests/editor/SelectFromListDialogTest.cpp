/*
 * Tests the dialog that lists objects with a type column. A group gets one extra row, named after
 * the group and typed "Group", placed after the first member added in the group manager's current
 * mark pass and pointing at that member. The table holds at most kMaxRows rows, and OK answers
 * with the chosen row's object. The modal hook set by Run or ChooseRow plays the user inside
 * DoModal, and TearDown puts the previous hook back. The last tests go through the interface's
 * SelectFromList, which lists the scene and selects the chosen object's whole group.
 */
#include "editor/SelectFromListDialog.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/MessageBox.h"
#include "platform/ui/Application.h"
#include "scene/BaseObject.h"
#include "scene/GroupManager.h"
#include "scene/InsertObjectBox.h"
#include "scene/SceneLink.h"
#include "editor/Interface.h"
#include "scene/CSGObject.h"
#include "tests/editor/ToolFixture.h"

namespace {

class SelectFromListDialogTest : public ::testing::Test {
 protected:
  // A fresh mark pass is started so the first group met in each test gets its row.
  void SetUp() override {
    ui::Application::EnsureQt();
    SceneLink::Install();
    theGroupManager.Reset();
    theGroupManager.NewMarkPass();
  }
  // The fixture owns every loose object; they are freed before the group table is reset.
  void TearDown() override {
    ui::Dialog::SetModalHook(previousHook);
    objects.clear();
    theGroupManager.Reset();
  }
  // The object stays owned by objects until TearDown; registering it enters it in the group
  // manager's table.
  BaseObject* Loose(const std::string& name) {
    objects.push_back(std::make_unique<BaseObject>());
    objects.back()->SetName(name.c_str());
    objects.back()->RegisterWithGroupManager();
    return objects.back().get();
  }
  // Runs the dialog; answer picks the rows and ends it.
  int Run(SelectFromListDialog& dialog, const std::function<void(SelectFromListDialog&)>& answer) {
    // The hook being replaced is kept so TearDown can put it back.
    previousHook = ui::Dialog::SetModalHook([&](ui::Dialog&) { answer(dialog); });
    return dialog.DoModal();
  }

  std::vector<std::unique_ptr<BaseObject>> objects;
  ui::Dialog::ModalHook previousHook;
};

// top is passed by address, so GetGroupMembers may replace it before GroupName reads the name into
// the 100-char buffer.
std::string GroupNameOf(BaseObject* member) {
  int top = member->GetGroupEntry();
  std::list<BaseObject*> members;
  theGroupManager.GetGroupMembers(members, &top);
  char name[100];
  theGroupManager.GroupName(top, name, false);
  return name;
}

struct Row {
  std::string name, type;
  BaseObject* object;
  // The defaulted equality compares the name and type strings and the object pointer, so RowsOf
  // results compare directly with expected vectors.
  bool operator==(const Row&) const = default;
};

std::vector<Row> RowsOf(const SelectFromListDialog& dialog) {
  std::vector<Row> rows;
  for (int i = 0; i < dialog.GetRowCount(); ++i)
    rows.push_back({dialog.GetRowName(i), dialog.GetRowType(i), dialog.GetRowObject(i)});
  return rows;
}

// The group row comes right after A and points at A; B and C, added in the same pass, bring no
// second group row.
TEST_F(SelectFromListDialogTest, AGroupRowFollowsItsFirstMemberOncePerMarkPass) {
  BaseObject* lamp = Loose("Lamp");
  BaseObject* a = Loose("A");
  BaseObject* b = Loose("B");
  BaseObject* c = Loose("C");
  BaseObject* door = Loose("Door");
  theGroupManager.CreateGroup({a, b, c});
  const std::string group = GroupNameOf(a);

  SelectFromListDialog dialog;
  for (BaseObject* object : {lamp, a, b, c, door}) dialog.AddObject(object);
  const std::string type = lamp->GetTypeName();
  EXPECT_EQ(RowsOf(dialog), (std::vector<Row>{{"Lamp", type, lamp},
                                              {"A", type, a},
                                              {group, "Group", a},
                                              {"B", type, b},
                                              {"C", type, c},
                                              {"Door", type, door}}));
  // Rows name the objects' own texts, not copies.
  EXPECT_EQ(dialog.GetRowName(0), lamp->GetName());
  EXPECT_EQ(dialog.GetRowType(0), lamp->GetTypeName());

  // A new pass meets the group again.
  SelectFromListDialog again;
  // b's group was already met in this mark pass by the first dialog, so b gets only its own row.
  again.AddObject(b);
  EXPECT_EQ(again.GetRowCount(), 1);
  // After a new pass the group is unmarked again, so c, the first member met, brings the group row
  // and becomes its object.
  theGroupManager.NewMarkPass();
  again.AddObject(c);
  EXPECT_EQ(RowsOf(again).back(), (Row{group, "Group", c}));
}

TEST_F(SelectFromListDialogTest, TheTableEndIsCheckedBeforeTheGroupRowToo) {
  SelectFromListDialog dialog;
  // kMaxRows - 1 loose walls leave exactly one free row.
  for (int i = 0; i < SelectFromListDialog::kMaxRows - 1; ++i) dialog.AddObject(Loose("Wall" + std::to_string(i)));
  BaseObject* a = Loose("A");
  BaseObject* b = Loose("B");
  theGroupManager.CreateGroup({a, b});
  dialog.AddObject(a);  // row 999, the last: no room for the group's row
  // Once the table is full, b adds nothing.
  dialog.AddObject(b);
  ASSERT_EQ(dialog.GetRowCount(), SelectFromListDialog::kMaxRows);
  EXPECT_EQ(dialog.GetRowObject(999), a);
  EXPECT_STREQ(dialog.GetRowName(999), "A");
  // Nothing spilled over the start of the neighbouring columns.
  EXPECT_STREQ(dialog.GetRowName(0), "Wall0");
  EXPECT_STREQ(dialog.GetRowType(0), objects.front()->GetTypeName());
  EXPECT_EQ(dialog.GetRowObject(0), objects.front().get());
}

TEST_F(SelectFromListDialogTest, OkAnswersTheChosenRowsObjectAndNothingOtherwise) {
  BaseObject* lamp = Loose("Lamp");
  BaseObject* a = Loose("A");
  BaseObject* b = Loose("B");
  theGroupManager.CreateGroup({a, b});
  auto fill = [&](SelectFromListDialog& dialog) {
    for (BaseObject* object : {lamp, a, b}) dialog.AddObject(object);
  };
  struct Case {
    const char* what;
    int row;  // -1: none chosen
    unsigned command;
    int result;
    BaseObject* selected;
  };
  // The rows are Lamp 0, A 1, the group 2 (object a) and B 3. Choosing the group row answers a,
  // and Cancel answers nothing even with a row chosen.
  const Case cases[] = {
      {"first row", 0, sys::IDOK, sys::IDOK, lamp},
      {"group row", 2, sys::IDOK, sys::IDOK, a},
      {"last member", 3, sys::IDOK, sys::IDOK, b},
      {"no row", -1, sys::IDOK, sys::IDOK, nullptr},
      {"cancel", 1, sys::IDCANCEL, sys::IDCANCEL, nullptr},
  };
  for (const Case& c : cases) {
    // Each new dialog needs a new mark pass, or the group row would not be listed again.
    theGroupManager.NewMarkPass();
    SelectFromListDialog dialog;
    fill(dialog);
    // result is DoModal's return, the id of the command the answer pressed.
    const int result = Run(dialog, [&](SelectFromListDialog& d) {
      if (c.row >= 0) d.GetList().SetItemSelected(c.row, true);
      d.OnCommand(c.command, ui::BN_CLICKED, nullptr);
    });
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(dialog.GetSelectedObject(), c.selected) << c.what;
  }
}

TEST_F(SelectFromListDialogTest, TheListShowsEveryRowInTwoColumnsAndRendersHeadless) {
  const char* names[] = {"Floor", "Pillar", "Lamp", "Start"};
  std::vector<BaseObject*> added;
  for (const char* name : names) added.push_back(Loose(name));
  // Grouping Floor and Pillar gives five rows: Floor, the group, Pillar, Lamp and Start, so row 3
  // is Lamp, added[2].
  theGroupManager.CreateGroup({added[0], added[1]});
  SelectFromListDialog dialog;
  for (BaseObject* object : added) dialog.AddObject(object);

  Run(dialog, [&](SelectFromListDialog& d) {
    EXPECT_EQ(d.GetWindowText(), "Select Object From List");
    ui::ListCtrl& list = d.GetList();
    ASSERT_EQ(list.GetItemCount(), 5);
    EXPECT_EQ(list.GetItemText(0, 0), "Floor");
    EXPECT_EQ(list.GetItemText(1, 1), "Group");
    EXPECT_EQ(list.GetItemText(4, 0), "Start");
    EXPECT_EQ(list.GetColumnWidth(0), 100);
    // The second column takes the client width left after the first column's 100 pixels.
    EXPECT_EQ(list.GetColumnWidth(1), list.GetClientRect().Width() - 100);
    // The list's place is given in dialog units and mapped to pixels.
    EXPECT_EQ(list.GetRectInParent(), ui::Dialog::MapDialogRect(ui::Rect(7, 43, 161, 114)));
    d.ShowWindow(ui::SW_SHOW);
    ui::Application::ProcessEvents();
    // The dialog is shown and events are processed before grabbing, so the saved picture holds the
    // drawn list.
    const QImage picture = d.widget()->grab().toImage();
    EXPECT_TRUE(picture.save(QString::fromLatin1(TEST_OUTPUT_DIR "/select_from_list.png")));
    list.SetItemSelected(3, true);
    d.OnCommand(sys::IDOK, ui::BN_CLICKED, nullptr);
  });
  EXPECT_EQ(dialog.GetSelectedObject(), added[2]);
}

// The controller lists the scene and selects the chosen row's object with its whole group.
class SelectFromListTest : public ToolFixture {
 protected:
  void TearDown() override {
    ui::Dialog::SetModalHook(previousHook);
    ToolFixture::TearDown();
  }
  // Chooses the row (-1: none) and presses OK; rows receives what the dialog listed.
  void ChooseRow(int row, std::vector<Row>* rows) {
    // The hook copies the rows before choosing, so rows reports what this dialog listed even when
    // no row is chosen.
    previousHook = ui::Dialog::SetModalHook([row, rows](ui::Dialog& d) {
      auto& dialog = static_cast<SelectFromListDialog&>(d);
      *rows = RowsOf(dialog);
      if (row >= 0) dialog.GetList().SetItemSelected(row, true);
      dialog.OnCommand(sys::IDOK, ui::BN_CLICKED, nullptr);
    });
  }
  ui::Dialog::ModalHook previousHook;
};

TEST_F(SelectFromListTest, ChoosingAGroupRowSelectsTheGroupAndOkWithoutARowSelectsNothing) {
  CSGObject* a = AddBrush({-1, -1, -1}, {1, 1, 1});
  CSGObject* b = AddBrush({9, -1, -1}, {11, 1, 1});
  CSGObject* c = AddBrush({19, -1, -1}, {21, 1, 1});
  CSGObject* loose = AddBrush({-21, -1, -1}, {-19, 1, 1});
  theGroupManager.CreateGroup({a, b, c});
  std::vector<Row> rows;

  // Three grouped brushes and one loose brush give five rows; OK with no row chosen leaves the
  // selection empty.
  ChooseRow(-1, &rows);
  theInterface.SelectFromList();
  EXPECT_EQ(rows.size(), 5u);
  EXPECT_TRUE(theInterface.GetSelection().empty());

  int groupRow = -1;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].type == "Group") groupRow = static_cast<int>(i);
  // The group row is never first, since it follows the member that brought it in.
  ASSERT_GT(groupRow, 0);
  BaseObject* introducer = rows[groupRow].object;
  EXPECT_EQ(rows[groupRow - 1].object, introducer);
  ChooseRow(groupRow, &rows);
  theInterface.SelectFromList();
  // The selection list holds only the introducer, while every member of its group is marked
  // selected.
  EXPECT_EQ(theInterface.GetSelection(), std::list<BaseObject*>{introducer});
  for (CSGObject* member : {a, b, c}) EXPECT_TRUE(member->IsSelected());
  EXPECT_FALSE(loose->IsSelected());
}

// The insertion marker stands in the octree after a placement but is no object of the scene:
// the list leaves it out, so it can be neither chosen nor moved.
TEST_F(SelectFromListTest, TheInsertionMarkerIsNotListed) {
  CSGObject* brush = AddBrush({-1, -1, -1}, {1, 1, 1});
  ASSERT_TRUE(theInsertObjectBox.PlaceAt(30, 0, 0));
  std::vector<Row> rows;
  ChooseRow(-1, &rows);
  theInterface.SelectFromList();
  EXPECT_EQ(rows, (std::vector<Row>{{brush->GetName(), "CSGObject", brush}}));
  // The marker is taken out of the octree again after the check.
  theInsertObjectBox.Remove();
}

}  // namespace
