/*
 * Runs the editor's controller: it owns the views, the graphics device, the texture manager, the
 * current tool, the selection list and the clipboard, and routes palette ids, clicks and menu
 * commands to them. Selection goes through the group manager, so whole groups are marked and
 * listed together. As a destroy observer it drops every reference to an object that is being
 * destroyed. Work wrapped in RunCommand holds back RenderAll and RenderOutOfDate until the
 * outermost command returns; it then draws the shown views once and marks the hidden ones out of
 * date. Deletes and pastes record undo steps, and undo or redo clears every selection afterwards.
 */
#include "editor/Interface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "compiler/LightMapGenerator.h"
#include "compiler/MyBspCompiler.h"
#include "editor/BaseControl.h"
#include "editor/EnterBrushPos.h"
#include "editor/EnterEntityPos.h"
#include "editor/EnterObjectPos.h"
#include "editor/MoveObjectControl.h"
#include "editor/R3DWindow.h"
#include "editor/RotateObjectControl.h"
#include "editor/ScaleObjectControl.h"
#include "editor/SelectFromListDialog.h"
#include "editor/XYZControl.h"
#include "panel/ScrollView.h"
#include "geometry/ProgramDevice.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Direct3D.h"
#include "platform/sys/Assert.h"
#include "platform/sys/Clock.h"
#include "platform/sys/MessageBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Wnd.h"
#include "scene/GroupManager.h"
#include "scene/OctTree.h"
#include "scene/UndoGroupInfo.h"
#include "scene/UndoManager.h"

namespace {

// The top-level group entry of an object (-1 when it has no entry).
int TopEntry(BaseObject* object) {
  // GetGroupMembers may rewrite entry through the pointer; the value it leaves there is kept only
  // when it is a valid index.
  std::list<BaseObject*> members;
  int entry = object->GetGroupEntry();
  theGroupManager.GetGroupMembers(members, &entry);
  return theGroupManager.IsValidIndex(entry) ? entry : -1;
}

bool SameTopGroup(BaseObject* a, BaseObject* b) {
  // An object always matches itself, even without a group; two different ungrouped objects (both
  // -1) never match.
  if (a == b) return true;
  const int top = TopEntry(a);
  return top != -1 && top == TopEntry(b);
}

std::list<BaseObject*> GroupMembers(BaseObject* object) {
  std::list<BaseObject*> members;
  int entry = object->GetGroupEntry();
  theGroupManager.GetGroupMembers(members, &entry);
  return members;
}

}  // namespace

Interface::Interface() {
  // Registered as the installed service and as a destroy observer, so ObjectDestroyed runs for
  // each destroyed object.
  Services::Install(this);
  BaseObject::AddDestroyObserver(this);
}

Interface::~Interface() {
  // Observing stops before Release deletes the views and the clipboard, so ObjectDestroyed no
  // longer runs during teardown.
  StopObserving();
  Release();
}

void Interface::StopObserving() {
  Services::Install(nullptr);
  BaseObject::RemoveDestroyObserver(&theInterface);
}

template <typename Visit>
void Interface::ForEachView(Visit visit) {
  layout.ForEachView([&visit](LayoutView* view) { visit(static_cast<R3DWindow*>(view)); });
}

R3DWindow* Interface::GetView(int index) const { return static_cast<R3DWindow*>(layout.View(index)); }

void Interface::ObjectDestroyed(BaseObject* object) {
  // The selection, the last selected object, the tool and each view drop the object here, so none
  // of them keeps a pointer past its deletion.
  selection.remove(object);
  if (lastSelected == object) lastSelected = nullptr;
  if (currentTool) currentTool->ForgetObject(object);
  ForEachView([object](R3DWindow* view) { view->ForgetObject(object); });
  // Only a selected object is shown in the panel.
  if (!object->IsSelected()) return;
  // A single row that carries the object clears the whole panel, not just that row.
  for (int row = 0; row < thePropertyPanel.GetControlCount(); ++row) {
    if (thePropertyPanel.GetRow(row).userData != object) continue;
    thePropertyPanel.Clear();
    break;
  }
}

void Interface::SetStatusText(const std::string& text) { theStatusLine.SetStatusText(text.c_str()); }

void Interface::RenderAll() {
  // Nothing is drawn inside a command; RunCommand draws once when the outermost command ends.
  if (commandDepth > 0) return;
  DrawShownViews();
}

bool Interface::IsShownView(int index) const { return layout.IsShown(index); }

void Interface::DrawShownViews() {
  ForEachView([this](R3DWindow* view) {
    // Hidden views are only marked, so RenderOutOfDate draws them once they are shown again.
    if (IsShownView(view->GetIndex()))
      view->Draw();
    else
      view->MarkOutOfDate();
  });
}

void Interface::RenderOutOfDate() {
  if (commandDepth > 0) return;
  ForEachView([this](R3DWindow* view) {
    if (view->IsOutOfDate() && IsShownView(view->GetIndex())) view->Draw();
  });
}

void Interface::RunCommand(const std::function<void()>& command) {
  {
    // The guard lowers the depth even when the command throws, so a failed command never leaves
    // drawing held back; nested commands draw only when the depth is back at zero.
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{++commandDepth};
    command();
  }
  if (commandDepth == 0) DrawShownViews();
}

// The ring swapped objects in and out: nothing listed may still be named, and no object of the
// scene stays marked or shown in the panel.
void Interface::RefreshAfterUndo() {
  // The list is emptied first, so ClearSelection makes no group calls through objects the undo may
  // have swapped out.
  selection.clear();
  ClearSelection();
  thePropertyPanel.Clear();
  theOctTree.BeginIteration();
  BaseObject* object = nullptr;
  while (theOctTree.GetNextObject(&object)) object->Deselect(false);
  RenderAll();
}

void Interface::DeleteTool() { SetCurrentTool(nullptr); }

void Interface::SelectTool(int id) {
  DeleteTool();
  // Every id first deletes the current tool, including undo, grouping and the texture toggle. Ids
  // 16 to 18 become entity kinds 0 to 2 by subtracting 16; for example, 17 gives kStartingPoint.
  // Any id not listed leaves no tool at all.
  switch (id) {
    case 11: StartTool(new ScaleObjectControl); break;
    case 12: StartTool(new RotateObjectControl); break;
    case 13: StartTool(new MoveObjectControl); break;
    case 14: StartTool(new EnterObjectPos); break;
    case 15: StartTool(new EnterBrushPos); break;
    case 16:
    case 17:
    case 18: {
      auto* tool = new EnterEntityPos;
      tool->SetEntityKind(id - 16);
      StartTool(tool);
      break;
    }
    case 19:
      theUndoManager.Undo();
      RefreshAfterUndo();
      theStatusLine.SetStatusText("Undo has Occured!");
      break;
    case 20:
      theUndoManager.Redo();
      RefreshAfterUndo();
      theStatusLine.SetStatusText("Redo has Occured!");
      break;
    case 21: Group(true); break;
    case 22: Group(false); break;
    case 23: textureManager.Show(!textureManager.IsVisible()); break;
    case 24: SelectFromList(); break;
    default: break;
  }
}

// The new tool is current before it receives the selection.
void Interface::StartTool(BaseControl* tool) {
  SetCurrentTool(tool);
  tool->SetObjects(selection);
}

void Interface::SelectFromList() {
  theOctTree.BeginIteration();
  SelectFromListDialog dialog;
  theGroupManager.NewMarkPass();
  BaseObject* object = nullptr;
  // The octree also holds the insertion marker, which is no object of the scene.
  while (theOctTree.GetNextObject(&object))
    if (object->IsSceneObject()) dialog.AddObject(object);
  if (dialog.DoModal() != sys::IDOK) return;
  // The chosen object replaces the selection, as a plain click does.
  if (BaseObject* chosen = dialog.GetSelectedObject()) SelectObject(chosen, false);
}

void Interface::SetCurrentTool(BaseControl* tool) {
  // The controller owns its tool: the previous one is deleted before the new one takes its place,
  // and null leaves no tool.
  delete currentTool;
  currentTool = tool;
}

void Interface::ResetCameras() {
  ForEachView([](R3DWindow* view) { view->ApplyViewType(); });
}

void Interface::SetFocusPoint(Vector3 point, bool show) {
  ForEachView([&](R3DWindow* view) { view->SetFocusPoint(point, show); });
  if (show) RenderAll();
}

bool Interface::CreateDevice() {
  // Only the stored pointer tells success; when creation fails, Init stops before the texture
  // manager or any view is created.
  device = ProgramDevice::Create(&d3d, gfx::FMT_A8R8G8B8, gfx::CREATE_HARDWARE_VERTEXPROCESSING);
  return device != nullptr;
}

void Interface::Init(ui::Wnd* parentWindow, ui::Rect area) {
  parent = parentWindow;
  // At exit the panel and the status line go before the octree destroys the scene: from then
  // on nothing may reach them. Registered while the program runs, this comes first.
  static const bool stopAtExit = std::atexit(StopObserving) == 0;
  (void)stopAtExit;
  // The slots are nulled first, so a failed device leaves no stale view for ForEachView, GetView
  // or Release.
  for (int i = 0; i < kViews; ++i) layout.SetView(i, nullptr);
  layout.Init(parent, area);
  if (!CreateDevice()) return;
  textureManager.Create(parent, device, d3d);
  for (int i = 0; i < kViews; ++i) {
    auto* view = new R3DWindow;
    layout.SetView(i, view);
    view->Create(parent, device, d3d, layout.GetQuadrant(i));
    view->SetIndex(i);
  }
  const char keys[kViews] = {'l', 'f', 't', 'p'};
  // Slot i takes its starting view type from keys[i].
  for (int i = 0; i < kViews; ++i) GetView(i)->SetViewByKey(keys[i]);
}

void Interface::Relayout() { layout.Relayout(); }

void Interface::SetViewsEnabled(bool enabled) {
  ForEachView([enabled](R3DWindow* view) { view->SetRenderEnabled(enabled); });
}

void Interface::Maximise(bool maximise) { layout.Maximise(maximise); }

// The size is not used; the layout recomputes from the index alone.
void Interface::OnViewResized(int index, ui::Size size) { layout.OnViewResized(index); }

void Interface::SetActiveView(int index) { layout.SetActiveView(index); }

bool Interface::ForwardMouseMove(int index, unsigned flags, ui::Point point) {
  return layout.ForwardMouseMove(index, flags, point);
}

void Interface::ClickAt(Vector3 origin, Vector3 direction, bool additive) {
  // The placement point defaults to 60 units along the ray. On an octree hit, t is the hit's
  // distance along the ray, measured on x alone. A t between 0 and 60 moves the point to 5 units
  // of direction before the hit. For example, origin.x 0, direction.x 2 and hit.x 40 give t 20, so
  // p = origin + direction * 15. A zero direction.x gives an infinite or NaN t, which isfinite
  // rejects.
  Vector3 p = origin + direction * 60.0f;
  Vector3 hit(0, 0, 0);
  if (theOctTree.Pick(origin, direction, &hit, true)) {
    const double t = (static_cast<double>(hit.x) - origin.x) / static_cast<double>(direction.x);
    if (std::isfinite(t) && t > 0 && t < 60) p = origin + direction * static_cast<float>(t - 5);
  }
  if (currentTool) currentTool->PlaceAt(p.x, p.y, p.z);
  // The tool placed the point with the ray as given; only the object pick uses a unit direction.
  direction.Normalize();
  BaseObject* object = theOctTree.PickObject(origin, direction, false);
  if (!object) return;
  SelectObject(object, additive);
  // Only the object clicked takes what the pick chose under the cursor (a brush's polygon).
  object->AdoptPick();
}

void Interface::ApplyTool(Vector3 value, bool absolute, bool quiet) {
  if (!currentTool) return;
  // A relative value is an offset from the tool's pivot: pivot (1,2,3) and value (0,0,5) apply
  // (1,2,8). That absolute value is also what the status line and each gizmo view receive.
  RunCommand([&] {
    if (!absolute) value = currentTool->GetPivot() + value;
    currentTool->Apply(value);
    if (!quiet) theStatusLine.SetValues(value.x, value.y, value.z);
    ForEachView([&value](R3DWindow* view) {
      if (view->IsGizmoShown()) view->SetFocusPoint(value, true);
    });
  });
}

void Interface::SelectObject(BaseObject* object, bool additive) {
  if (!object) return;
  if (!additive) {
    // A plain click on an object with the same group entry as the first listed one changes
    // nothing, not even lastSelected or the status text.
    if (!selection.empty() && selection.front()->GetGroupEntry() == object->GetGroupEntry()) return;
    for (BaseObject* listed : selection) theGroupManager.SelectGroup(listed->GetGroupEntry(), false);
    selection.clear();
    selection.push_back(object);
    // The flag is read after the listed groups were cleared, so an object still marked is unmarked
    // rather than selected.
    theGroupManager.SelectGroup(object->GetGroupEntry(), !object->IsSelected());
  } else if (object->IsSelected()) {
    // Every listed entry of the deselected group goes, so a later command never reaches it.
    theGroupManager.SelectGroup(object->GetGroupEntry(), false);
    // Every listed object in the clicked object's top-level group is removed, not only the one
    // clicked; the assertion expects at least one removal.
    const size_t before = selection.size();
    selection.remove_if([object](BaseObject* listed) { return SameTopGroup(object, listed); });
    SYS_ASSERT(selection.size() != before && "Interface: the deselected group is not listed");
  } else {
    selection.push_back(object);
    theGroupManager.SelectGroup(object->GetGroupEntry(), true);
  }
  lastSelected = object;
  theStatusLine.SetStatusText((std::string("Selected object ") + object->GetName()).c_str());
  // The tool receives the whole list again after every change.
  if (currentTool) currentTool->SetObjects(selection);
}

void Interface::ClearSelection() {
  // Each view loses its focus point and the object controls are disabled, even when nothing is
  // listed.
  ForEachView([](R3DWindow* view) { view->SetFocusPoint(Vector3(0, 0, 0), false); });
  theStatusLine.EnableObjectControls(false);
  for (BaseObject* listed : selection) theGroupManager.SelectGroup(listed->GetGroupEntry(), false);
  selection.clear();
}

void Interface::ToggleHeadlights() {
  ForEachView([](R3DWindow* view) { view->ToggleHeadlight(); });
  RenderAll();
}

std::list<BaseObject*> Interface::SelectedMembers() const {
  std::list<BaseObject*> members;
  std::set<int> groups;
  // Each top-level group is expanded once, and a later listed object of a group already seen is
  // skipped. Ungrouped objects (-1) are always expanded. A linear search drops duplicate members,
  // so the order follows first appearance.
  for (BaseObject* listed : selection) {
    const int top = TopEntry(listed);
    if (top != -1 && !groups.insert(top).second) continue;
    for (BaseObject* member : GroupMembers(listed))
      if (std::find(members.begin(), members.end(), member) == members.end()) members.push_back(member);
  }
  return members;
}

void Interface::RemoveFromScene(std::list<BaseObject*>& set) {
  // Removal stops at the first object the octree refuses. That object and all after it are cut
  // from the set and stay in the scene, so the caller handles only objects actually removed: with
  // A, B, C and B refused, the set ends as A.
  for (auto it = set.begin(); it != set.end(); ++it) {
    if (theOctTree.RemoveObject(*it)) continue;
    theStatusLine.SetStatusText("Cannot remove object to be deleted from octtree, aborting delete");
    sys::Beep(500, 50);
    set.erase(it, set.end());
    return;
  }
}

// A delete can be undone when any of its objects can, or when the ring still names one (it
// could not swap it back in after it was destroyed).
void Interface::DeleteSelected() {
  if (selection.empty()) {
    theStatusLine.SetStatusText("Cannot delete no object selected");
    return;
  }
  std::list<BaseObject*> set = SelectedMembers();
  // Non-scene objects reached through a selected group, such as the insertion marker, are never
  // deleted.
  set.remove_if([](BaseObject* object) { return !object->IsSceneObject(); });
  if (set.empty()) {
    theStatusLine.SetStatusText("There are not any objects to delete");
    return;
  }
  const bool undoable = std::any_of(set.begin(), set.end(), [](BaseObject* object) {
    return object->IsUndoable() || theUndoManager.Names(object);
  });
  ClearSelection();
  thePropertyPanel.Clear();
  // Group state is captured before anything leaves the octree, and only for a delete that can be
  // undone.
  UndoGroupInfo* before = undoable ? UndoGroupInfo::Capture() : nullptr;
  RemoveFromScene(set);
  if (!undoable) {
    // Objects without undo are freed at once, after leaving the octree.
    for (BaseObject* object : set) delete object;
  } else if (set.empty()) {
    // Nothing left the scene, so the capture is freed and no undo step is recorded.
    delete before;
  } else {
    theUndoManager.RecordCreateDelete(set, before, true);
  }
  ClearSelection();
}

void Interface::Group(bool group) {
  if (group) {
    // Grouping needs at least two listed objects. Afterwards only the first is listed; it stands
    // for the new group, which SelectedMembers expands.
    if (selection.size() < 2) return;
    BaseObject* first = selection.front();
    theGroupManager.CreateGroup(selection);
    selection = {first};
    theStatusLine.SetStatusText("Grouping the Group");
    return;
  }
  if (selection.empty()) {
    theStatusLine.SetStatusText("No Group to Ungroup");
  } else if (selection.size() > 1) {
    theStatusLine.SetStatusText("Selected objects not a Group, Can't ungroup");
  } else {
    // Ungrouping works on exactly one listed object and replaces the list with whatever Ungroup
    // returns.
    selection = theGroupManager.Ungroup(selection.front());
    theStatusLine.SetStatusText("UnGrouping the Group");
  }
}

void Interface::DestroyClipboard() {
  // Each entry is deleted and nulled before the list is emptied; Paste skips null entries.
  for (BaseObject*& entry : clipboard) {
    delete entry;
    entry = nullptr;
  }
  clipboard.clear();
}

void Interface::Copy() {
  if (selection.empty()) {
    theStatusLine.SetStatusText("No items to copy");
    return;
  }
  DestroyClipboard();
  // Each member of every selected group is cloned once; the clipboard owns the clones until the
  // next copy or Release.
  for (BaseObject* member : SelectedMembers()) {
    BaseObject* clone = nullptr;
    member->Clone(&clone, true);
    clipboard.push_back(clone);
  }
  theStatusLine.SetStatusText("Copyed Items");
}

// A second copy of a clipboard entry, renamed and standing in the scene; null (reported) when
// the octree refuses it.
BaseObject* Interface::PasteClone(BaseObject* entry) {
  BaseObject* clone = nullptr;
  entry->Clone(&clone, true);
  if (!clone) return nullptr;
  // The clone's name is CopyOf plus the entry's name, so Crate becomes CopyOfCrate; pasting twice
  // gives two objects with that same name.
  clone->SetName((std::string("CopyOf") + entry->GetName()).c_str());
  clone->SwapIn();
  clone->RegisterWithGroupManager();
  if (theOctTree.AddObject(clone)) return clone;
  theStatusLine.SetStatusText("Unable to add object into octtree");
  delete clone;
  return nullptr;
}

void Interface::Paste() {
  if (clipboard.empty()) {
    theStatusLine.SetStatusText("Nothing to Paste");
    return;
  }
  ClearSelection();
  // Group state is captured before any clone joins the scene, so an undo returns to the state
  // before the paste.
  UndoGroupInfo* before = UndoGroupInfo::Capture();
  std::list<BaseObject*> pasted;
  for (BaseObject* entry : clipboard) {
    BaseObject* clone = entry ? PasteClone(entry) : nullptr;
    if (!clone) continue;
    pasted.push_back(clone);
    SelectObject(clone, true);
  }
  theUndoManager.RecordCreateDelete(pasted, before, false);
  // All clones that entered the scene become one new group.
  theGroupManager.CreateGroup(pasted);
  if (!pasted.empty()) {
    // Each clone's selection above added its own panel block; the panel shows the pasted set
    // once, as the group it now is.
    thePropertyPanel.Clear();
    theGroupManager.SelectGroup(pasted.back()->GetGroupEntry(), true);
  }
  theStatusLine.SetStatusText("Pasted Items");
}

// The views draw what a compile or a light-map generation rebuilds, and a box's modal loop
// paints them: the messages these raise wait until they have finished.
void Interface::CompileBsp() {
  // The hold lasts until the function returns, so it covers both the compile and its report.
  const sys::MessageBoxHold hold;
  theBspCompiler.Compile();
  lightmapStatus.Report(theBspCompiler.FacesWithoutLightmap(), "face has", "faces have", textureManager);
}

void Interface::ToggleBspView() {
  sys::Sleep(50);
  // Each view toggles its BSP display and renders in turn, with 50 ms pauses around each step.
  ForEachView([](R3DWindow* view) {
    view->ToggleBspView();
    sys::Sleep(50);
    view->Render();
    sys::Sleep(50);
  });
}

void Interface::GenerateLightMaps() {
  const sys::MessageBoxHold hold;
  theLightMapGenerator.Generate();
  lightmapStatus.Report(theLightMapGenerator.PolygonsWithoutLightmap(), "polygon has", "polygons have",
                        textureManager);
}

void Interface::SaveLightMaps() { textureManager.SaveLightmaps(); }

// The light maps are written only beside a compiled map; without one the map writer reports
// that there is nothing to export and neither file is touched.
void Interface::ExportAll() {
  if (theBspCompiler.HasTree()) textureManager.SaveLightmaps();
  theBspCompiler.SaveBspMap("c:\\Pelloq\\Dravik\\BSPMap.bsp");
}

void Interface::Release() {
  // Every pointer is nulled after it is freed, so a second call finds nothing left to delete or
  // release.
  for (int i = 0; i < kViews; ++i) {
    delete GetView(i);
    layout.SetView(i, nullptr);
  }
  DestroyClipboard();
  textureManager.Release();
  if (device) device->Release();
  device = nullptr;
  if (d3d) d3d->Release();
  d3d = nullptr;
  DeleteTool();
}

void Interface::SetViewsResizable(bool resizable) {
  ForEachView([resizable](R3DWindow* view) {
    // A resizable view swaps its thin border for a sizing frame; the other case swaps back.
    if (resizable)
      view->ModifyStyle(ui::WS_BORDER, ui::WS_THICKFRAME);
    else
      view->ModifyStyle(ui::WS_THICKFRAME, ui::WS_BORDER);
  });
}

void Interface::SetActiveViewType(char key) {
  // Only the active slot changes type, and a null view in that slot is skipped.
  if (R3DWindow* active = GetView(layout.GetActiveView())) active->SetViewByKey(key);
}
