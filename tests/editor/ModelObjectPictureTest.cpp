// A textured model object drawn in the front view is drawn the same after every way it
// can come back into the scene: File > Open of the saved scene, the undo and redo of its
// placing, the undo of its delete and of a move, and a paste. Before a bake it shows its
// texture under the colour its own load gives it; after one, the baked colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "editor/Interface.h"
#include "editor/R3DWindow.h"
#include "scene/ModelObject.h"
#include "scene/SLManager.h"
#include "tests/editor/ToolFixture.h"
#include "tests/support/TestDrives.h"

namespace {

constexpr int kObjectTool = 14, kUndo = 19, kRedo = 20;
constexpr int kFront = 3;
constexpr const char* kCone = "c:\\Pelloq\\Dravik\\models\\greencone.j";
constexpr const char* kMap = "c:\\maps\\cone.map";

struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

int Channel(uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

size_t Differing(const Picture& a, const Picture& b) {
  size_t differing = 0;
  for (size_t k = 0; k < a.pixels.size() && k < b.pixels.size(); ++k) differing += a.pixels[k] != b.pixels[k];
  return differing;
}

class ModelObjectPictureTest : public ToolFixture {
 protected:
  void SetUp() override {
    ToolFixture::SetUp();
    ASSERT_TRUE(StartViews());
    testing_support::MakeFolder("c:\\maps");
    View(kFront).SetViewByKey('f');
  }

  // The object tool's placing of the cone, as a click into the middle of the front view: the
  // cone stands on the view's axis 8 units inside the world (which spans -100 to 100), so
  // that it fills much of the view.
  ModelObject* PlaceCone() {
    answers = {kCone};
    theInterface.SelectTool(kObjectTool);
    theInterface.RenderAll();
    const Vector3 eye = View(kFront).GetEye(), ahead = View(kFront).GetTarget() - eye;
    float distance = 0;
    for (Vector3 at = eye; std::fabs(at.z) > 92 && distance < 10; at = eye + ahead * distance) distance += 0.01f;
    // A click into space places the tool 60 steps along the ray.
    theInterface.ClickAt(eye, ahead * (distance / 60), false);
    theInterface.SelectTool(0);
    return TheCone();
  }

  // The one model object of the scene (null when there is none, or more than one).
  static ModelObject* TheCone() {
    const std::vector<BaseObject*> models = SceneObjects("ModelObject");
    return models.size() == 1 ? static_cast<ModelObject*>(models[0]) : nullptr;
  }

  // The front view with the cone, nothing selected.
  Picture Take(const char* step) {
    theInterface.ClearSelection();
    EXPECT_NE(TheCone(), nullptr) << step;
    theInterface.RenderAll();
    Picture picture;
    picture.pixels = View(kFront).GetPresentedImage(picture.width, picture.height);
    EXPECT_FALSE(picture.pixels.empty()) << step;
    return picture;
  }

  static void Select(BaseObject* object) { theInterface.SelectObject(object, false); }

  // The picture after a step, compared with the one before: every pixel alike.
  void ExpectDrawnAs(const Picture& before, const char* step) {
    const Picture now = Take(step);
    ASSERT_EQ(now.pixels.size(), before.pixels.size()) << step;
    EXPECT_EQ(Differing(now, before), 0u) << step;
  }

  // Every way back into the scene, each compared with `placed`; the cone stands in the scene
  // before and after.
  void ExpectDrawnAlikeAfterEveryReturn(const Picture& placed) {
    theSLManager.Save(kMap);
    theSLManager.Load(kMap);
    ExpectDrawnAs(placed, "save and open");

    Select(TheCone());
    theInterface.DeleteSelected();
    ASSERT_EQ(TheCone(), nullptr);
    theInterface.SelectTool(kUndo);
    ExpectDrawnAs(placed, "undo of the delete");
    theInterface.SelectTool(kRedo);
    theInterface.SelectTool(kUndo);
    ExpectDrawnAs(placed, "redo and undo of the delete");

    MoveGroup(TheCone(), Vector3(3, 0, 0));
    theInterface.SelectTool(kUndo);
    ExpectDrawnAs(placed, "undo of a move");

    Select(TheCone());
    theInterface.Copy();
    theInterface.DeleteSelected();
    theInterface.Paste();
    ExpectDrawnAs(placed, "copy, delete and paste");
  }
};

TEST_F(ModelObjectPictureTest, AConeIsDrawnAsPlacedAfterOpenUndoRedoAndPaste) {
  ASSERT_NE(PlaceCone(), nullptr);
  const Picture placed = Take("placed");
  EXPECT_TRUE(SaveView(kFront, "green-cone.png"));
  // Graded green: many cone pixels, green above red and blue, in many shades.
  std::set<uint32_t> shades;
  for (uint32_t pixel : placed.pixels) {
    if (Channel(pixel, 8) > Channel(pixel, 16) + 40 && Channel(pixel, 8) > Channel(pixel, 0) + 40) shades.insert(pixel);
  }
  EXPECT_GT(std::count_if(placed.pixels.begin(), placed.pixels.end(), [&](uint32_t p) { return shades.count(p); }),
            1000);
  EXPECT_GE(shades.size(), 5u);

  // The undo and redo of the placing itself.
  theInterface.SelectTool(kUndo);
  ASSERT_EQ(TheCone(), nullptr);
  theInterface.SelectTool(kRedo);
  ExpectDrawnAs(placed, "undo and redo of the placing");

  ExpectDrawnAlikeAfterEveryReturn(placed);
  EXPECT_TRUE(boxes.texts().empty()) << boxes.texts()[0];
}

// Colours baked as the map compiler bakes them (one per vertex through NextVertex, then the
// upload) are drawn, saved and brought back with the object.
TEST_F(ModelObjectPictureTest, BakedColoursAreDrawnAfterOpenUndoRedoAndPaste) {
  ModelObject* cone = PlaceCone();
  ASSERT_NE(cone, nullptr);
  const Picture unbaked = Take("placed");
  Vector3* position;
  uint32_t* colour;
  Vector3* normal;
  cone->ResetVertexCursor();
  for (uint32_t k = 0; cone->NextVertex(&position, &colour, &normal); ++k) *colour = 0xFF101060 + (k % 8) * 0x100010;
  cone->UploadColours();
  const std::vector<uint32_t> colours = cone->GetColours();
  const Picture baked = Take("baked");
  EXPECT_TRUE(SaveView(kFront, "baked-cone.png"));
  EXPECT_GT(Differing(baked, unbaked), 500u);

  ExpectDrawnAlikeAfterEveryReturn(baked);
  ModelObject* back = TheCone();
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->HasVertexColours());
  EXPECT_EQ(back->GetColours(), colours);
  EXPECT_TRUE(boxes.texts().empty()) << boxes.texts()[0];
}

}  // namespace
