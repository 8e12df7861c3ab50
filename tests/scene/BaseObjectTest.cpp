/*
 * Tests BaseObject's static ray–triangle tests, its shared name counter, the byte layout of its
 * saved record, its setters and Clone, the folding of a pending group turn into its pose, and its
 * group-table calls routed through SceneHooks. Posable writes the protected pose fields directly
 * and exposes PoseMatrix, so a test can compare the drawn matrix before and after
 * BakeGroupTransform. Record tests write with RecordWriter and read back with RecordReader, then
 * use AtEnd to prove every byte was consumed. The hooks test installs a table, lets an object die
 * inside a block, and only then uninstalls the table, so the object's release reaches it.
 */
#include "scene/BaseObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <list>
#include <string>

#include "geometry/Matrix.h"
#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"
#include "scene/SceneHooks.h"

namespace {

// One ray against one triangle: oneSided is the expected answer of IntersectTriangle and
// TestTriangle, twoSided that of IntersectTriangleTwoSided, and point and t are checked only when
// a hit is expected.
struct Hit {
  Vector3 origin, dir;
  Vector3 a, b, c;
  bool oneSided;  // IntersectTriangle and TestTriangle
  bool twoSided;
  Vector3 point;
  // Ray parameter of the two-sided hit; it is negative when the triangle lies behind the origin,
  // as in the third case (origin z 5, moving +z, t −5).
  double t;
};

TEST(BaseObject, TriangleTests) {
  const Vector3 a(-1, -1, 0), b(0, 1, 0), c(1, -1, 0);
  const Vector3 down(0, 0, 1);
  // The triangle lies in the z = 0 plane and every ray but the edge-on one moves along +z;
  // swapping b and c reverses the winding, so only the two-sided test accepts the second case, and
  // the last case shows that passing exactly through corner c counts as a hit.
  const Hit cases[] = {
      {{0, 0, -5}, down, a, b, c, true, true, {0, 0, 0}, 5},          // front face, det 4
      {{0, 0, -5}, down, a, c, b, false, true, {0, 0, 0}, 5},         // seen from behind, det -4
      {{0, 0, 5}, down, a, b, c, true, true, {0, 0, 0}, -5},          // behind the origin still hits
      {{3, 0, -5}, down, a, b, c, false, false, {}, 0},               // beside the triangle
      {{0, 0, -5}, Vector3(1, 0, 0), a, b, c, false, false, {}, 0},   // edge-on
      {{1, -1, -5}, down, a, b, c, true, true, {1, -1, 0}, 5},        // through a corner
  };
  for (const Hit& h : cases) {
    // Seeded with 9s so that a hit point left unwritten would fail the comparison.
    Vector3 hit(9, 9, 9);
    EXPECT_EQ(BaseObject::IntersectTriangle(h.origin, h.dir, h.a, h.b, h.c, &hit), h.oneSided);
    EXPECT_EQ(BaseObject::TestTriangle(h.origin, h.dir, h.a, h.b, h.c), h.oneSided);
    if (h.oneSided) {
      EXPECT_NEAR(hit.x, h.point.x, 1e-6);
      EXPECT_NEAR(hit.y, h.point.y, 1e-6);
      EXPECT_NEAR(hit.z, h.point.z, 1e-6);
    }
    double t = 0;
    Vector3 hit2(9, 9, 9);
    EXPECT_EQ(BaseObject::IntersectTriangleTwoSided(h.origin, h.dir, h.a, h.b, h.c, &hit2, &t), h.twoSided);
    if (h.twoSided) {
      EXPECT_NEAR(t, h.t, 1e-6);
      // Only z is compared for the two-sided point, since every expected hit lies in z = 0.
      EXPECT_NEAR(hit2.z, h.point.z, 1e-6);
    }
  }
}

// Default names are "Object" plus a running counter, so the next object gets the next number;
// SetName keeps 99 of 150 characters, and SetName(nullptr) leaves the previous name in place.
TEST(BaseObject, NamesComeFromOneCounterAndKeepAtMost99Characters) {
  BaseObject first;
  BaseObject second;
  // Skips the six characters of "Object" to read the counter value.
  const int n = std::atoi(first.GetName() + 6);
  EXPECT_EQ(std::string(second.GetName()), "Object" + std::to_string(n + 1));
  EXPECT_STREQ(first.GetTypeName(), "Anonymous");
  first.SetName(std::string(150, 'x').c_str());
  EXPECT_EQ(std::strlen(first.GetName()), 99u);
  first.SetName(nullptr);
  EXPECT_EQ(std::strlen(first.GetName()), 99u);
}

// Sets the pose through the fields rather than the setters, because SetPosition and SetScale can
// add to the current value instead of replacing it.
class Posable : public BaseObject {
 public:
  void Place(const Vector3& rotation, const Vector3& position, const Vector3& scale, const Vector3& offset,
             int entry) {
    this->rotation = rotation;
    this->position = position;
    this->scale = scale;
    centreOffset = offset;
    groupEntry = entry;
  }
  Matrix Pose() const { return PoseMatrix(); }
};

// The saved record is 60 bytes: the name and its NUL (6), twelve floats (48), then three 16-bit
// words (6).
TEST(BaseObject, CommonBodyOfCube1) {
  Posable cube;
  cube.SetName("Cube1");
  cube.Place(Vector3(0.5f, 0, 0), Vector3(1, 2, 3), Vector3(1, 1, 2), Vector3(0, -1, 0), 7);
  RecordWriter out;
  cube.Save(out);
  const std::string& bytes = out.Bytes();
  ASSERT_EQ(bytes.size(), 60u);
  EXPECT_EQ(std::memcmp(bytes.data(), "Cube1\0", 6), 0);
  float position[3];
  // Offset 18 is the 6 name bytes plus the 12 bytes of rotation, so position is the second vector
  // stored.
  std::memcpy(position, bytes.data() + 5 + 13, 12);
  EXPECT_EQ(position[2], 3.0f);
  // The last six bytes are little-endian words: group entry 7, then 1 and 1; after loading,
  // IsIndexed and IsSceneObject are both true.
  EXPECT_EQ(bytes.substr(54), std::string("\x07\x00\x01\x00\x01\x00", 6));

  Posable back;
  RecordReader in(bytes.data(), bytes.size());
  ASSERT_TRUE(back.Load(in));
  EXPECT_TRUE(in.AtEnd());
  EXPECT_STREQ(back.GetName(), "Cube1");
  EXPECT_EQ(back.GetPosition().y, 2.0f);
  EXPECT_EQ(back.GetRotation().x, 0.5f);
  EXPECT_EQ(back.GetScale().z, 2.0f);
  EXPECT_EQ(back.GetCentreOffset().y, -1.0f);
  EXPECT_EQ(back.GetGroupEntry(), 7);
  EXPECT_TRUE(back.IsIndexed());
  EXPECT_TRUE(back.IsSceneObject());
}

// Load fails on 30 bytes with no terminating NUL; a stored 120-character name is consumed whole,
// so the reader still ends exactly at the last word, but only 99 characters are kept.
TEST(BaseObject, LoadRefusesANameWithoutItsNulAndCutsALongOne) {
  Posable object;
  const std::string noNul(30, 'n');
  RecordReader bad(noNul.data(), noNul.size());
  EXPECT_FALSE(object.Load(bad));

  // A stored name of 120 characters is read whole; 99 of them are kept.
  RecordWriter out;
  out.CString(std::string(120, 'q').c_str());
  // Twelve zero floats fill the four stored vectors.
  for (int i = 0; i < 12; ++i) out.F32(0);
  out.U16(0xFFFF);  // group entry -1 reads back as 65535
  out.U16(1);
  out.U16(1);
  RecordReader in(out.Bytes().data(), out.Size());
  ASSERT_TRUE(object.Load(in));
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(std::strlen(object.GetName()), 99u);
  EXPECT_EQ(object.GetGroupEntry(), 65535);
  EXPECT_TRUE(object.IsSceneObject());
}

// With add set to true, SetPosition and SetScale add: position z 10 + 3 = 13 and scale 1 + 1 = 2.
// After SetPosition(5, …, false), SetPivot(2, 0, 0) reads back as pivot x 3. Clone with true keeps
// the target's own group entry (9); clone with false copies the source's (4).
TEST(BaseObject, SettersAndClone) {
  Posable source;
  source.Place(Vector3(0, 0, 0), Vector3(10, 10, 10), Vector3(1, 1, 1), Vector3(0, 0, 0), 4);
  source.SetPosition(Vector3(1, 2, 3), true);
  EXPECT_EQ(source.GetPosition().z, 13.0f);
  source.SetScale(Vector3(1, 1, 1), true);  // a sum
  EXPECT_EQ(source.GetScale().x, 2.0f);
  source.SetPosition(Vector3(5, 0, 0), false);
  source.SetPivot(Vector3(2, 0, 0));
  EXPECT_EQ(source.GetPivot().x, 3.0f);
  source.SetName("Source");

  Posable target;
  target.Place(Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(0, 0, 0), 9);
  BaseObject* out = &target;
  source.Clone(&out, true);
  EXPECT_STREQ(target.GetName(), "Source");
  EXPECT_EQ(target.GetPosition().x, 5.0f);
  EXPECT_EQ(target.GetScale().y, 2.0f);
  EXPECT_EQ(target.GetGroupEntry(), 9);
  source.Clone(&out, false);
  EXPECT_EQ(target.GetGroupEntry(), 4);
  BaseObject* none = nullptr;
  // Cloning into a null target pointer leaves it null.
  source.Clone(&none, false);
  EXPECT_EQ(none, nullptr);
  // The plain object reports no hit for this ray.
  EXPECT_FALSE(source.TestRay(Vector3(0, 0, 0), Vector3(1, 0, 0)));
}

// A pose folded with its pending group turn: the object's own turn followed by the group's,
// about a group centre, given back as one set of angles that draws the object where it was.
struct Fold {
  // Label shown through SCOPED_TRACE.
  const char* what;
  // The object's own pose plus the group centre (set as pivot) and the pending group turn.
  Vector3 rotation, scale, position, centre, groupRotation;
};

// A quarter turn, used to put the y angle exactly at ±π/2 in the locked cases.
const float kQuarterTurn = static_cast<float>(M_PI / 2);

// For each fold, the matrix drawn before BakeGroupTransform must match the one after, within 2e-5.
// Scale must be unchanged, and the group turn and pivot must be cleared afterwards.
TEST(BaseObject, BakeGroupTransformDrawsTheObjectWhereItWas) {
  const Fold folds[] = {
      {"turns about one axis add", {0, 0.25f, 0}, {1, 1, 1}, {2, 0, 0}, {0, 0, 0}, {0, kQuarterTurn, 0}},
      {"own y, then group x", {0, 0.7f, 0}, {1, 1, 1}, {3, 1, -2}, {0, 0, 0}, {1.0f, 0, 0}},
      {"three axes each, uneven scale", {0.3f, 0.2f, 0.1f}, {1, 2, 3}, {5, -3, 7}, {-1, 4, 2}, {0.5f, -1.2f, 2.0f}},
      {"own turn locked, group z", {0, kQuarterTurn, 0}, {1, 1, 1}, {1, 2, 3}, {0, 0, 0}, {0, 0, 0.3f}},
      {"locked the other way", {0.2f, -kQuarterTurn, 0.5f}, {2, 1, 1}, {1, 2, 3}, {4, 0, 0}, {0, 0, 0.3f}},
      {"group turn ends locked", {0.4f, 0.9f, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {0, kQuarterTurn - 0.9f, 0}},
      {"a typed angle keeps its range", {5.0f, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0.001f}},
      {"a large group turn", {0.1f, 0.2f, 0.3f}, {1, 1, 1}, {10, 0, 0}, {0, 0, 0}, {2.0f, 0, 2.0f}},
  };
  for (const Fold& f : folds) {
    SCOPED_TRACE(f.what);
    Posable object;
    // No centre offset and group entry −1, so only the rotation, position, scale and group turn
    // shape the matrix.
    object.Place(f.rotation, f.position, f.scale, Vector3(0, 0, 0), -1);
    object.SetPivot(f.centre);
    object.SetGroupRotation(f.groupRotation.x, f.groupRotation.y, f.groupRotation.z);
    const Matrix drawn = object.Pose();
    object.BakeGroupTransform();
    const Matrix folded = object.Pose();
    for (int r = 0; r < 4; ++r) {
      // Only the first three columns of each row are compared.
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(folded.m[r][c], drawn.m[r][c], 2e-5) << r << ", " << c;
    }
    EXPECT_EQ(object.GetScale().y, f.scale.y);
    EXPECT_EQ(object.GetGroupRotation().x, 0.0f);
    EXPECT_EQ(object.GetPivot().x, 0.0f);
    // Each angle stays within a half turn of the two turns' sum.
    const Vector3 sum = f.rotation + f.groupRotation;
    // The bound allows π plus a small rounding slack; for example, the typed angle 5.0 must not be
    // wrapped further than π from its sum.
    EXPECT_LE(std::abs(object.GetRotation().x - sum.x), M_PI + 1e-5);
    EXPECT_LE(std::abs(object.GetRotation().z - sum.z), M_PI + 1e-5);
  }
}

// Worked case: position (2, 0, 0) turned a quarter about y around the origin lands at (0, 0, −2),
// and the two y turns add to 0.25 + π/2 with x and z left at zero.
TEST(BaseObject, BakeGroupTransformOfTurnsAboutOneAxisAddsTheAngles) {
  Posable object;
  object.Place(Vector3(0, 0.25f, 0), Vector3(2, 0, 0), Vector3(1, 1, 1), Vector3(0, 0, 0), -1);
  object.SetPivot(Vector3(0, 0, 0));  // group centre at the origin
  object.SetGroupRotation(0, kQuarterTurn, 0);
  object.BakeGroupTransform();
  EXPECT_NEAR(object.GetPosition().x, 0, 1e-6);
  EXPECT_NEAR(object.GetPosition().z, -2, 1e-6);
  EXPECT_NEAR(object.GetRotation().x, 0, 1e-6);
  EXPECT_NEAR(object.GetRotation().y, 0.25 + M_PI / 2, 1e-6);
  EXPECT_NEAR(object.GetRotation().z, 0, 1e-6);
}

// Without a pending group turn the pose is kept bit for bit, whatever the pivot, so that a
// scene without group turns saves again byte for byte.
TEST(BaseObject, BakeGroupTransformWithoutAGroupTurnKeepsThePose) {
  // Exact comparisons, including awkward values such as 1e-30 and 1e7, show that baking with no
  // group turn writes nothing back.
  Posable object;
  object.Place(Vector3(7.25f, -0.1f, 1e-30f), Vector3(0.1f, 1e7f, -3.3f), Vector3(1, 2, 3), Vector3(0, 0, 0), -1);
  object.SetPivot(Vector3(0.7f, -5.1f, 9.9f));
  object.BakeGroupTransform();
  const Vector3 rotation = object.GetRotation(), position = object.GetPosition();
  EXPECT_EQ(rotation.x, 7.25f);
  EXPECT_EQ(rotation.y, -0.1f);
  EXPECT_EQ(rotation.z, 1e-30f);
  EXPECT_EQ(position.x, 0.1f);
  EXPECT_EQ(position.y, 1e7f);
  EXPECT_EQ(position.z, -3.3f);
}

// AddObject hands out entry 3, which RegisterWithGroupManager stores as the group entry; SwapIn
// reports the object through SetNodeObject; the object's destruction at the end of the block frees
// entry 3.
TEST(BaseObject, GroupTableCallsGoThroughTheHooks) {
  struct Table : SceneHooks {
    std::list<int> freed;
    BaseObject* linked = nullptr;
    int AddObject(BaseObject* object) override { return 3; }
    void FreeNode(int entry) override { freed.push_back(entry); }
    void SetNodeObject(int entry, BaseObject* object) override { linked = object; }
  } table;
  SceneHooks::Install(&table);
  {
    BaseObject object;
    object.RegisterWithGroupManager();
    EXPECT_EQ(object.GetGroupEntry(), 3);
    object.SwapIn();
    EXPECT_EQ(table.linked, &object);
  }
  // Uninstalled only after the object's destructor has run, so FreeNode has already been recorded.
  SceneHooks::Install(nullptr);
  EXPECT_EQ(table.freed, std::list<int>{3});
}

}  // namespace
