/*
 * Tests the property panel rows that a CSGObject adds: their kinds, their removal when hidden,
 * texture scale and shift edits on a selected polygon, mode rows, setting a texture from the
 * texture table's selection, and the name row with and without a group. The fixture starts Qt,
 * creates a window and thePropertyPanel, installs itself as Services to count RenderAll calls, and
 * shows the brush's rows. Edit sends a row index and text to BaseObject::OnPanelMessage, so the
 * Row values must match the order in which the brush adds its rows.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "panel/ScrollView.h"
#include "geometry/Services.h"
#include "geometry/TextureManager.h"
#include "platform/ui/Application.h"
#include "scene/CSGObject.h"
#include "scene/SceneHooks.h"
#include "tests/scene/BrushShapes.h"

namespace {

// The panel rows of a brush, in the order it adds them.
enum Row {
  // kRowCount, 17, is the number of rows the brush is expected to add.
  kName, kCarve, kUnion, kToggle, kSolid, kWireFrame, kTransparent, kHidden, kCulling,
  kSetTexture, kUScale, kVScale, kUPeriod, kVPeriod, kPolygon, kConstructBrush, kTotalBrush, kRowCount
};

// The property panel in a window, a brush (a box with uv u = x + 1) and counted redraws.
class BrushPanel : public ::testing::Test, public Services {
 protected:
  // The box spans −1..1, so setting u = x + 1 gives values from 0 to 2; Services is installed
  // before the rows are shown.
  void SetUp() override {
    ui::Application::EnsureQt();
    ASSERT_TRUE(top.Create("top", ui::WS_OVERLAPPED, ui::Rect(0, 0, 300, 700), nullptr, 0));
    ASSERT_TRUE(thePropertyPanel.Create(ui::Rect(0, 0, 200, 600), ui::Size{300, 1000}, &top));
    Services::Install(this);
    std::vector<BrushPolygon> box = shapes::Box(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    for (BrushPolygon& p : box)
      for (BspVertex& v : p.vertices) v.uv0[0] = v.position[0] + 1;
    brush.Brush().localPolygons = box;
    brush.Brush().worldPolygons = box;
    brush.UpdateTransform();
    brush.ShowProperties(true);
  }
  // The rows are removed before Services is uninstalled and the window destroyed.
  void TearDown() override {
    brush.ShowProperties(false);
    Services::Install(nullptr);
    top.DestroyWindow();
  }
  void RenderAll() override { ++redraws; }
  void Edit(Row row, const char* text) { BaseObject::OnPanelMessage(text, 0, row, static_cast<BaseObject*>(&brush)); }
  float U(int polygon, int vertex) const { return brush.Brush().worldPolygons[polygon].vertices[vertex].uv0[0]; }

  ui::Wnd top;
  CSGObject brush;
  int redraws = 0;
};

// The final row carries the brush as its user data; hiding the properties removes all 17 rows.
TEST_F(BrushPanel, ShowsItsRowsAndClearsThemWhenHidden) {
  EXPECT_EQ(thePropertyPanel.GetControlCount(), kRowCount);
  EXPECT_EQ(thePropertyPanel.GetRow(kName).kind, PANEL_EDITBOX);
  EXPECT_EQ(thePropertyPanel.GetRow(kCarve).kind, PANEL_BUTTON);
  EXPECT_EQ(thePropertyPanel.GetRow(kHidden).kind, PANEL_CHECKBOX);
  EXPECT_EQ(thePropertyPanel.GetRow(kVPeriod).kind, PANEL_SPINEDIT);
  EXPECT_EQ(thePropertyPanel.GetRow(kTotalBrush).userData, static_cast<BaseObject*>(&brush));
  brush.ShowProperties(false);
  EXPECT_EQ(thePropertyPanel.GetControlCount(), 0);
}

// With polygon 0 selected, a u scale of 2 doubles its u, and a u period of 0.5 then adds 2 × 0.5 =
// 1; each edit causes one redraw.
TEST_F(BrushPanel, TexturingSequenceScalesThenShifts) {
  brush.SelectPolygon(0, 0);
  const float u0 = U(0, 0), other = U(1, 0);
  Edit(kUScale, "2");
  EXPECT_FLOAT_EQ(U(0, 0), 2 * u0);
  Edit(kUPeriod, "0.5");
  EXPECT_FLOAT_EQ(U(0, 0), 2 * u0 + 1);  // 2 x 0.5 added
  EXPECT_FLOAT_EQ(U(1, 0), other);       // only the selected polygon
  EXPECT_EQ(redraws, 2);
  // With no polygon selected nothing changes.
  brush.SelectPolygon(-1, -1);
  Edit(kUScale, "4");
  EXPECT_FLOAT_EQ(U(0, 0), 2 * u0 + 1);
}

// Each mode row sets its mode, the culling row toggles back-face culling on every press, and each
// edit causes one redraw, four in all. The toggle row turned polygon 3's texture id from 2 to −2.
TEST_F(BrushPanel, ModeRowsChooseOneModeEach) {
  Edit(kWireFrame, nullptr);
  EXPECT_EQ(brush.GetRenderMode(), CSGObject::kWireFrame);
  Edit(kTotalBrush, nullptr);
  EXPECT_EQ(brush.GetSelectionMode(), CSGObject::kTotalBrush);
  Edit(kCulling, nullptr);
  EXPECT_FALSE(brush.CullsBackFaces());
  Edit(kCulling, nullptr);
  EXPECT_TRUE(brush.CullsBackFaces());
  EXPECT_EQ(redraws, 4);
  for (BrushPolygon& p : brush.Brush().worldPolygons) p.textureId = 2;
  Edit(kToggle, nullptr);
  EXPECT_EQ(brush.Brush().worldPolygons[3].textureId, -2);
}

// SaveState counts the objects handed to it; with no texture selected in the table nothing is
// saved. With texture 3 selected in whole-brush mode, one object is saved, every polygon gets
// texture 3, and nothing is redrawn.
TEST_F(BrushPanel, SetTextureTakesTheTablesSelection) {
  struct Undo : SceneHooks {
    int saved = 0;
    void SaveState(std::list<BaseObject*> objects, bool placeholders) override { saved += objects.size(); }
  } undo;
  SceneHooks::Install(&undo);
  TextureManager table;
  brush.SetSelectionMode(CSGObject::kTotalBrush);
  Edit(kSetTexture, nullptr);  // nothing selected in the table: nothing happens
  EXPECT_EQ(undo.saved, 0);
  table.SetSelected(3);
  Edit(kSetTexture, nullptr);
  SceneHooks::Install(nullptr);
  EXPECT_EQ(undo.saved, 1);
  for (const BrushPolygon& p : brush.Brush().worldPolygons) EXPECT_EQ(p.textureId, 3);
  EXPECT_EQ(redraws, 0);
}

// Without hooks the name row renames the brush. With a group reported at entry 7, the rows are
// shown again, and the name edit goes to the group through GroupName while the brush keeps "Wall".
TEST_F(BrushPanel, NameRowRenamesTheObjectOrItsGroup) {
  Edit(kName, "Wall");
  EXPECT_STREQ(brush.GetName(), "Wall");

  // In a group: the row shows and renames the group's top entry.
  struct Groups : SceneHooks {
    std::string name = "Group7";
    void GetGroupMembers(std::list<BaseObject*>& out, int* entry) override { *entry = 7; }
    // Reads the buffer when set is true and fills it, assumed to hold 100 bytes, otherwise.
    void GroupName(int entry, char* buffer, bool set) override {
      if (set) name = buffer;
      else std::snprintf(buffer, 100, "%s", name.c_str());
    }
  } groups;
  SceneHooks::Install(&groups);
  // Hiding and showing again rebuilds the rows while the group hooks are installed.
  brush.ShowProperties(false);
  brush.ShowProperties(true);
  Edit(kName, "Towers");
  SceneHooks::Install(nullptr);
  EXPECT_EQ(groups.name, "Towers");
  EXPECT_STREQ(brush.GetName(), "Wall");
}

}  // namespace
