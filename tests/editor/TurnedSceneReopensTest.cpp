// Turned model objects, alone and in groups, are saved as they are drawn: every editing
// sequence below goes through the controller and its tools, and the scene it leaves opens
// again with every model object where it stood.
#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "editor/Interface.h"
#include "editor/XYZControl.h"
#include "scene/CSGObject.h"
#include "scene/ModelObject.h"
#include "scene/SLManager.h"
#include "tests/editor/ToolFixture.h"

namespace {

constexpr int kRotateTool = 12, kMoveTool = 13, kUndo = 19, kRedo = 20, kGroup = 21, kUngroup = 22;
constexpr const char* kMapPath = "c:\\Pelloq\\Dravik\\turned.map";

// What a model object shows: its box and every world vertex.
struct Drawn {
  Vector3 boxMin, boxMax;
  std::vector<Vector3> vertices;
};

// The largest distance between two drawings of the same object (boxes and vertices).
float Difference(const Drawn& a, const Drawn& b) {
  float largest = 0;
  auto widen = [&largest](const Vector3& p, const Vector3& q) {
    largest = std::max({largest, std::abs(p.x - q.x), std::abs(p.y - q.y), std::abs(p.z - q.z)});
  };
  widen(a.boxMin, b.boxMin);
  widen(a.boxMax, b.boxMax);
  if (a.vertices.size() != b.vertices.size()) return 1e30f;
  for (size_t i = 0; i < a.vertices.size(); ++i) widen(a.vertices[i], b.vertices[i]);
  return largest;
}

// The scene of every row: two cones and a brush, apart from each other.
struct Scene {
  ModelObject* cone;
  ModelObject* other;
  CSGObject* brush;
};

struct Sequence;

class TurnedSceneTest : public ToolFixture, public ::testing::WithParamInterface<Sequence> {
 public:
  // The rotate tool takes the objects' group and applies the angles as typed.
  static void Turn(const std::vector<BaseObject*>& objects, const Vector3& angles) {
    SelectThenChoose(objects, kRotateTool);
    theInterface.ApplyTool(angles, true, true);
    EXPECT_EQ(Status(), "Rotating Da Object");
  }
  static void Group(const std::vector<BaseObject*>& objects) { SelectThenChoose(objects, kGroup); }
  static void Ungroup(BaseObject* object) { SelectThenChoose({object}, kUngroup); }
  // The cone turned on its own, grouped with the brush, and the group turned.
  static void OwnThenGroupTurn(const Scene& s, const Vector3& groupTurn) {
    Turn({s.cone}, {0, 0.7f, 0});
    Group({s.cone, s.brush});
    Turn({s.cone}, groupTurn);
  }
  // The move tool takes the object's group and puts its centre at the point.
  static void MoveGroupTo(BaseObject* object, const Vector3& centre) {
    SelectThenChoose({object}, kMoveTool);
    theInterface.ApplyTool(centre, true, true);
    EXPECT_EQ(Status(), "Moving Da Object");
  }

 protected:
  void SetUp() override {
    ToolFixture::SetUp();
    ASSERT_TRUE(StartViews());
    scene.cone = Cone("cone", {-10, 5, 0});
    scene.other = Cone("other cone", {0, 20, 12});
    scene.brush = AddBrush({5, 0, -3}, {15, 6, 3});
  }

  static ModelObject* Cone(const char* name, const Vector3& at) {
    ModelObject* cone = AddModel(at, "redcone.j");
    cone->SetName(name);
    return cone;
  }
  static Drawn DrawingOf(BaseObject* object) {
    const auto* model = static_cast<ModelObject*>(object);
    return {object->GetAABB()->GetMin(), object->GetAABB()->GetMax(), model->GetWorldMesh().vertices};
  }
  // Every model object of the scene by name.
  static std::map<std::string, Drawn> Drawings() {
    std::map<std::string, Drawn> drawings;
    for (BaseObject* object : SceneObjects("ModelObject")) drawings[object->GetName()] = DrawingOf(object);
    return drawings;
  }
  // Saves the scene and opens it again, as File > Save and File > Open do.
  static void SaveAndOpen() {
    theSLManager.Save(kMapPath);
    theSLManager.Load(kMapPath);
  }

  Scene scene{};
};

struct Sequence {
  const char* what;
  void (*edit)(const Scene&);
};

void PrintTo(const Sequence& sequence, std::ostream* out) { *out << sequence.what; }

using T = TurnedSceneTest;

const Sequence kSequences[] = {
    {"own turn only",
     [](const Scene& s) {
       T::Turn({s.cone}, {0, 0.7f, 0});
     }},
    {"group turn only",
     [](const Scene& s) {
       T::Group({s.cone, s.brush});
       T::Turn({s.cone}, {1.0f, 0, 0});
     }},
    {"own turn, then group turn",
     [](const Scene& s) {
       T::OwnThenGroupTurn(s, {1.0f, 0, 0});
     }},
    {"group turned, then taken again by Rot and by a click on another member",
     [](const Scene& s) {
       T::OwnThenGroupTurn(s, {2.0f, 0, 2.0f});
       theInterface.SelectTool(kRotateTool);
       theInterface.SelectObject(s.brush, false);
     }},
    {"turned twice, the group taken again between",
     [](const Scene& s) {
       T::OwnThenGroupTurn(s, {1.0f, 0, 0});
       T::Turn({s.brush}, {0.6f, 0, 0.9f});
     }},
    {"ungrouped after a turn",
     [](const Scene& s) {
       T::OwnThenGroupTurn(s, {1.0f, 0, 0});
       T::Ungroup(s.cone);
     }},
    {"a turned group inside a group, the outer one turned",
     [](const Scene& s) {
       T::OwnThenGroupTurn(s, {1.0f, 0, 0});
       T::Group({s.cone, s.other});
       T::Turn({s.other}, {0.5f, 0, 0.4f});
     }},
    {"a turned group inside a group, the outer one ungrouped",
     [](const Scene& s) {
       T::Group({s.cone, s.brush});
       T::Turn({s.cone}, {1.0f, 0, 0.6f});
       T::Group({s.cone, s.other});
       T::Ungroup(s.other);
     }},
    {"a group turned near the top of the world, then taken again",
     [](const Scene& s) {
       T::Turn({s.cone}, {0, 0.7f, 0});
       T::Group({s.cone, s.brush});
       T::MoveGroupTo(s.cone, {0, 95, 0});
       T::Turn({s.cone}, {2.0f, 0, 2.0f});
       theInterface.SelectTool(kRotateTool);
     }},
};

TEST_P(TurnedSceneTest, OpensAgainAsItWasDrawn) {
  SCOPED_TRACE(GetParam().what);
  GetParam().edit(scene);
  const std::map<std::string, Drawn> drawn = Drawings();
  SaveAndOpen();
  EXPECT_TRUE(boxes.texts().empty()) << boxes.texts().front();
  ExpectSound(GetParam().what);
  const std::map<std::string, Drawn> opened = Drawings();
  ASSERT_EQ(opened.size(), drawn.size());
  for (const auto& [name, drawing] : drawn) {
    ASSERT_EQ(opened.count(name), 1u) << name;
    EXPECT_LT(Difference(opened.at(name), drawing), 0.05f) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(EditingSequences, TurnedSceneTest, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) { return std::to_string(info.index); });

}  // namespace
