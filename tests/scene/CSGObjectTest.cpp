/*
 * CSGObject is exercised here through its type-4 scene record, the placement of its polygons, ray
 * picking and the selection that picking and texturing share, and the faces it hands to the
 * compiler. Records are built field by field with RecordWriter. Load is given a RecordReader that
 * starts past the six-byte head, while Save writes the head too, so a saved record can be compared
 * byte for byte with the built one. Geometric tests build brushes with BrushOf, whose SetPosition
 * call moves the world polygons to the brush's place.
 */
#include "scene/CSGObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "scene/BspFace.h"
#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"
#include "tests/scene/BrushShapes.h"
#include "tests/support/MessageBoxRecorder.h"

namespace {

struct StoredVertex {
  float x, y, z;
  uint32_t diffuse;
  float u, v;
};
// vertexCount is written as given and apart from the vertex list, so a test can make the claimed
// count disagree with the vertices actually stored, which misaligns every field after it.
struct StoredPolygon {
  int32_t vertexCount;
  Vector3 normal;
  int32_t texture, lightmap, brushId;
  std::vector<StoredVertex> vertices;
};

// A type-4 record as the scene file holds it.
std::string BrushRecord(const std::vector<StoredPolygon>& polygons, int32_t polygonCount, int32_t localCount,
                        const char* name = "Brush") {
  RecordWriter out;
  // BeginRecord writes a six-byte head, which LoadRecord and the damaged-record offsets skip;
  // start goes back to EndRecord once the body is written.
  const size_t start = out.BeginRecord(4);
  out.CString(name);
  out.Vec3(Vector3(0, 0, 0));   // rotation
  out.Vec3(Vector3(1, 2, 3));   // position
  out.Vec3(Vector3(1, 1, 1));   // scale
  out.Vec3(Vector3(0, 0, 0));   // centre offset
  // The damaged-record test calls this the entry: six head bytes, six for "Brush" with its NUL and
  // 48 for four vectors put it at offset 60, with the indexed and scene-object flags at 62 and 64.
  out.U16(6);
  out.U16(1);
  out.U16(1);
  out.I32(2);  // transparent
  out.I32(1);  // committed
  // Load refuses a record whose local count differs from this count, and one whose count is
  // negative or larger than the bytes could hold.
  out.I32(polygonCount);
  out.I32(localCount);
  // Six zero floats between the counts and the polygons, which the round trip expects back
  // unchanged.
  for (int i = 0; i < 6; ++i) out.F32(0);
  for (const StoredPolygon& p : polygons) {
    out.I32(p.vertexCount);
    out.Vec3(p.normal);
    out.I32(p.texture);
    out.I32(p.lightmap);
    out.I32(p.brushId);
    for (const StoredVertex& v : p.vertices) {
      out.Vec3(Vector3(v.x, v.y, v.z));
      out.U32(v.diffuse);
      out.F32(v.u);
      out.F32(v.v);
    }
  }
  out.EndRecord(start);
  return out.Bytes();
}

// A triangle in z = 0 and a quad in x = 1, together centred on the origin.
std::vector<StoredPolygon> TriangleAndQuad() {
  // The triangle carries texture 3, lightmap 5 and brush id 41, the quad lightmap -1 and brush id
  // 7; each vertex has its own diffuse value, so a reordered vertex changes the saved bytes.
  return {
      {3, Vector3(0, 0, 1), 3, 5, 41,
       {{-1, -1, 0, 0xFF102030, 0, 0}, {1, -1, 0, 0xFF102031, 1, 0}, {0, 1, 0, 0xFF102032, 0.5f, 1}}},
      {4, Vector3(1, 0, 0), 0, -1, 7,
       {{1, -1, -1, 0x7F000001, 0, 0}, {1, 1, -1, 0x7F000002, 1, 0}, {1, 1, 1, 0x7F000003, 1, 1},
        {1, -1, 1, 0x7F000004, 0, 1}}},
  };
}

bool LoadRecord(CSGObject& brush, const std::string& record) {
  // Load reads the body only, so the six-byte head is skipped here.
  RecordReader in(record.data() + 6, record.size() - 6);
  return brush.Load(in);
}

std::string SaveRecord(CSGObject& brush) {
  RecordWriter out;
  brush.Save(out);
  return out.Bytes();
}

// Two polygons with matching counts load and save back to the same bytes; the id counter ends at
// 42 or more, above the largest id read, 41, and the triangle's corner (0, 1, 0) ends at y = 3.
TEST(CSGObject, RecordRoundTripsByteForByte) {
  const std::string record = BrushRecord(TriangleAndQuad(), 2, 2);
  CSGObject brush;
  ASSERT_TRUE(LoadRecord(brush, record));
  EXPECT_EQ(SaveRecord(brush), record);
  EXPECT_GE(CSGObject::nextBrushId, 42);
  EXPECT_TRUE(brush.IsConstructed());
  EXPECT_EQ(brush.GetRenderMode(), CSGObject::kTransparent);

  // The local copies know their vertex count, texture and brush id; uv1 is zero.
  const BrushData& data = brush.Brush();
  ASSERT_EQ(data.localPolygons.size(), 2u);
  EXPECT_EQ(data.localPolygons[0].VertexCount(), 3);
  EXPECT_EQ(data.localPolygons[0].textureId, 3);
  EXPECT_EQ(data.localPolygons[1].brushId, 7);
  EXPECT_EQ(data.worldPolygons[0].lightmapIndex, 5);
  EXPECT_EQ(data.worldPolygons[0].vertices[2].uv1[0], 0.0f);
  EXPECT_EQ(data.worldPolygons[0].Position(2).y, 3.0f);  // moved to (1, 2, 3)

  BaseObject* copy = nullptr;
  // With a null target Clone makes a new object, which the unique_ptr frees when the test ends.
  brush.Clone(&copy, false);
  std::unique_ptr<BaseObject> owned(copy);
  EXPECT_EQ(SaveRecord(*static_cast<CSGObject*>(copy)), record);
}

// Load still succeeds with counts of 4: the polygons of 2 and 0 vertices are read past and
// dropped, leaving the triangle and the quad.
TEST(CSGObject, PolygonsOfFewerThanThreeVerticesAreDropped) {
  auto polygons = TriangleAndQuad();
  polygons.push_back({2, Vector3(0, 0, 1), 0, -1, 1, {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}}});
  polygons.push_back({0, Vector3(0, 0, 1), 0, -1, 1, {}});
  CSGObject brush;
  ASSERT_TRUE(LoadRecord(brush, BrushRecord(polygons, 4, 4)));
  EXPECT_EQ(brush.PolygonCount(), 2);
}

// Every damaged record must fail to load, leave the brush without polygons and show exactly one
// message box with the text checked below.
TEST(CSGObject, DamagedRecordsAreRefused) {
  testing_support::MessageBoxRecorder boxes;
  const auto good = TriangleAndQuad();
  // Only the claimed count of one polygon changes while its stored vertices stay, so the reader
  // drifts off the field boundaries.
  auto claims = [&](int polygon, int32_t vertexCount) {
    auto p = good;
    p[polygon].vertexCount = vertexCount;
    return BrushRecord(p, 2, 2);
  };
  std::string noNul = BrushRecord(good, 2, 2);
  noNul.resize(6 + 5);  // the name without its NUL, and nothing after it
  std::string trailing = BrushRecord(good, 2, 2) + "xx";
  const std::string full = BrushRecord(good, 2, 2);
  // The indexed and scene-object flags follow the head, "Brush\0", four vectors and the entry.
  auto flagCleared = [&](size_t offset) {
    std::string record = full;
    record[offset] = record[offset + 1] = 0;
    return record;
  };
  struct Case {
    const char* what;
    std::string record;
  } cases[] = {
      {"truncated in the body", full.substr(0, 40)},
      {"truncated in a polygon", full.substr(0, full.size() - 30)},
      {"truncated by one byte", full.substr(0, full.size() - 1)},
      {"V of 0 with three vertices stored", claims(0, 0)},
      {"V of 2 with three vertices stored", claims(0, 2)},
      {"V of 65535", claims(1, 65535)},
      {"P of 2^30", BrushRecord(good, 1 << 30, 1 << 30)},
      {"P negative", BrushRecord(good, -1, -1)},
      {"local count differs", BrushRecord(good, 2, 3)},
      {"a name with no NUL", noNul},
      {"bytes after the last polygon", trailing},
      {"not indexed", flagCleared(6 + 6 + 48 + 2)},
      {"not a scene object", flagCleared(6 + 6 + 48 + 4)},
  };
  // A fresh brush and a cleared recorder per case keep one case's boxes or polygons out of the
  // next; the flag offsets are 6 + 6 + 48 plus 2 and 4.
  for (const Case& c : cases) {
    boxes.clear();
    CSGObject brush;
    EXPECT_FALSE(LoadRecord(brush, c.record)) << c.what;
    EXPECT_EQ(brush.PolygonCount(), 0) << c.what;
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"A damaged brush record was skipped"}) << c.what;
  }
}

// A brush holding the given polygons in its own frame, placed at `position`.
std::unique_ptr<CSGObject> BrushOf(const std::vector<BrushPolygon>& polygons, const Vector3& position) {
  // Both lists start as the same polygons in the brush's own frame; SetPosition then moves the
  // world ones, as the transform test shows with x = 1 becoming 11.
  auto brush = std::make_unique<CSGObject>();
  brush->Brush().localPolygons = polygons;
  brush->Brush().worldPolygons = polygons;
  brush->SetPosition(position, false);
  return brush;
}

// The box spans x 0..2, so Recentre puts its centre, x = 1, into the centre offset and adds it to
// the position, 5 + 1 = 6; after UpdateTransform the world vertex is back where it was.
TEST(CSGObject, RecentreMovesPositionAndCentreOffsetNotTheWorld) {
  auto brush = BrushOf(shapes::Box(Vector3(0, -1, -1), Vector3(2, 1, 1)), Vector3(5, 0, 0));
  const Vector3 before = brush->Brush().worldPolygons[0].Position(0);
  brush->Recentre();
  EXPECT_EQ(brush->GetCentreOffset().x, 1.0f);
  EXPECT_EQ(brush->GetPosition().x, 6.0f);
  brush->UpdateTransform();
  EXPECT_TRUE(brush->Brush().worldPolygons[0].Position(0).IsEqual(before));
}

// A 2x2x2 box at (10, 0, 0): its corner x = 1 goes to 11 and the farthest corner lies sqrt(3) from
// the centre; scale 2 doubles that to sqrt(12) and puts the box's max x at 10 + 2 = 12.
TEST(CSGObject, TransformMovesTheWorldPolygonsAndTheSphereReachesTheFarthestVertex) {
  auto brush = BrushOf(shapes::Box(Vector3(-1, -1, -1), Vector3(1, 1, 1)), Vector3(10, 0, 0));
  EXPECT_EQ(brush->Brush().worldPolygons[0].Position(0).x, 11.0f);
  EXPECT_EQ(brush->GetSphere()->GetCentre().x, 10.0f);
  EXPECT_NEAR(brush->GetSphere()->GetRadius(), std::sqrt(3.0), 1e-6);
  brush->SetScale(Vector3(2, 2, 2), false);
  EXPECT_NEAR(brush->GetSphere()->GetRadius(), std::sqrt(12.0), 1e-5);
  EXPECT_EQ(brush->GetAABB()->GetMax().x, 12.0f);
  // A world normal stays an L1-normalised plane normal.
  const Vector3 n = brush->Brush().worldPolygons[0].normal;
  EXPECT_FLOAT_EQ(std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z), 1.0f);
}

// With no polygons the box collapses onto the position, and a ray through that point still hits
// nothing.
TEST(CSGObject, ABrushWithoutPolygonsCanBePlaced) {
  CSGObject brush;
  brush.SetPosition(Vector3(1, 2, 3), false);
  EXPECT_EQ(brush.GetAABB()->GetMin().y, 2.0f);
  EXPECT_EQ(brush.GetAABB()->GetMax().z, 3.0f);
  Vector3 hit;
  EXPECT_FALSE(brush.IntersectRay(Vector3(1, 2, 0), Vector3(0, 0, 1), &hit));
}

// The first three corners alone would give no normal, yet the world normal is +z; with scale zero
// every corner coincides and the normal's x and z come out exactly 0, not NaN.
TEST(CSGObject, DegeneratePolygonsGetAFiniteNormal) {
  // The first three corners lie on one line; the fourth gives the plane.
  BrushPolygon polygon = shapes::Polygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}}, Vector3(0, 0, 1));
  auto brush = BrushOf({polygon}, Vector3(0, 0, 0));
  EXPECT_FLOAT_EQ(brush->Brush().worldPolygons[0].normal.z, 1.0f);
  brush->SetScale(Vector3(0, 0, 0), false);
  const Vector3 n = brush->Brush().worldPolygons[0].normal;
  EXPECT_EQ(n.x, 0.0f);
  EXPECT_EQ(n.z, 0.0f);
}

// Two squares crossing the z axis: the far one (z = 5) first, the near one (z = 2) second.
std::unique_ptr<CSGObject> TwoSquares() {
  auto square = [](float z) {
    return shapes::Polygon({{-1, -1, z}, {1, -1, z}, {1, 1, z}, {-1, 1, z}}, Vector3(0, 0, -1));
  };
  return BrushOf({square(5), square(2)}, Vector3(0, 0, 0));
}

// The ray from z = -10 crosses both squares: unmarked, the test stops at the first polygon in
// order; marked, it keeps the nearest, and a marked test clears the mark.
TEST(CSGObject, PickingWithAndWithoutTheMark) {
  auto brush = TwoSquares();
  const Vector3 origin(0.2f, 0.3f, -10), along(0, 0, 1);  // dir.x is 0
  Vector3 hit;
  ASSERT_TRUE(brush->IntersectRay(origin, along, &hit));
  EXPECT_FLOAT_EQ(hit.z, 5.0f);  // the first in polygon order
  brush->SetPickMark();
  ASSERT_TRUE(brush->IntersectRay(origin, along, &hit));
  EXPECT_FLOAT_EQ(hit.z, 2.0f);  // the nearest
  EXPECT_FALSE(brush->HasPickMark());
  // The polygon chosen becomes the selected one only for a selected brush that adopts it.
  EXPECT_EQ(brush->GetSelectedPolygon(), -1);
  brush->AdoptPick();
  EXPECT_EQ(brush->GetSelectedPolygon(), -1);
  brush->Select(false);
  brush->AdoptPick();
  EXPECT_EQ(brush->GetSelectedPolygon(), 1);
  // An unmarked test chooses nothing.
  ASSERT_TRUE(brush->IntersectRay(Vector3(0.2f, 0.3f, -20), along, &hit));
  brush->AdoptPick();
  EXPECT_EQ(brush->GetSelectedPolygon(), 1);

  // With the mark, hits behind the origin do not count: nothing is chosen.
  brush->SetPickMark();
  // From z = 10 along +z both squares lie behind the origin, so the marked test fails, the chosen
  // polygon becomes none, and AdoptPick passes that on as -1.
  EXPECT_FALSE(brush->IntersectRay(Vector3(0.2f, 0.3f, 10), along, &hit));
  brush->AdoptPick();
  EXPECT_EQ(brush->GetSelectedPolygon(), -1);
  // Deselecting drops the mark.
  brush->SelectPolygon(1, 0);
  brush->Deselect(false);
  EXPECT_EQ(brush->GetSelectedPolygon(), -1);

  // Hidden polygons are never hit; a second toggle shows them again.
  for (BrushPolygon& p : brush->Brush().worldPolygons) p.textureId = 3;
  brush->ToggleRendering();
  EXPECT_FALSE(brush->IntersectRay(origin, along, &hit));
  brush->ToggleRendering();
  EXPECT_TRUE(brush->IntersectRay(origin, along, &hit));
}

// A ray straight down from y = 10 has dir.x and dir.z zero; marked, it keeps the floor at y = 3
// over the one at y = 0, which a selected brush adopts as polygon 1.
TEST(CSGObject, AStraightDownRayPicksWithTheMark) {
  auto floor = [](float y) {
    return shapes::Polygon({{-1, y, -1}, {1, y, -1}, {1, y, 1}, {-1, y, 1}}, Vector3(0, 1, 0));
  };
  auto brush = BrushOf({floor(0), floor(3)}, Vector3(0, 0, 0));
  Vector3 hit;
  brush->SetPickMark();
  ASSERT_TRUE(brush->IntersectRay(Vector3(0.3f, 10, 0.1f), Vector3(0, -1, 0), &hit));
  EXPECT_FLOAT_EQ(hit.y, 3.0f);
  brush->Select(false);
  brush->AdoptPick();
  EXPECT_EQ(brush->GetSelectedPolygon(), 1);
}

TEST(CSGObject, ASelectedPolygonBeyondTheCountMeansNone) {
  auto brush = TwoSquares();
  // With two polygons, index 2 is out of range and reads back as -1, so SetTexture then changes no
  // polygon.
  brush->SelectPolygon(2, 0);
  EXPECT_EQ(brush->GetSelectedPolygon(), -1);
  brush->SetTexture(4);
  for (const BrushPolygon& p : brush->Brush().worldPolygons) EXPECT_EQ(p.textureId, 0);
  brush->SelectPolygon(1, 0);
  // SetTexture on polygon 1 writes the texture into both the world and the local copy, gives its
  // vertex 0 the diffuse 0x77ffffff and leaves polygon 0 alone.
  brush->SetTexture(4);
  EXPECT_EQ(brush->Brush().worldPolygons[1].textureId, 4);
  EXPECT_EQ(brush->Brush().localPolygons[1].textureId, 4);
  EXPECT_EQ(brush->Brush().worldPolygons[1].vertices[0].diffuse, 0x77ffffffu);
  EXPECT_EQ(brush->Brush().worldPolygons[0].textureId, 0);
  // Replacing the polygons forgets the selection.
  BaseObject* target = brush.get();
  // Cloning into an existing brush replaces its polygons; the source from TwoSquares is destroyed
  // at the end of the statement.
  TwoSquares()->Clone(&target, false);
  EXPECT_EQ(brush->GetSelectedPolygon(), -1);
}

// Polygons 0-2 carry brush id 10 and 3-5 id 11; with polygon 4 selected, kConstructBrush textures
// the three sharing id 11 and kTotalBrush all six.
TEST(CSGObject, SelectionModesChooseThePolygonsToTexture) {
  auto brush = BrushOf(shapes::Box(Vector3(-1, -1, -1), Vector3(1, 1, 1)), Vector3(0, 0, 0));
  for (int i = 0; i < 6; ++i) brush->Brush().worldPolygons[i].brushId = i < 3 ? 10 : 11;
  brush->SelectPolygon(4, 0);
  brush->SetSelectionMode(CSGObject::kConstructBrush);
  brush->SetTexture(2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(brush->Brush().worldPolygons[i].textureId, i < 3 ? 0 : 2) << i;
  brush->SetSelectionMode(CSGObject::kTotalBrush);
  brush->SetTexture(5);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(brush->Brush().worldPolygons[i].textureId, 5) << i;
}

// After ResetPolygonCursor each NextCompilerFace call yields the next world polygon, the hidden
// one included, and a third call reports none; the face's uv1 is 0 although the polygon's is 0.5.
TEST(CSGObject, CompilerFacesCopyTheWorldPolygons) {
  auto brush = TwoSquares();
  brush->Brush().worldPolygons[1].textureId = -3;  // hidden
  brush->Brush().worldPolygons[1].vertices[0].uv1[0] = 0.5f;
  brush->ResetPolygonCursor();
  BspFace faces[2];
  ASSERT_TRUE(brush->NextCompilerFace(&faces[0]));
  ASSERT_TRUE(brush->NextCompilerFace(&faces[1]));
  BspFace extra;
  EXPECT_FALSE(brush->NextCompilerFace(&extra));
  EXPECT_EQ(faces[1].vertexCount, 4);
  EXPECT_EQ(faces[1].texture, 65533);  // the low 16 bits of -3
  EXPECT_FLOAT_EQ(faces[1].vertices[2].position[2], 2.0f);
  EXPECT_EQ(faces[1].vertices[0].uv1[0], 0.0f);
  EXPECT_FLOAT_EQ(faces[0].normal[2], -1.0f);
  // The caller owns each face's vertex array and frees it with delete[].
  for (BspFace& f : faces) delete[] f.vertices;
}

}  // namespace
