/*
 * Gives each scene test emptied global managers, plus helpers that build, move and delete brushes
 * the way the editor does and record those changes for undo. SetUp calls SceneLink::Install before
 * emptying, and TearDown empties again so no test sees another's objects. PlaceBrush and
 * DeleteGroup capture the group state before touching the scene so the undo record can restore it,
 * while MoveGroup saves the members' state before moving them. ExpectSound turns each invariant
 * violation into a non-fatal failure tagged with the step name.
 */
#include "tests/scene/SceneFixture.h"

#include "scene/CSGObject.h"
#include "scene/GroupManager.h"
#include "scene/InsertObjectBox.h"
#include "scene/OctTree.h"
#include "scene/SceneLink.h"
#include "scene/UndoGroupInfo.h"
#include "scene/UndoManager.h"
#include "scene/VTManager.h"
#include "tests/scene/BrushShapes.h"
#include "tests/scene/SceneInvariants.h"
#include "tests/support/TestDrives.h"

namespace {

void EmptyScene() {
  theVTManager.Reset();
  theUndoManager.Clear();
  theOctTree.Reset();
  theGroupManager.Reset();
}

}  // namespace

void SceneFixture::SetUp() {
  SceneLink::Install();
  EmptyScene();
}

void SceneFixture::TearDown() { EmptyScene(); }

void SceneFixture::PrepareForFiles() {
  testing_support::ResetDrives();
  testing_support::MakeFolder("c:\\maps");
  theInsertObjectBox.RegisterWithGroupManager();
}

CSGObject* SceneFixture::AddBrush(const Vector3& min, const Vector3& max) {
  auto* brush = new CSGObject;
  brush->Brush() = shapes::Brush(shapes::Box(min, max));
  brush->Recentre();
  brush->UpdateTransform();
  brush->SetConstructed(true);
  brush->RegisterWithGroupManager();
  // A refused insertion is reported as a failure, but the brush is still returned.
  EXPECT_TRUE(theOctTree.AddObject(brush));
  return brush;
}

CSGObject* SceneFixture::PlaceBrush(const Vector3& min, const Vector3& max) {
  UndoGroupInfo* before = UndoGroupInfo::Capture();
  CSGObject* brush = AddBrush(min, max);
  theUndoManager.RecordCreateDelete({brush}, before, false);
  return brush;
}

std::list<BaseObject*> SceneFixture::Members(BaseObject* object) {
  std::list<BaseObject*> members;
  int entry = object->GetGroupEntry();
  theGroupManager.GetGroupMembers(members, &entry);
  return members;
}

void SceneFixture::MoveGroup(BaseObject* object, const Vector3& by) {
  const std::list<BaseObject*> members = Members(object);
  theUndoManager.SaveState(members, false);
  for (BaseObject* member : members) {
    theOctTree.RemoveObject(member);
    member->SetPosition(by, true);
    // When the octree refuses a moved member, it is moved back by the opposite offset and put in
    // again at its old place.
    if (!theOctTree.AddObject(member)) {
      member->SetPosition(by * -1.0f, true);
      theOctTree.AddObject(member);
    }
  }
}

void SceneFixture::DeleteGroup(BaseObject* object) {
  const std::list<BaseObject*> members = Members(object);
  UndoGroupInfo* before = UndoGroupInfo::Capture();
  // Members leave the octree first; the undo record then keeps them as deleted, so they are not
  // freed here.
  for (BaseObject* member : members) theOctTree.RemoveObject(member);
  theUndoManager.RecordCreateDelete(members, before, true);
}

bool SceneFixture::InScene(const BaseObject* object) { return theOctTree.FindNode(object) != nullptr; }

int SceneFixture::SceneCount() {
  // The count is only read after BeginIteration.
  theOctTree.BeginIteration();
  return theOctTree.GetIterationCount();
}

void SceneFixture::ExpectSound(const char* step) {
  for (const std::string& violation : SceneInvariantViolations()) ADD_FAILURE() << step << ": " << violation;
}
