/*
 * Keeps a fixed-size box around a position. PlaceAt re-inserts the box in the octree at a new
 * point. UpdateBounds rebuilds its eight corners and both bounding volumes, and IntersectRay and
 * Render walk those corners as twelve triangles or six quads. The placed flag tracks whether the
 * box stands in the octree, so PlaceAt and Remove know whether a removal is due.
 */
#include "scene/InsertObjectBox.h"

#include <cmath>

#include "geometry/GlobalOrder.h"
#include "geometry/ModelVertex.h"
#include "geometry/Services.h"
#include "platform/sys/MessageBox.h"
#include "scene/OctTree.h"
#include "scene/SceneLink.h"
#include "scene/VTManager.h"

GLOBAL_ORDER(kInsertObjectBoxOrder) InsertObjectBox theInsertObjectBox;

namespace {
// Half the edge: a box at (0, 0, 0) spans -5 to 5 on each axis.
constexpr float kHalfSize = 5.0f;
}  // namespace

InsertObjectBox::InsertObjectBox() {
  CopyName(name, "InsertObjectBox");
  CopyName(typeName, "InsertObjectBox");
  sceneObject = false;
  undoable = false;
  SceneLink::Install();
  RegisterWithGroupManager();
}

InsertObjectBox::~InsertObjectBox() = default;

void InsertObjectBox::UpdateBounds() {
  const Vector3 half(kHalfSize, kHalfSize, kHalfSize);
  max = position + half;
  min = position - half;
  // Corners 0 to 3 lie on the top face (max.y) and each corner i + 4 lies straight below corner i;
  // the triangle and face tables below depend on this numbering.
  corners[0] = Vector3(max.x, max.y, max.z);
  corners[1] = Vector3(max.x, max.y, min.z);
  corners[2] = Vector3(min.x, max.y, min.z);
  corners[3] = Vector3(min.x, max.y, max.z);
  corners[4] = Vector3(max.x, min.y, max.z);
  corners[5] = Vector3(max.x, min.y, min.z);
  corners[6] = Vector3(min.x, min.y, min.z);
  corners[7] = Vector3(min.x, min.y, max.z);
  box.Reset();
  bounds.Reset();
  for (const Vector3& c : corners) {
    box.AddPoint(c.x, c.y, c.z);
    bounds.AddPoint(c.x, c.y, c.z);
  }
  box.Compute();
  bounds.Compute();
  // Set after Compute so that the centre is exactly the position.
  bounds.centre = position;
}

bool InsertObjectBox::PlaceAt(float x, float y, float z) {
  // A failed removal is only reported; the box is still moved and added again.
  if (placed && !theOctTree.RemoveObject(this))
    Services::Get().SetStatusText(" Failure to remove box from octree");
  // Set before the add so that a failed add can clear it, and the box is then not taken as
  // standing in the octree.
  placed = true;
  position = Vector3(x, y, z);
  UpdateBounds();
  if (!theOctTree.AddObject(this)) {
    placed = false;
    Services::Get().SetStatusText(" Failure to add box from octree");
    return false;
  }
  return true;
}

void InsertObjectBox::Remove() {
  if (!placed) return;
  // On a failed removal placed stays true, so a later PlaceAt tries the removal again.
  if (theOctTree.RemoveObject(this))
    placed = false;
  else
    sys::MessageBox(" Failure to remove box from octree");
}

void InsertObjectBox::SetPosition(Vector3 v, bool relative) {
  BaseObject::SetPosition(v, relative);
  UpdateBounds();
}

bool InsertObjectBox::IntersectRay(const Vector3& origin, const Vector3& dir, Vector3* hit) {
  if (hidden) return false;
  static const int kTriangles[12][3] = {{0, 1, 2}, {2, 3, 0}, {7, 6, 5}, {5, 4, 7}, {0, 4, 5}, {5, 1, 0},
                                        {1, 5, 6}, {6, 2, 1}, {2, 6, 7}, {7, 3, 2}, {3, 7, 4}, {4, 0, 3}};
  // Twelve triangles, two per face, from the corner table; the first triangle hit ends the search.
  for (const auto& t : kTriangles)
    if (IntersectTriangle(origin, dir, corners[t[0]], corners[t[1]], corners[t[2]], hit)) return true;
  return false;
}

void InsertObjectBox::Render(void** cursor, int* triangleCount) {
  if (hidden) return;
  static const int kFaces[6][4] = {{3, 0, 1, 2}, {4, 7, 6, 5}, {1, 0, 4, 5},
                                   {2, 1, 5, 6}, {3, 2, 6, 7}, {0, 3, 7, 4}};
  for (const auto& f : kFaces)
    AddQuad(cursor, triangleCount, corners[f[0]], corners[f[1]], corners[f[2]], corners[f[3]], kColour);
}

void InsertObjectBox::AddQuad(void** cursor, int* triangleCount, Vector3 a, Vector3 b, Vector3 c, Vector3 d,
                              uint32_t colour) {
  // A full buffer takes no more quads.
  if (!theVTManager.HasRoom(*cursor, 6)) return;
  const double nx = double(b.y) * c.z - double(b.z) * c.y;
  const double ny = double(b.z) * c.x - double(b.x) * c.z;
  const double nz = double(b.x) * c.y - double(b.y) * c.x;
  // The normal is the cross product of b and c taken as vectors, scaled so that its components'
  // absolute values sum to 1; a zero product leaves a zero normal instead of dividing by zero.
  const double sum = std::abs(nx) + std::abs(ny) + std::abs(nz);
  const double scale = sum != 0 ? 1 / sum : 0;
  // Six vertices, a b c then c d a, with texture coordinates running from 0 to 1 across the quad.
  const struct {
    Vector3 p;
    float u, v;
  } corners6[6] = {{a, 0, 0}, {b, 1, 0}, {c, 1, 1}, {c, 1, 1}, {d, 0, 1}, {a, 0, 0}};
  auto* out = static_cast<ModelVertex*>(*cursor);
  for (const auto& k : corners6) {
    out->x = k.p.x;
    out->y = k.p.y;
    out->z = k.p.z;
    out->nx = static_cast<float>(nx * scale);
    out->ny = static_cast<float>(ny * scale);
    out->nz = static_cast<float>(nz * scale);
    out->diffuse = colour;
    out->tu0 = out->tu1 = k.u;
    out->tv0 = out->tv1 = k.v;
    ++out;
  }
  *cursor = out;
  *triangleCount += 2;
}
