#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/RecordCursor.h"
#include "scene/CSGObject.h"
#include "scene/GroupManager.h"
#include "scene/InsertObjectBox.h"
#include "scene/LightObject.h"
#include "scene/ModelObject.h"
#include "scene/OctTree.h"
#include "scene/SLManager.h"
#include "scene/UndoGroupInfo.h"
#include "scene/UndoManager.h"
#include "scene/WayPointObject.h"
#include "scene/csg/CsgOperation.h"
#include "tests/scene/ModelFixture.h"
#include "tests/scene/SceneFixture.h"
#include "tests/scene/SceneInvariants.h"
#include "tests/scene/TestServices.h"
#include "tests/support/TestDrives.h"

namespace {

// A small deterministic generator, so every run makes the same edits.
class Dice {
 public:
  explicit Dice(uint32_t seed) : state(seed) {}
  int Below(int n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
  }
  float Between(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Below(1000)) / 1000.0f; }

 private:
  uint32_t state;
};

class UndoStressTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    PrepareForFiles();
    for (const char* model : {"lightbulb.j", "WayPoint.j", "cube.j"}) model_fixture::CopyAssetModel(model);
    NewTool();
  }

  // The tool brush of the carve and union steps: never recorded, so it keeps its pointer
  // until a load replaces the scene.
  void NewTool() {
    tool = AddBrush(Vector3(0, 0, 0), Vector3(3, 3, 3));
    tool->SetConstructed(false);
  }

  std::vector<BaseObject*> Others() const {
    std::vector<BaseObject*> out;
    theOctTree.BeginIteration();
    BaseObject* object;
    while (theOctTree.GetNextObject(&object))
      if (object != tool) out.push_back(object);
    return out;
  }

  BaseObject* AnyOther() {
    const std::vector<BaseObject*> others = Others();
    return others.empty() ? nullptr : others[dice.Below(static_cast<int>(others.size()))];
  }

  Vector3 Spot() { return Vector3(dice.Between(-60, 60), dice.Between(-60, 60), dice.Between(-60, 60)); }

  // One random edit; returns its name for the failure message.
  const char* Step() {
    const int roll = dice.Below(100);
    BaseObject* object = AnyOther();
    if (roll < 14) {
      if (Others().size() >= 14) return "place skipped";
      const Vector3 at = Spot();
      if (roll < 5) {
        PlaceEntity(roll, at);
        return "place an entity or model";
      }
      PlaceBrush(at, at + Vector3(dice.Between(2, 8), dice.Between(2, 8), dice.Between(2, 8)));
      return "place";
    }
    if (roll < 28) {
      if (object) MoveGroup(object, Vector3(dice.Between(-5, 5), dice.Between(-5, 5), dice.Between(-5, 5)));
      return "move";
    }
    if (roll < 34) {
      if (object) TurnGroup(object, Vector3(dice.Between(-2, 2), dice.Between(-2, 2), dice.Between(-2, 2)));
      return "turn a group";
    }
    if (roll < 42) {
      BaseObject* other = AnyOther();
      if (object && other) theGroupManager.CreateGroup({object, other});
      return "group";
    }
    if (roll < 48) {
      if (object) theGroupManager.Ungroup(object);
      return "ungroup";
    }
    if (roll < 53) {
      MoveTool();
      tool->CsgOperation(dice.Below(2));
      return "carve or union";
    }
    if (roll < 60) {
      if (object) DeleteGroup(object);
      return "delete";
    }
    if (roll < 80) {
      theUndoManager.Undo();
      return "undo";
    }
    if (roll < 98) {
      theUndoManager.Redo();
      return "redo";
    }
    SaveAndLoad();
    return "save and load";
  }

  // Lights and waypoints are not undoable and cannot be copied (groups that hold one record
  // the rest); model objects are both.
  static void PlaceEntity(int kind, const Vector3& at) {
    UndoGroupInfo* before = UndoGroupInfo::Capture();
    BaseObject* object;
    if (kind < 2) {
      auto* light = new LightObject;
      light->LoadModel();
      object = light;
    } else if (kind < 3) {
      auto* point = new WayPointObject;
      point->LoadModel();
      object = point;
    } else {
      auto* model = new ModelObject;
      model->LoadModel("c:\\Pelloq\\Dravik\\models\\cube.j");
      object = model;
    }
    object->SetPosition(at, false);
    object->RegisterWithGroupManager();
    if (!theOctTree.AddObject(object)) {
      delete object;
      delete before;
      return;
    }
    theUndoManager.RecordCreateDelete({object}, before, false);
  }

  // Turning as the rotate tool does it for a group of several: the group is recorded, then
  // each member turns about the group centre; a member the tree refuses turns back.
  static void TurnGroup(BaseObject* object, const Vector3& angles) {
    const std::list<BaseObject*> members = Members(object);
    if (members.size() < 2) return;
    Vector3 centre;
    theGroupManager.GetGroupCentre(&centre, object->GetGroupEntry());
    theUndoManager.SaveState(members, false);
    for (BaseObject* member : members) {
      theOctTree.RemoveObject(member);
      const Vector3 before = member->GetGroupRotation();
      member->SetPivot(centre);
      member->SetGroupRotation(angles.x, angles.y, angles.z);
      if (!theOctTree.AddObject(member)) {
        member->SetGroupRotation(before.x, before.y, before.z);
        theOctTree.AddObject(member);
      }
    }
  }

  // What the user sees of the brushes: each one's name and world corners, in octree order.
  static std::vector<std::pair<std::string, std::vector<Vector3>>> BrushesShown() {
    std::vector<std::pair<std::string, std::vector<Vector3>>> shown;
    theOctTree.BeginIteration();
    BaseObject* object;
    while (theOctTree.GetNextObject(&object)) {
      auto* brush = dynamic_cast<CSGObject*>(object);
      if (!brush) continue;
      std::vector<Vector3> corners;
      for (const BrushPolygon& polygon : brush->Brush().worldPolygons) {
        for (int k = 0; k < polygon.VertexCount(); ++k) corners.push_back(polygon.Position(k));
      }
      shown.emplace_back(brush->GetName(), corners);
    }
    return shown;
  }

  static void ExpectSameBrushes(const std::vector<std::pair<std::string, std::vector<Vector3>>>& expected,
                                const char* step) {
    const auto shown = BrushesShown();
    ASSERT_EQ(shown.size(), expected.size()) << step;
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].first, expected[i].first) << step;
      ASSERT_EQ(shown[i].second.size(), expected[i].second.size()) << step << " " << shown[i].first;
      for (size_t k = 0; k < shown[i].second.size(); ++k) {
        EXPECT_LT(Distance(shown[i].second[k], expected[i].second[k]), 1e-3) << step << " " << shown[i].first;
      }
    }
  }

  // The first brush whose drawn polygons are not those its pose gives: what the user sees
  // would jump at the next rebuild (an undo, a redo, a load). Empty when there is none.
  static std::string BrushDrawnOffItsPose() {
    theOctTree.BeginIteration();
    BaseObject* object;
    while (theOctTree.GetNextObject(&object)) {
      auto* brush = dynamic_cast<CSGObject*>(object);
      if (!brush) continue;
      const std::vector<BrushPolygon> drawn = brush->Brush().worldPolygons;
      brush->UpdateTransform();
      for (size_t i = 0; i < drawn.size(); ++i) {
        for (int k = 0; k < drawn[i].VertexCount(); ++k) {
          if (Distance(drawn[i].Position(k), brush->Brush().worldPolygons[i].Position(k)) > 1e-3) return brush->GetName();
        }
      }
    }
    return "";
  }

  void MoveTool() {
    theOctTree.RemoveObject(tool);
    tool->SetPosition(Spot(), false);
    theOctTree.AddObject(tool);
  }

  // The bytes of a scene file up to its group section: the head and the object records.
  static std::string ObjectPart(const std::string& file) {
    RecordCursor cursor(file.data(), file.size(), 6);
    RecordCursor::Record record;
    while (cursor.Next(&record) && record.type != RecordCursor::kBareTag) {
    }
    return file.substr(0, cursor.Offset());
  }

  static std::string SaveAs(const char* path) {
    theSLManager.Save(path);
    return testing_support::ReadBytes(path);
  }

  void SaveAndLoad() {
    const std::string saved = SaveAs("c:\\maps\\stress.map");
    theSLManager.Load("c:\\maps\\stress.map");
    // Loading frees the entries of objects the undo ring held when the scene was saved; the
    // objects come back as they were, and a loaded scene saves and loads unchanged.
    const std::string again = SaveAs("c:\\maps\\again.map");
    EXPECT_EQ(ObjectPart(again), ObjectPart(saved));
    theSLManager.Load("c:\\maps\\again.map");
    EXPECT_EQ(SaveAs("c:\\maps\\third.map"), again);
    // The loaded scene has a tool of its own; a new one takes its part.
    NewTool();
  }

  TestServices services{true};
  Dice dice{12345};
  CSGObject* tool = nullptr;
};

TEST_F(UndoStressTest, TenThousandMixedEditsKeepEveryInvariant) {
  for (int step = 0; step < 10000; ++step) {
    const char* what = Step();
    const std::vector<std::string> violations = SceneInvariantViolations();
    ASSERT_TRUE(violations.empty()) << "step " << step << " (" << what << "): " << violations[0];
    ASSERT_EQ(BrushDrawnOffItsPose(), "") << "step " << step << " (" << what << ")";
  }
  for (const std::string& text : boxes.texts()) ADD_FAILURE() << text;
}

// Brushes are drawn without their group rotation: ungrouping a turned group leaves them where
// they are seen, through undo and redo, a save and a load.
TEST_F(UndoStressTest, UngroupingATurnedGroupOfBrushesMovesNone) {
  CSGObject* a = PlaceBrush(Vector3(0, 0, 0), Vector3(4, 4, 4));
  CSGObject* b = PlaceBrush(Vector3(10, 0, 0), Vector3(14, 4, 4));
  theGroupManager.CreateGroup({a, b});
  TurnGroup(a, Vector3(0.3f, 1.1f, 0));
  const auto shown = BrushesShown();
  theGroupManager.Ungroup(a);
  ExpectSameBrushes(shown, "ungroup");
  theUndoManager.Undo();
  ExpectSameBrushes(shown, "undo");
  theUndoManager.Redo();
  ExpectSameBrushes(shown, "redo");
  SaveAs("c:\\maps\\turned.map");
  theSLManager.Load("c:\\maps\\turned.map");
  ExpectSameBrushes(shown, "load");
  for (const std::string& text : boxes.texts()) ADD_FAILURE() << text;
}

// A model object is drawn with its group turn: an undo that brings it back, and a save and a
// load, keep the turn it was drawn with.
TEST_F(UndoStressTest, AModelTurnedWithItsGroupKeepsItsTurnThroughUndoAndFiles) {
  auto* model = new ModelObject;
  model->LoadModel("c:\\Pelloq\\Dravik\\models\\cube.j");
  model->SetPosition(Vector3(20, 0, 0), false);
  model->RegisterWithGroupManager();
  ASSERT_TRUE(theOctTree.AddObject(model));
  CSGObject* brush = PlaceBrush(Vector3(0, 0, 0), Vector3(4, 4, 4));
  theGroupManager.CreateGroup({model, brush});
  const auto corners = [] {
    theOctTree.BeginIteration();
    BaseObject* object;
    while (theOctTree.GetNextObject(&object))
      if (auto* found = dynamic_cast<ModelObject*>(object)) return found->GetWorldMesh().vertices;
    return std::vector<Vector3>();
  };
  const auto expectCorners = [&](const std::vector<Vector3>& expected, const char* step) {
    const std::vector<Vector3> shown = corners();
    ASSERT_EQ(shown.size(), expected.size()) << step;
    for (size_t k = 0; k < shown.size(); ++k) EXPECT_LT(Distance(shown[k], expected[k]), 1e-3) << step << " " << k;
  };
  TurnGroup(model, Vector3(0, 1, 0));
  const std::vector<Vector3> turned = corners();
  MoveGroup(model, Vector3(1, 0, 0));
  theUndoManager.Undo();
  expectCorners(turned, "undo of a move after the turn");
  SaveAs("c:\\maps\\turned.map");
  theSLManager.Load("c:\\maps\\turned.map");
  expectCorners(turned, "load");
  for (const std::string& text : boxes.texts()) ADD_FAILURE() << text;
}

}  // namespace
