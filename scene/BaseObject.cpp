/*
 * Implements the common behaviour of scene objects: naming, the shared record body for Save and
 * Load, the pose and the folding of a pending group turn into it, the property-panel name row,
 * copying for clones, and the ray-triangle tests that kinds use for picking. Construction numbers
 * each object from a program-wide counter. Destruction releases its group entry through SceneHooks
 * and then tells every registered destroy observer. Panel rows carry the object pointer, and
 * OnPanelMessage routes each edit back to the object's virtual OnPropertyChanged. Save and Load
 * handle the same fields in the same order, so a change to one must be made to the other.
 */
#include "scene/BaseObject.h"

#include <cstdio>
#include <cstring>
#include <list>
#include <vector>

#include "panel/ScrollView.h"
#include "geometry/Matrix.h"
#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"
#include "scene/EulerTurn.h"
#include "scene/PanelRows.h"
#include "scene/SceneHooks.h"

int BaseObject::objectCounter = 0;

BaseObject::BaseObject() {
  // Each construction takes the next counter value, so names run Object0, Object1 and so on.
  std::snprintf(name, sizeof name, "Object%d", objectCounter++);
  CopyName(typeName, "Anonymous");
}

namespace {

// Never freed, so objects destroyed at exit after every other global still find it.
std::vector<BaseObject::DestroyObserver*>& DestroyObservers() {
  static auto* observers = new std::vector<BaseObject::DestroyObserver*>();
  return *observers;
}

}  // namespace

BaseObject::~BaseObject() {
  // The group entry is released through SceneHooks before any observer hears of the object.
  SceneHooks::Get().ReleaseEntry(groupEntry, this);
  for (DestroyObserver* observer : DestroyObservers()) observer->ObjectDestroyed(this);
}

void BaseObject::AddDestroyObserver(DestroyObserver* observer) { DestroyObservers().push_back(observer); }

// std::erase removes every copy of the pointer, so an observer added twice goes with one call.
void BaseObject::RemoveDestroyObserver(DestroyObserver* observer) { std::erase(DestroyObservers(), observer); }

void BaseObject::CopyName(char* field, const char* text) {
  // strnlen stops at 99 characters, so a 150-character text copies 99 bytes and field[99] becomes
  // the terminator; the field must hold kNameSize bytes.
  const size_t length = strnlen(text, kNameSize - 1);
  std::memcpy(field, text, length);
  field[length] = '\0';
}

void BaseObject::SetName(const char* text) {
  if (text) CopyName(name, text);
}

// The base has no geometry, so no ray hits it; kinds that can be picked override this.
bool BaseObject::IntersectRay(const Vector3& origin, const Vector3& dir, Vector3* hit) { return false; }

bool BaseObject::TestRay(const Vector3& origin, const Vector3& dir) {
  // IntersectRay needs somewhere to put the hit point, which is not wanted here, so it goes to a
  // local; a kind that overrides only IntersectRay still gets a working TestRay.
  Vector3 scratch;
  return IntersectRay(origin, dir, &scratch);
}

void BaseObject::Save(RecordWriter& out) { SaveBody(out, rotation, position); }

void BaseObject::SaveBody(RecordWriter& out, const Vector3& savedRotation, const Vector3& savedPosition) const {
  out.CString(name);
  out.Vec3(savedRotation);
  out.Vec3(savedPosition);
  out.Vec3(scale);
  out.Vec3(centreOffset);
  // The entry is narrowed to 16 bits, and each flag is written as a 16-bit 0 or 1.
  out.U16(static_cast<uint16_t>(groupEntry));
  out.U16(indexed ? 1 : 0);
  out.U16(sceneObject ? 1 : 0);
}

bool BaseObject::Load(RecordReader& in) {
  in.CString(name, sizeof name);
  rotation = in.Vec3();
  position = in.Vec3();
  scale = in.Vec3();
  centreOffset = in.Vec3();
  groupEntry = in.U16();
  indexed = in.U16() != 0;
  sceneObject = in.U16() != 0;
  // Every saved object is an indexed scene object. A record that says otherwise is damaged:
  // the octree would neither hold nor ever delete such an object.
  if (!indexed || !sceneObject) in.Fail();
  // Returns the reader's state, which includes any failure set just above.
  return in.Ok();
}

void BaseObject::Render(void** vertexCursor, int* triangleCount) {}

Vector3 BaseObject::GetPosition() { return position; }
Vector3 BaseObject::GetRotation() { return rotation; }
Vector3 BaseObject::GetGroupRotation() { return groupRotation; }
Vector3 BaseObject::GetScale() { return scale; }

// A relative move adds v, so position (1,2,3) with v (1,0,0) becomes (2,2,3).
void BaseObject::SetPosition(Vector3 v, bool relative) { position = relative ? position + v : v; }

void BaseObject::SetRotation(float x, float y, float z) { rotation = Vector3(x, y, z); }

void BaseObject::SetGroupRotation(float x, float y, float z) { groupRotation = Vector3(x, y, z); }

void BaseObject::SetScale(Vector3 v, bool relative) { scale = relative ? scale + v : v; }

// Stores the offset from the turn centre to the object, not the centre itself: position (10,0,0)
// with centre (4,0,0) gives pivot (6,0,0). PoseMatrix and BakedPose rely on this form.
void BaseObject::SetPivot(Vector3 point) { pivot = position - point; }

void BaseObject::ShowProperties(bool show) {
  // In the base, only hiding does anything: it clears every row of the property panel.
  if (!show) thePropertyPanel.Clear();
}

int BaseObject::AddPanelRow(int kind, const char* text) {
  // The panel keeps `this` as the row's object and OnPanelMessage casts it back, so the object
  // must outlive the rows it adds.
  const int row = thePropertyPanel.AddControl(static_cast<PanelControlKind>(kind), &BaseObject::OnPanelMessage,
                                              PanelRows::kRect, this);
  thePropertyPanel.SetControlText(row, text);
  return row;
}

namespace {

// The top-level group entry of an object's entry (the entry itself when it is in no group).
int TopEntry(int entry) {
  // GetGroupMembers writes the top entry back through the pointer; the filled member list is
  // thrown away.
  std::list<BaseObject*> members;
  SceneHooks::Get().GetGroupMembers(members, &entry);
  return entry;
}

}  // namespace

int BaseObject::ShowNameRow(bool* isGroupName) {
  // A top entry that differs from the object's own means the object sits inside a group.
  const int top = TopEntry(groupEntry);
  *isGroupName = top != groupEntry;
  if (!*isGroupName) {
    thePropertyPanel.AddRollOut("Name of Object");
    return AddPanelRow(PANEL_EDITBOX, name);
  }
  // Zero-filled and then cut at index 99, so the row always gets a terminated string.
  char groupName[kNameSize] = {};
  // The flag is false here and true in ApplyNameEdit, which renames the group with the same call.
  SceneHooks::Get().GroupName(top, groupName, false);
  groupName[kNameSize - 1] = '\0';
  thePropertyPanel.AddRollOut("Name of Group");
  return AddPanelRow(PANEL_EDITBOX, groupName);
}

void BaseObject::ApplyNameEdit(const char* text, bool isGroupName) {
  if (!text) return;
  if (!isGroupName) {
    SetName(text);
    return;
  }
  // The group is looked up again at edit time; if the object has since left every group, the edit
  // is dropped rather than renaming the object.
  const int top = TopEntry(groupEntry);
  if (top == groupEntry) return;
  char groupName[kNameSize];
  // CopyName limits the text to 99 characters before it reaches GroupName.
  CopyName(groupName, text);
  SceneHooks::Get().GroupName(top, groupName, true);
}

void BaseObject::OnPropertyChanged(int zero, const char* text, int row) {}

void BaseObject::Clone(BaseObject** out, bool keepGroupEntry) {
  // The base never allocates the target, so a null *out leaves nothing to do.
  BaseObject* target = *out;
  if (!target) return;
  // The type name, the selection, undo and bsp flags, the bsp index, the stamps, the render
  // bucket, the pick mark and the octree state are not copied; the target keeps its own.
  CopyName(target->name, name);
  target->bounds = bounds;
  target->box = box;
  target->rotation = rotation;
  target->position = position;
  target->scale = scale;
  target->centreOffset = centreOffset;
  // A copy keeps a pending group turn, so that an object brought back by an undo is drawn
  // as it was.
  target->pivot = pivot;
  target->groupRotation = groupRotation;
  target->indexed = indexed;
  target->sceneObject = sceneObject;
  // With keepGroupEntry true the target keeps its own entry and is not tied to the source's.
  if (!keepGroupEntry) target->groupEntry = groupEntry;
}

void BaseObject::SwapIn() {
  // Points the group entry back at this object; an object that is not indexed has no entry to
  // update.
  if (indexed) SceneHooks::Get().SetNodeObject(groupEntry, this);
}

void BaseObject::SwapOut() {}

void BaseObject::Select(bool showProperties) {
  selected = true;
  if (showProperties) ShowProperties(true);
}

void BaseObject::Deselect(bool showProperties) {
  selected = false;
  // DropPick runs whether or not the panel is touched.
  DropPick();
  if (showProperties) ShowProperties(false);
}

void BaseObject::RegisterWithGroupManager() {
  // Only indexed objects get an entry; any other object keeps the one it had, which is -1 for a
  // new object.
  if (indexed) groupEntry = SceneHooks::Get().AddObject(this);
}

Matrix BaseObject::PoseMatrix() const {
  Matrix s, rx, ry, rz, toPivot, gx, gy, gz, fromPivot, move;
  s.Scaling(scale.x, scale.y, scale.z);
  rx.RotationX(rotation.x);
  ry.RotationY(rotation.y);
  rz.RotationZ(rotation.z);
  toPivot.Translation(pivot.x, pivot.y, pivot.z);
  gx.RotationX(groupRotation.x);
  gy.RotationY(groupRotation.y);
  gz.RotationZ(groupRotation.z);
  fromPivot.Translation(-pivot.x, -pivot.y, -pivot.z);
  move.Translation(position.x, position.y, position.z);
  // With row vectors the leftmost factor acts first. After the scale and the own turn, a point p
  // gets +pivot, the group turn G, then −pivot and +position. Because pivot = position − centre,
  // the result is G(p − centre) + centre: a turn about the group centre.
  return s * rx * ry * rz * toPivot * gx * gy * gz * fromPivot * move;
}

// The scale applies first, in the object's own frame, so the two turns that follow it compose
// into one turn and the scale stays as it is; only the group centre's offset moves.
void BaseObject::BakedPose(Vector3* bakedPosition, Vector3* bakedRotation) const {
  *bakedPosition = position;
  *bakedRotation = rotation;
  if (groupRotation.x == 0 && groupRotation.y == 0 && groupRotation.z == 0) return;
  // The object's origin lands at centre + G(pivot), so the position moves by G(pivot) − pivot. The
  // rotation composes the own turn and then the group turn, and the plain sum of the angles is
  // passed to Angles.
  const EulerTurn group = EulerTurn::FromAngles(groupRotation);
  *bakedPosition = position + (group.Turn(pivot) - pivot);
  *bakedRotation = EulerTurn::FromAngles(rotation).Then(group).Angles(rotation + groupRotation);
}

void BaseObject::BakeGroupTransform() {
  // Writes position and rotation in place. BakedPose reads position before overwriting it and
  // reads rotation before rotation is written, so the aliasing holds.
  BakedPose(&position, &rotation);
  // Cleared only after baking, because BakedPose reads both; with them at zero, PoseMatrix draws
  // the folded pose unchanged.
  pivot = Vector3(0, 0, 0);
  groupRotation = Vector3(0, 0, 0);
}

void BaseObject::OnPanelMessage(const char* text, int zero, int row, void* object) {
  // object is the pointer AddPanelRow registered, so the virtual call reaches the derived kind's
  // handler.
  static_cast<BaseObject*>(object)->OnPropertyChanged(0, text, row);
}

namespace {

// Steps 1 to 4 of the culling ray-triangle test; true when the ray passes through the front
// of the triangle, with det, e2 and q left for the hit.
bool CullingTest(const Vector3& origin, const Vector3& dir, const Vector3& a, const Vector3& b,
                 const Vector3& c, float* det, Vector3* e2, Vector3* q) {
  const Vector3 e1 = b - a;
  *e2 = c - a;
  const Vector3 p = dir.Cross(*e2);
  *det = Dot(e1, p);
  // A det at or below 0.0001 rejects triangles seen from behind as well as rays nearly parallel to
  // the plane. u and w are barycentric weights scaled by det, so they are bounded by 0..det rather
  // than 0..1, and nothing is divided here.
  if (*det < 0.0001f) return false;
  const Vector3 s = origin - a;
  const float u = Dot(s, p);
  if (u < 0 || u > *det) return false;
  *q = s.Cross(e1);
  const float w = Dot(dir, *q);
  return !(w < 0 || u + w > *det);
}

}  // namespace

bool BaseObject::IntersectTriangle(const Vector3& origin, const Vector3& dir, Vector3 a, Vector3 b, Vector3 c,
                                   Vector3* hit) {
  float det;
  Vector3 e2, q;
  if (!CullingTest(origin, dir, a, b, c, &det, &e2, &q)) return false;
  // Example: a ray from (0,0,−1) along (0,0,1) against a (0,0,0), b (0,1,0), c (1,0,0) gives det
  // 1, u 0, w 0, t 1 and a hit at (0,0,0); with b and c swapped, det is −1 and the ray misses.
  const float t = Dot(e2, q) * (1.0f / det);
  *hit = origin + dir * t;
  return true;
}

bool BaseObject::TestTriangle(const Vector3& origin, const Vector3& dir, Vector3 a, Vector3 b, Vector3 c) {
  float det;
  Vector3 e2, q;
  // Runs the same steps without computing t, so it agrees with IntersectTriangle on every ray.
  return CullingTest(origin, dir, a, b, c, &det, &e2, &q);
}

bool BaseObject::IntersectTriangleTwoSided(const Vector3& origin, const Vector3& dir, Vector3 a, Vector3 b,
                                           Vector3 c, Vector3* hit, double* t) {
  const Vector3 e1 = b - a;
  const Vector3 e2 = c - a;
  const Vector3 p = dir.Cross(e2);
  const float det = Dot(e1, p);
  // Rejects only near-parallel rays, with |det| < 0.0001, so either winding can hit. u and w are
  // divided by det and bounded by 0..1. t is computed in float, stored widened to double, and may
  // be negative.
  if (det > -0.0001f && det < 0.0001f) return false;
  const Vector3 s = origin - a;
  const float u = Dot(s, p) / det;
  if (u < 0 || u > 1) return false;
  const Vector3 q = s.Cross(e1);
  const float w = Dot(dir, q) / det;
  if (w < 0 || u + w > 1) return false;
  *t = Dot(e2, q) / det;
  *hit = origin + dir * static_cast<float>(*t);
  return true;
}
