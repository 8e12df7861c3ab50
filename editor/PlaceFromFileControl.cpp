/*
 * Places one object made from a chosen model file. The insertion marker moves first, then come the
 * file dialog, the object's creation, its positioning at the marker, its registration and its
 * octree insertion. The whole sequence is recorded as one create step for undo.
 */
#include "editor/PlaceFromFileControl.h"

#include "editor/XYZControl.h"
#include "platform/sys/MessageBox.h"
#include "platform/ui/FileDialog.h"
#include "scene/BaseObject.h"
#include "scene/InsertObjectBox.h"
#include "scene/OctTree.h"
#include "scene/UndoGroupInfo.h"
#include "scene/UndoManager.h"

namespace {

constexpr char kModelFiles[] = "c:\\Pelloq\\Dravik\\models\\*.j";

}  // namespace

PlaceFromFileControl::PlaceFromFileControl(const char* selectedText) { theStatusLine.SetStatusText(selectedText); }

// The chosen path is used whole, however long. A refused object takes its group-table
// snapshot with it.
bool PlaceFromFileControl::PlaceFromFile(float x, float y, float z) {
  // A marker that cannot move to the point stops everything before any dialog opens.
  if (!theInsertObjectBox.PlaceAt(x, y, z)) return false;
  ui::FileDialog dialog(true, "j", kModelFiles, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT);
  if (dialog.DoModal() != sys::IDOK) return false;
  OnFileChosen();
  BaseObject* object = Create(dialog.GetPathName());
  object->SetPosition(theInsertObjectBox.GetPosition(), false);
  // The group table is captured before the new object registers, so undo returns to the table as
  // it was without the object.
  UndoGroupInfo* groupsBefore = UndoGroupInfo::Capture();
  object->RegisterWithGroupManager();
  if (!theOctTree.AddObject(object)) {
    theStatusLine.SetStatusText("Unable to add object into octtree");
    // The refused object and its snapshot are both deleted, and nothing is recorded for undo.
    delete object;
    delete groupsBefore;
    return false;
  }
  theUndoManager.RecordCreateDelete({object}, groupsBefore, false);
  return true;
}
