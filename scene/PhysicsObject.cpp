/*
 * Keeps a collision mesh in local space and derives everything drawn or tested from it and the
 * pose. A mesh arrives through SetCollisionMesh, a .j model file or a saved block; each route
 * fills the local vertices and 16-bit indices, then sizes and colours the world and draw arrays,
 * and UpdateTransform turns the pose into world vertices, draw positions, box and sphere. Panel
 * rows made by ShowProperties feed OnPropertyChanged, which writes a coefficient or a pose
 * component and, for the pose, rebuilds the transform. The simplifier merges coplanar triangle
 * groups into quads and rewelds the result.
 */
#include "scene/PhysicsObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

#include "geometry/Matrix.h"
#include "geometry/Services.h"
#include "geometry/ULinearAlgebra.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GfxConstants.h"
#include "platform/sys/Assert.h"
#include "platform/sys/MessageBox.h"
#include "platform/ui/FileDialog.h"
#include "platform/sys/Rand.h"
#include "scene/ModelObject.h"
#include "scene/PanelRows.h"
#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"
#include "scene/VertexWelder.h"

// Empties only the mesh arrays and counts; pose, coefficients, box and sphere keep their values.
void PhysicsObject::Clear() {
  vertexCount = 0;
  indexCount = 0;
  localVertices.clear();
  worldVertices.clear();
  indices.clear();
  drawVertices.clear();
}

void PhysicsObject::UpdateTransform() {
  Matrix s, rx, ry, rz, move;
  s.Scaling(scale.x, scale.y, scale.z);
  rx.RotationX(rotation.x);
  ry.RotationY(rotation.y);
  rz.RotationZ(rotation.z);
  move.Translation(position.x, position.y, position.z);
  // The matrices are multiplied in the order scale, X, Y and Z rotation, then translation;
  // changing the order changes where the proxy lands.
  const Matrix m = s * rx * ry * rz * move;
  // Fills world vertices, draw vertices and the box from the local vertices through m.
  ColouredMesh::Transform(localVertices, m, worldVertices, drawVertices, box);
  // The sphere sits on the pose position, not on the box centre, with half the box diagonal as
  // radius: a 2 by 2 by 2 box has a diagonal of about 3.46, so the radius is about 1.73.
  bounds.centre = position;
  const Vector3 diagonal = box.GetMax() - box.GetMin();
  bounds.radius = Distance(diagonal, Vector3(0, 0, 0)) / 2;
  bounds.radiusSq = bounds.radius * bounds.radius;
}

uint32_t PhysicsObject::RandomColour() {
  // Each channel scales sys::rand() by 256/32767; a draw of 16384 gives 128.
  const uint32_t r = static_cast<uint32_t>(sys::rand() * 256 / 32767);
  const uint32_t g = static_cast<uint32_t>(sys::rand() * 256 / 32767);
  const uint32_t b = static_cast<uint32_t>(sys::rand() * 256 / 32767);
  // Packs an opaque alpha byte on top, then red, green and blue.
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

void PhysicsObject::WeldAndColour() {
  // Welding rewrites the local vertices and the indices, so the vertex count is taken only
  // afterwards, in ColourVertices.
  VertexWelder::Weld(localVertices, indices.data(), static_cast<int>(indices.size()));
  ColourVertices();
}

void PhysicsObject::ColourVertices() {
  // vertexCount follows the local array; the world vertices stay zero until the next
  // UpdateTransform.
  vertexCount = static_cast<int32_t>(localVertices.size());
  worldVertices.assign(localVertices.size(), Vector3(0, 0, 0));
  drawVertices.assign(localVertices.size(), DrawVertex{0, 0, 0, 0});
  // Only the colour is set here; draw positions come from UpdateTransform.
  for (DrawVertex& v : drawVertices) v.colour = RandomColour();
}

bool PhysicsObject::SetCollisionMesh(const Vector3* vertices, int count, const Vector3* faces, int faceCount) {
  // Cleared first so that every refusal below leaves the proxy empty.
  Clear();
  // A negative face count, or a vertex count beyond what 16-bit indices can address, is refused
  // before anything is copied.
  if (count < 0 || count > kMaxVertices || faceCount < 0) return false;
  localVertices.assign(vertices, vertices + count);
  indices.reserve(static_cast<size_t>(faceCount) * 3);
  for (int k = 0; k < faceCount; ++k) {
    for (float f : {faces[k].x, faces[k].y, faces[k].z}) {
      // The negated test also refuses NaN; with count 4, an index of 3.7 passes and truncates to
      // 3, while 4.0 is refused.
      if (!(f >= 0 && f < static_cast<float>(count))) {
        Clear();
        return false;
      }
      indices.push_back(static_cast<uint16_t>(f));
    }
  }
  // Three indices per accepted face, that is 3 * faceCount.
  indexCount = static_cast<int32_t>(indices.size());
  WeldAndColour();
  return true;
}

bool PhysicsObject::LoadPhysicsModelFile(const char* path) {
  // The loader has shown why a file failed; the proxy's mesh is the hull the simulator reads,
  // so nothing of it changes before the new one is complete.
  if (!model.LoadGeometry(path)) return false;
  // The parsed counts decide the array sizes before CopyMesh writes through the two pointers.
  int totalVerts = 0, totalFaces = 0;
  model.GetCounts(&totalVerts, &totalFaces);
  // An empty model is refused here, before any array of the proxy is touched.
  if (totalVerts <= 0 || totalFaces <= 0) {
    sys::MessageBox(kNoTrianglesMessage);
    return false;
  }
  static_assert(Model::kMaxVertices <= kMaxVertices, "a parsed model fits the 16-bit indices");
  localVertices.assign(static_cast<size_t>(totalVerts), Vector3(0, 0, 0));
  // Indices arrive as short and are widened into the 16-bit unsigned array after the copy.
  std::vector<short> copied(static_cast<size_t>(totalFaces) * 3);
  Vector3* vertexArray = localVertices.data();
  short* indexArray = copied.data();
  // CopyMesh writes into arrays already sized from the counts, so it must not run before they are
  // allocated.
  model.CopyMesh(&vertexArray, &indexArray);
  indices.assign(copied.begin(), copied.end());
  indexCount = static_cast<int32_t>(indices.size());
  WeldAndColour();
  // The vertices are shifted so the centre of their bounding sphere becomes the local origin, and
  // the pose position then places that centre: a model spanning x 10 to 20 with a computed centre
  // of 15 ends up spanning -5 to 5.
  bounds.Reset();
  for (const Vector3& v : localVertices) bounds.AddPoint(v.x, v.y, v.z);
  const Vector3 centre = bounds.Compute();
  for (Vector3& v : localVertices) v = v - centre;
  bounds.centre = position;
  // Rebuilds world and draw vertices, box and sphere from the centred mesh and the current pose.
  UpdateTransform();
  return true;
}

void PhysicsObject::Render() {
  gfx::Device* device = Services::Get().GetDevice();
  // Nothing is drawn while there is no device; the solid pass and the wire frame share the same
  // vertices and indices.
  if (device) ColouredMesh::DrawSolidAndWire(device, drawVertices, indices);
}

bool PhysicsObject::LoadPhysicsModel() {
  ui::FileDialog dialog(true, "j", "c:\\Pelloq\\Dravik\\models\\*.j", ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT);
  // The load runs only when the dialog closes with OK; a cancelled dialog returns false and leaves
  // the mesh as it was.
  return dialog.DoModal() == sys::IDOK && LoadPhysicsModelFile(dialog.GetPathName().c_str());
}

void PhysicsObject::Save(RecordWriter& out) const {
  // The field order here is the block layout Load reads back, so the two must change together.
  out.I32(vertexCount);
  out.I32(indexCount);
  out.Vec3(scale);
  out.Vec3(position);
  out.Vec3(rotation);
  // The five coefficients are narrowed from double to float in the file.
  for (double value : {LDCoeff, ADCoeff, COEF, FRCOEF, Mass}) out.F32(static_cast<float>(value));
  // 12 bytes per vertex and then 2 per index follow, the sizes Load checks against the bytes left.
  for (const Vector3& v : localVertices) out.Vec3(v);
  for (uint16_t index : indices) out.U16(index);
}

bool PhysicsObject::Load(RecordReader& in) {
  // Cleared first so every refusal leaves the proxy empty.
  Clear();
  const int32_t v = in.I32();
  const int32_t i = in.I32();
  scale = in.Vec3();
  position = in.Vec3();
  rotation = in.Vec3();
  for (double* value : {&LDCoeff, &ADCoeff, &COEF, &FRCOEF, &Mass}) *value = in.F32();
  // The counts are checked against the bytes left before anything is sized, so a damaged count
  // cannot cause a large allocation; 100 vertices and 300 indices need 12 * 100 + 2 * 300 = 1800
  // bytes, and the index count must be a multiple of three.
  const bool countsFit = v >= 0 && v <= kMaxVertices && i >= 0 && i % 3 == 0 &&
                         12ull * static_cast<uint64_t>(v) + 2ull * static_cast<uint64_t>(i) <= in.Remaining();
  if (!in.Ok() || !countsFit) {
    // Marks the reader failed so the caller sees the block as broken.
    in.Fail();
    return false;
  }
  localVertices.resize(static_cast<size_t>(v));
  for (Vector3& vertex : localVertices) vertex = in.Vec3();
  indices.resize(static_cast<size_t>(i));
  for (uint16_t& index : indices) {
    index = in.U16();
    // An index past the vertex count fails the reader; the loop goes on, and the single test after
    // it refuses the block.
    if (index >= v) in.Fail();
  }
  if (!in.Ok()) {
    Clear();
    return false;
  }
  // Unlike the file and mesh routes, saved vertices are taken as they are, without welding, and
  // get fresh random colours.
  indexCount = i;
  ColourVertices();
  UpdateTransform();
  return true;
}

// Copies mesh, colours, pose and coefficients; the target's world vertices are zeroed, so it needs
// its own UpdateTransform before they hold positions. Box, sphere, model and panel rows are not
// copied.
void PhysicsObject::CopyTo(PhysicsObject* target) const {
  target->vertexCount = vertexCount;
  target->indexCount = indexCount;
  target->localVertices = localVertices;
  target->worldVertices.assign(localVertices.size(), Vector3(0, 0, 0));
  target->indices = indices;
  target->drawVertices = drawVertices;
  target->scale = scale;
  target->position = position;
  target->rotation = rotation;
  target->LDCoeff = LDCoeff;
  target->ADCoeff = ADCoeff;
  target->COEF = COEF;
  target->FRCOEF = FRCOEF;
  target->Mass = Mass;
}

void PhysicsObject::OnPropertyChanged(int zero, const char* text, int row) {
  // rotationZRow is the last row ShowProperties creates, so -1 means the rows were never made; a
  // null text changes nothing.
  if (rotationZRow == -1 || !text) return;
  // atof gives 0 for text that is not a number.
  const double value = std::atof(text);
  double* coefficient = row == LDCoeffRow   ? &LDCoeff
                        : row == ADCoeffRow ? &ADCoeff
                        : row == COEFRow    ? &COEF
                        : row == FRCOEFRow  ? &FRCOEF
                        : row == massRow    ? &Mass
                                            : nullptr;
  // A coefficient change returns here without rebuilding the transform or resetting the cameras.
  if (coefficient) {
    *coefficient = value;
    return;
  }
  float* component = row == scaleXRow      ? &scale.x
                     : row == scaleYRow    ? &scale.y
                     : row == scaleZRow    ? &scale.z
                     : row == rotationXRow ? &rotation.x
                     : row == rotationYRow ? &rotation.y
                     : row == rotationZRow ? &rotation.z
                                           : nullptr;
  // A row matching none of the stored indices changes nothing.
  if (!component) return;
  *component = static_cast<float>(value);
  // A pose change rebuilds world vertices, box and sphere, then resets the cameras.
  UpdateTransform();
  Services::Get().ResetCameras();
}

// The range limits are truncated to int and the value narrowed to float; the row index, or -1 from
// a full panel, is stored for OnPropertyChanged to match.
void PhysicsObject::AddRow(int32_t* row, const char* caption, float max, float min, int steps, double value) {
  *row = PanelRows::Spin(owner, caption, static_cast<int>(max), static_cast<int>(min), steps, false,
                         static_cast<float>(value));
}

void PhysicsObject::ShowProperties(bool show) {
  // Hiding does nothing here: the row indices keep their last values.
  if (!show) return;
  // The rows are made in this order, ending with Rotation Z, whose index OnPropertyChanged tests
  // to know the rows exist.
  PanelRows::RollOut("Physics Attributes");
  AddRow(&massRow, "Mass", 10000, 0, 1000, Mass);
  AddRow(&LDCoeffRow, "LDCoeff", 100, 0, 100, LDCoeff);
  AddRow(&ADCoeffRow, "ADCoeff", 100, 0, 100, ADCoeff);
  AddRow(&COEFRow, "COEF", 1, 0, 100, COEF);
  AddRow(&FRCOEFRow, "FRCOEF", 1, 0, 100, FRCOEF);
  PanelRows::RollOut("Physics Position");
  AddRow(&scaleXRow, "Scale X", 10, 0, 100, scale.x);
  AddRow(&scaleYRow, "Scale Y", 10, 0, 100, scale.y);
  AddRow(&scaleZRow, "Scale Z", 10, 0, 100, scale.z);
  AddRow(&rotationXRow, "Rotation X", 10, 0, 100, rotation.x);
  AddRow(&rotationYRow, "Rotation Y", 10, 0, 100, rotation.y);
  AddRow(&rotationZRow, "Rotation Z", 10, 0, 100, rotation.z);
}

// ---- simplification, which nothing calls

namespace {

// Limits checked only by SYS_ASSERT: distinct outline points, triangles in one group and corners
// gathered per group.
constexpr int kMaxOutlinePoints = 149;
constexpr size_t kMaxGroup = 40;
constexpr size_t kMaxCorners = 200;

// The two coordinates left when the axis along which the normal is largest is dropped.
std::pair<float, float> Project(const Vector3& p, const Vector3& normal) {
  const float x = std::fabs(normal.x), y = std::fabs(normal.y), z = std::fabs(normal.z);
  // A normal (0, 0, 1) keeps (x, y); a tie such as (1, 1, 0) has no strictly largest z or y and
  // falls through to (y, z).
  if (z > x && z > y) return {p.x, p.y};
  if (y > x && y > z) return {p.x, p.z};
  return {p.y, p.z};
}

// True when every other point lies on one side of the line through points i and j.
bool IsOutlineEdge(const std::vector<std::pair<float, float>>& flat, size_t i, size_t j) {
  const Line2F line =
      ULinearAlgebra::LineThroughPoints(flat[i].first, flat[i].second, flat[j].first, flat[j].second);
  // Points exactly on the line count on neither side, so collinear points do not stop an edge from
  // being an outline edge.
  bool above = false, below = false;
  for (size_t k = 0; k < flat.size(); ++k) {
    if (k == i || k == j) continue;
    const float d = ULinearAlgebra::DistanceToLine(line, flat[k].first, flat[k].second);
    above |= d > 0;
    below |= d < 0;
  }
  return !(above && below);
}

// Greedy chain: the first point stays first, and each step appends the nearest remaining point,
// the earliest one on a tie because the test is strict; the cost grows with the square of the
// count.
std::vector<Vector3> NearestNeighbourOrder(std::vector<Vector3> points) {
  std::vector<Vector3> ordered;
  ordered.push_back(points.front());
  points.erase(points.begin());
  while (!points.empty()) {
    size_t nearest = 0;
    float best = 1e9f;
    for (size_t k = 0; k < points.size(); ++k) {
      const float d = Distance(ordered.back(), points[k]);
      if (d < best) {
        best = d;
        nearest = k;
      }
    }
    ordered.push_back(points[nearest]);
    points.erase(points.begin() + static_cast<long>(nearest));
  }
  return ordered;
}

Vector3 FaceNormal(const Vector3& a, const Vector3& b, const Vector3& c) {
  // The direction of the normal follows the order of the three corners.
  Vector3 n = (b - a).Cross(c - a);
  n.Normalize();
  return n;
}

}  // namespace

std::vector<Vector3> PhysicsObject::BuildPlanarOutline(const Vector3* points, int count, Vector3 normal) {
  std::vector<Vector3> distinct;
  for (int i = 0; i < count; ++i) {
    // Duplicates are found with IsEqual, and the first copy of each point is kept.
    const bool seen = std::any_of(distinct.begin(), distinct.end(), [&](const Vector3& d) { return d.IsEqual(points[i]); });
    if (!seen) distinct.push_back(points[i]);
  }
  SYS_ASSERT(distinct.size() >= 3 && distinct.size() <= kMaxOutlinePoints);
  // Fewer than three distinct points return an empty outline.
  if (distinct.size() < 3) return {};
  std::vector<std::pair<float, float>> flat;
  for (const Vector3& p : distinct) flat.push_back(Project(p, normal));
  std::vector<Vector3> outline;
  // A point joins the outline when some other point gives a line through both with no points on
  // opposite sides; the test is cubic in the point count.
  for (size_t i = 0; i < distinct.size(); ++i) {
    for (size_t j = 0; j < distinct.size(); ++j) {
      if (j != i && IsOutlineEdge(flat, i, j)) {
        outline.push_back(distinct[i]);
        break;
      }
    }
  }
  // Fewer than three outline points are returned as found, without ordering or turning.
  if (outline.size() < 3) return outline;
  outline = NearestNeighbourOrder(outline);
  // The turn of the first three ordered points is compared with the normal; reversing from the
  // second point keeps the first point in place and flips the winding.
  Vector3 turn = (outline[2] - outline[0]).Cross(outline[1] - outline[0]);
  turn.Normalize();
  normal.Normalize();
  if (Dot(turn, normal) < 0) std::reverse(outline.begin() + 1, outline.end());
  return outline;
}

void PhysicsObject::SimplifyMesh(int passes) {
  // The transform is rebuilt once after all passes; zero or negative passes only rebuild it.
  for (int pass = 0; pass < passes; ++pass) SimplifyPass();
  UpdateTransform();
}

void PhysicsObject::SimplifyPass() {
  const size_t triangles = indices.size() / 3;
  if (triangles == 0) return;
  // With 12 indices (4 triangles) and a draw of 16000: 16000 * 12 / 32767 = 5, then / 3 = 1, then
  // % 4 = 1, so the pass starts at triangle 1.
  const size_t start = static_cast<size_t>(sys::rand()) * indices.size() / 32767 / 3 % triangles;
  auto corner = [&](size_t t, int k) { return localVertices[indices[3 * t + static_cast<size_t>(k)]]; };
  // Each undirected edge, keyed smaller index first, lists every triangle that uses it, the
  // visited triangle included.
  std::map<std::pair<uint16_t, uint16_t>, std::vector<size_t>> edges;
  for (size_t t = 0; t < triangles; ++t) {
    for (int k = 0; k < 3; ++k) {
      const uint16_t a = indices[3 * t + static_cast<size_t>(k)], b = indices[3 * t + static_cast<size_t>((k + 1) % 3)];
      edges[{std::min(a, b), std::max(a, b)}].push_back(t);
    }
  }
  std::vector<bool> merged(triangles, false);
  std::vector<Vector3> kept;
  // Triangles are visited once each, wrapping around from the start; a merged triangle is skipped
  // so it lands in one quad at most.
  for (size_t step = 0; step < triangles; ++step) {
    const size_t t = (start + step) % triangles;
    if (merged[t]) continue;
    const Vector3 normal = FaceNormal(corner(t, 0), corner(t, 1), corner(t, 2));
    std::vector<size_t> group = {t};
    // Only triangles sharing an edge with t directly join its group, and only those whose normal
    // IsEqual to t's.
    for (int k = 0; k < 3; ++k) {
      const uint16_t a = indices[3 * t + static_cast<size_t>(k)], b = indices[3 * t + static_cast<size_t>((k + 1) % 3)];
      for (size_t other : edges[{std::min(a, b), std::max(a, b)}]) {
        const bool fresh = std::find(group.begin(), group.end(), other) == group.end();
        if (fresh && !merged[other] && FaceNormal(corner(other, 0), corner(other, 1), corner(other, 2)).IsEqual(normal)) {
          group.push_back(other);
        }
      }
    }
    SYS_ASSERT(group.size() < kMaxGroup);
    std::vector<Vector3> corners;
    for (size_t g : group) {
      for (int k = 0; k < 3; ++k) corners.push_back(corner(g, k));
    }
    SYS_ASSERT(corners.size() <= kMaxCorners);
    const std::vector<Vector3> outline = BuildPlanarOutline(corners.data(), static_cast<int>(corners.size()), normal);
    // A group whose outline is not exactly four corners is left to the copy loop below, t
    // included.
    if (outline.size() != 4) continue;
    for (size_t g : group) merged[g] = true;
    // The quadrilateral 0, 1, 2, 3 becomes triangles 0, 1, 2 and 0, 2, 3.
    for (int k : {0, 1, 2, 0, 2, 3}) kept.push_back(outline[static_cast<size_t>(k)]);
  }
  // Every unmerged triangle is kept with its three corners as they were.
  for (size_t t = 0; t < triangles; ++t) {
    if (merged[t]) continue;
    for (int k = 0; k < 3; ++k) kept.push_back(corner(t, k));
  }
  // The corners are earlier vertices, so at most the old count of them stays distinct.
  int keptCount = 0;
  // Map gives each kept corner the index of its welded vertex, and keptCount the number of
  // distinct vertices.
  const std::vector<int> map = VertexWelder::Map(kept, &keptCount);
  localVertices.assign(static_cast<size_t>(keptCount), Vector3(0, 0, 0));
  indices.resize(kept.size());
  // One index per kept corner, so the new index count equals the kept corner count.
  for (size_t k = kept.size(); k-- > 0;) {
    localVertices[static_cast<size_t>(map[k])] = kept[k];
    indices[k] = static_cast<uint16_t>(map[k]);
  }
  indexCount = static_cast<int32_t>(indices.size());
  // The rebuilt vertices get new random colours; their world positions wait for the
  // UpdateTransform in SimplifyMesh.
  ColourVertices();
}
