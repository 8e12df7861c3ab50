/*
 * Tests CSGObject::LoadBrush, which builds a convex brush from a text .j model written by the test
 * itself. Cube, Prism and Cylinder make triangle meshes, MeshText prints one mesh block, and
 * WriteModel writes the header and every mesh through sys::HostPath. ExpectClosedConvex checks the
 * polygon count, closure, convexity and winding of the world polygons. MessageBoxRecorder collects
 * message box texts: an empty list means a clean load, and the failure tests match exact texts
 * with a polygon count of 0.
 */
#include "scene/BrushBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sys/Paths.h"
#include "scene/CSGObject.h"
#include "tests/scene/BrushShapes.h"
#include "tests/support/MessageBoxRecorder.h"

namespace {

// Triangles index into positions; uv, when present, has one pair per position.
struct Mesh {
  std::vector<Vector3> positions;
  std::vector<std::array<int, 3>> triangles;
  std::vector<std::pair<float, float>> uv;  // empty: no texture coordinates
};

// Prints "name { Geometry { count ; x , y , z ; … count ; i , j , k ; … }", then, only when uv is
// not empty, a TextureInfo block with a "0 0" line, one "u , v ;" per vertex and the texture name,
// then the closing brace.
std::string MeshText(const Mesh& mesh, const char* name) {
  std::ostringstream text;
  text << name << " {\nGeometry {\n" << mesh.positions.size() << " ;\n";
  for (const Vector3& p : mesh.positions) text << p.x << " , " << p.y << " , " << p.z << " ;\n";
  text << mesh.triangles.size() << " ;\n";
  for (const auto& t : mesh.triangles) text << t[0] << " , " << t[1] << " , " << t[2] << " ;\n";
  text << "}\n";
  if (!mesh.uv.empty()) {
    text << "TextureInfo {\n0 0\n";
    for (const auto& [u, v] : mesh.uv) text << u << " , " << v << " ;\n";
    text << "TextureName Bricks.bmp }\n";
  }
  text << "}\n";
  return text.str();
}

// Writes a text-form .j file into the drives root and returns its Windows path.
std::string WriteModel(const std::string& name, const std::vector<Mesh>& meshes) {
  // A Windows-style path under c:\brushtests; HostPath maps it to the host file system, and the
  // folder is created before writing.
  const std::string path = "c:\\brushtests\\" + name + ".j";
  const std::filesystem::path host = sys::HostPath(path);
  std::filesystem::create_directories(host.parent_path());
  std::ofstream file(host, std::ios::binary);
  file << "Tindercap 0.01\n";
  // Meshes are named Mesh0, Mesh1, … in order after the header line.
  for (size_t m = 0; m < meshes.size(); ++m) file << MeshText(meshes[m], ("Mesh" + std::to_string(m)).c_str());
  return path;
}

// The 12 triangles of a cube, wound outward; with shared corners (8 vertices) or with three
// vertices of its own for every triangle (36).
Mesh Cube(bool shared) {
  // Corner k has x from bit 0, y from bit 1 turned, and z −1 for 0–3 or +1 for 4–7; each quad is
  // listed outward and split into (q0, q1, q2) and (q0, q2, q3).
  const Vector3 c[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                        {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
  Mesh mesh;
  if (shared) mesh.positions.assign(c, c + 8);
  for (const auto& q : quads) {
    for (const auto& t : {std::array<int, 3>{q[0], q[1], q[2]}, std::array<int, 3>{q[0], q[2], q[3]}}) {
      if (shared) {
        mesh.triangles.push_back(t);
        continue;
      }
      // Index of the first of the three vertices about to be added; the uv maps x and y from −1..1
      // onto 0..1.
      const int base = static_cast<int>(mesh.positions.size());
      for (int k : t) {
        mesh.positions.push_back(c[k]);
        mesh.uv.push_back({c[k].x * 0.5f + 0.5f, c[k].y * 0.5f + 0.5f});
      }
      mesh.triangles.push_back({base, base + 1, base + 2});
    }
  }
  return mesh;
}

// A prism over a convex outline in the xy plane, from z = 0 to z = height; the caps are fans.
Mesh Prism(const std::vector<std::pair<float, float>>& outline, float height) {
  // Positions 0..n−1 are the outline at z 0 and n..2n−1 at the top. The bottom fan (0, i+1, i) is
  // wound against the outline to face −z, and each side edge i→j gives two outward triangles; an
  // outline of fewer than three corners gets no caps.
  Mesh mesh;
  const int n = static_cast<int>(outline.size());
  for (float z : {0.0f, height})
    for (const auto& [x, y] : outline) mesh.positions.push_back(Vector3(x, y, z));
  for (int i = 1; i + 1 < n; ++i) {
    mesh.triangles.push_back({0, i + 1, i});
    mesh.triangles.push_back({n, n + i, n + i + 1});
  }
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    mesh.triangles.push_back({i, j, n + j});
    mesh.triangles.push_back({i, n + j, n + i});
  }
  return mesh;
}

// Sixteen sides of radius 3 and height 2 must merge into 16 side quads plus 2 caps, the 18
// polygons expected below.
Mesh Cylinder(int sides) {
  std::vector<std::pair<float, float>> outline;
  for (int i = 0; i < sides; ++i) {
    const double a = 2 * M_PI * i / sides;
    outline.push_back({static_cast<float>(3 * std::cos(a)), static_cast<float>(3 * std::sin(a))});
  }
  return Prism(outline, 2);
}

// A closed convex brush: every polygon is a convex outline of at least three corners wound
// like its normal, the area vectors sum to zero, and every vertex lies behind or on every
// polygon's plane.
void ExpectClosedConvex(const CSGObject& brush, int polygons) {
  // Fails when the count differs, the area vectors do not cancel within 1e-3, any corner turns
  // against the normal, or any vertex lies more than 1e-4 in front of any polygon's plane.
  const BrushData& data = brush.Brush();
  ASSERT_EQ(data.PolygonCount(), polygons);
  const Vector3 sum = shapes::AreaSum(data.worldPolygons);
  EXPECT_NEAR(sum.x, 0, 1e-3);
  EXPECT_NEAR(sum.y, 0, 1e-3);
  EXPECT_NEAR(sum.z, 0, 1e-3);
  for (const BrushPolygon& p : data.worldPolygons) {
    ASSERT_GE(p.VertexCount(), 3);
    // Every corner turns the same way as the normal: the outline is convex and never crosses.
    const int n = p.VertexCount();
    for (int k = 0; k < n; ++k) {
      const Vector3 a = p.Position(k), b = p.Position((k + 1) % n), c = p.Position((k + 2) % n);
      // The strict test also rejects three corners in a line, so a merged polygon must not keep
      // points in the middle of an edge.
      EXPECT_GT(Dot((b - a).Cross(c - b), p.normal), 0);
    }
    for (const BrushPolygon& q : data.worldPolygons)
      for (int k = 0; k < q.VertexCount(); ++k) EXPECT_LE(Dot(q.Position(k) - p.Position(0), p.normal), 1e-4);
  }
}

// Both cube forms must give six quads tagged with the brush id read before loading, with the
// counter then one higher. Each world polygon has texture 0, lightmap −1, alpha 0x7F and one
// colour for all its vertices. Shared cubes carry no uv, so u is 0.
TEST(BrushBuilder, CubesGiveSixQuadsCentredOnTheirOwnOrigin) {
  for (bool shared : {true, false}) {
    testing_support::MessageBoxRecorder boxes;
    CSGObject brush;
    const int firstId = CSGObject::nextBrushId;
    brush.LoadBrush(WriteModel(shared ? "shared" : "unshared", {Cube(shared)}).c_str());
    EXPECT_TRUE(boxes.texts().empty());
    ExpectClosedConvex(brush, 6);
    Vector3 low(1e9, 1e9, 1e9), high(-1e9, -1e9, -1e9);
    for (const BrushPolygon& p : brush.Brush().localPolygons) {
      EXPECT_EQ(p.VertexCount(), 4);
      EXPECT_EQ(p.brushId, firstId);
      for (int k = 0; k < 4; ++k) {
        const Vector3 v = p.Position(k);
        low = Vector3(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
        high = Vector3(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
      }
    }
    // The local corners span symmetric bounds about the origin.
    EXPECT_TRUE((low + high).IsEqual(Vector3(0, 0, 0)));
    for (const BrushPolygon& p : brush.Brush().worldPolygons) {
      EXPECT_EQ(p.textureId, 0);
      EXPECT_EQ(p.lightmapIndex, -1);
      EXPECT_EQ(p.vertices[0].diffuse >> 24, 0x7Fu);
      for (const BspVertex& v : p.vertices) EXPECT_EQ(v.diffuse, p.vertices[0].diffuse);
      for (const BspVertex& v : p.vertices) EXPECT_TRUE(shared ? v.uv0[0] == 0 : v.uv0[0] >= 0);
    }
    EXPECT_EQ(CSGObject::nextBrushId, firstId + 1);
  }
}

// The rhombus is only 0.1 thick at its widest, yet it must still give 4 sides plus 2 caps; the
// triangular wedge gives 3 plus 2.
TEST(BrushBuilder, ShapesGiveClosedConvexBrushes) {
  struct Case {
    const char* name;
    Mesh mesh;
    int polygons;
  } cases[] = {
      {"cylinder16", Cylinder(16), 18},
      {"rhombus", Prism({{0, 0}, {10, -0.05f}, {20, 0}, {10, 0.05f}}, 1), 6},
      {"wedge", Prism({{0, 0}, {4, 0}, {0, 3}}, 2), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::MessageBoxRecorder boxes;
    CSGObject brush;
    brush.LoadBrush(WriteModel(c.name, {c.mesh}).c_str());
    EXPECT_TRUE(boxes.texts().empty());
    ExpectClosedConvex(brush, c.polygons);
  }
}

// Only the six-sided cylinder (6 sides + 2 caps = 8) is built; the shifted cube is ignored after
// one message with exactly this text.
TEST(BrushBuilder, OnlyTheFirstOfTwoMeshesIsUsed) {
  testing_support::MessageBoxRecorder boxes;
  CSGObject brush;
  Mesh far = Cube(true);
  for (Vector3& p : far.positions) p = p + Vector3(10, 0, 0);
  brush.LoadBrush(WriteModel("two", {Cylinder(6), far}).c_str());
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"More then one object in file, only looking at first one"});
  ExpectClosedConvex(brush, 8);
}

// The triangle (0, 0, 1) repeats a vertex and has no area, so the cube still yields exactly six
// polygons.
TEST(BrushBuilder, DegenerateTrianglesMakeNoPolygon) {
  Mesh mesh = Cube(true);
  mesh.triangles.push_back({0, 0, 1});
  CSGObject brush;
  brush.LoadBrush(WriteModel("degenerate", {mesh}).c_str());
  ExpectClosedConvex(brush, 6);
}

TEST(BrushBuilder, Failures) {
  Mesh big;
  // A 100-wide grid of 5001 points, one more than the brush accepts, with one valid triangle.
  for (int i = 0; i < 5001; ++i) big.positions.push_back(Vector3(static_cast<float>(i % 100), static_cast<float>(i / 100), 0));
  big.triangles.push_back({0, 1, 100});
  struct Case {
    const char* what;
    std::string path;
    std::vector<std::string> messages;
  } cases[] = {
      {"missing file", "c:\\brushtests\\none.j", {"Error: cannot open file"}},
      {"5001 vertices", WriteModel("big", {big}), {"Too many vertices for one csg brush aborting"}},
  };
  for (const Case& c : cases) {
    testing_support::MessageBoxRecorder boxes;
    CSGObject brush;
    brush.LoadBrush(c.path.c_str());
    EXPECT_EQ(boxes.texts(), c.messages) << c.what;
    EXPECT_EQ(brush.PolygonCount(), 0) << c.what;
  }
  // A file the parser refuses: its own message, then the brush's.
  const std::string path = "c:\\brushtests\\bad.j";
  {
    // The header word differs from the expected "Tindercap".
    std::ofstream file(sys::HostPath(path), std::ios::binary);
    file << "Wrongcap 0.01\n";
  }
  testing_support::MessageBoxRecorder boxes;
  CSGObject brush;
  brush.LoadBrush(path.c_str());
  ASSERT_FALSE(boxes.texts().empty());
  // Only the last text is pinned; the parser's own messages come before it.
  EXPECT_EQ(boxes.texts().back(), "Error parsing file in csg brush");
  EXPECT_EQ(brush.PolygonCount(), 0);
}

}  // namespace
