#pragma once
#include <functional>
#include <list>

#include "editor/LightmapStatus.h"
#include "geometry/Services.h"
#include "geometry/TextureManager.h"
#include "geometry/ViewLayout.h"
#include "geometry/Vector3.h"
#include "platform/ui/Rect.h"
#include "scene/BaseObject.h"

namespace gfx {
class Device;
class Direct3D;
}  // namespace gfx
namespace ui {
class Wnd;
}
class BaseControl;
class R3DWindow;

// The editor's controller: it owns the device, the texture table, the four views, the current
// tool and the clipboard, and holds the selection (one object per selected group). Every user
// command ends here; the scene and the compiler reach it through Services. It installs itself
// as the services when built and forgets every object that is destroyed, so no view, tool or
// selection ever names a dead object.
//
// Views draw when what they show changes, never at rest: every user command (a key or menu
// command of the client window, a palette button, a press or view-type key in a view, an edit
// in the property panel, a point applied to the tool, a step of a gizmo drag) runs through
// RunCommand, which ends by drawing one frame of every shown view. Frames asked for while it
// runs (a view's Render, RenderAll, a repaint of the client window) wait for that one frame. A
// paint that only exposes a view shows its last picture; only a view whose picture is out of
// date (never drawn, resized, or changed while hidden) is drawn by a paint.
class Interface : public Services, private BaseObject::DestroyObserver {
 public:
  static constexpr int kViews = 4;

  Interface();
  ~Interface() override;
  Interface(const Interface&) = delete;
  Interface& operator=(const Interface&) = delete;

  // Services.
  gfx::Device* GetDevice() override { return device; }
  // A frame of every shown view: all four, or only the active one while one is maximised.
  // While a command runs, nothing now: the command draws them once when it ends.
  void RenderAll() override;
  // True while a command runs: a frame asked for now is drawn when it ends.
  bool DefersFrames() const { return commandDepth > 0; }
  void SetStatusText(const std::string& text) override;
  void DeselectAll() override { ClearSelection(); }
  void RefreshAfterUndo() override;
  void DeleteTool() override;
  void ResetCameras() override;

  // The client window's paint: a frame of every shown view whose picture is out of date; the
  // others show the picture they have. Nothing while a command runs, which draws them all.
  void RenderOutOfDate();
  // True when the view is drawn by RenderAll: any view, or only the active one while maximised.
  bool IsShownView(int index) const;
  // Runs a user command; when it ends (the outermost one, when commands nest) every shown view
  // draws a frame, whatever the command changed, also when it failed or changed nothing.
  void RunCommand(const std::function<void()>& command);

  TextureManager* GetTextureManager() { return &textureManager; }
  // Deletes the current tool and makes `tool` (owned from now on, may be null) the current one.
  void SetCurrentTool(BaseControl* tool);
  // show: every view shows the gizmo at the point and the shown views draw; hide: every view
  // hides it.
  void SetFocusPoint(Vector3 point, bool show);

  // Start-up: the quadrants of the 3D area, the device, the texture window and four views.
  // A device that cannot be made leaves no device and no views; nothing is reported.
  void Init(ui::Wnd* parentWindow, ui::Rect area);
  void SetClientRect(ui::Rect area) { layout.SetClientRect(area); }
  void Relayout();
  void SetViewsEnabled(bool enabled);
  void Maximise(bool maximise);
  void OnViewResized(int index, ui::Size size);
  void SetActiveView(int index);
  // True when the view is the active one; otherwise the move goes to the active view.
  bool ForwardMouseMove(int index, unsigned flags, ui::Point point);
  bool IsActiveView(int index) const { return layout.IsActiveView(index); }

  // A selecting click along the ray: the tool places, then the first object hit is selected.
  void ClickAt(Vector3 origin, Vector3 direction, bool additive);
  // Applies a point (absolute) or a step from the pivot (relative) to the current tool, as a
  // command; nothing without a tool.
  void ApplyTool(Vector3 value, bool absolute, bool quiet);
  // A palette button (ids 11 to 24): deletes the current tool, then makes the tool or runs the
  // command of that button.
  void SelectTool(int id);
  void SelectObject(BaseObject* object, bool additive);
  // Lists the scene in the object list dialog and selects the chosen row's object (and so its
  // group).
  void SelectFromList();
  void ClearSelection();
  void ToggleHeadlights();
  void DeleteSelected();
  void Group(bool group);
  void Copy();
  void Paste();
  void CompileBsp();
  void ToggleBspView();
  void GenerateLightMaps();
  void SaveLightMaps();
  void ExportAll();
  void Release();

  void SetViewsResizable(bool resizable);
  void SetActiveViewType(char key);
  std::list<BaseObject*> GetSelection() const { return selection; }
  void SetMode(bool value) { mode = value; }

  // Read access for the shell, the tools and checks.
  BaseControl* GetCurrentTool() const { return currentTool; }
  R3DWindow* GetView(int index) const;
  int GetActiveView() const { return layout.GetActiveView(); }
  bool IsMaximised() const { return layout.IsMaximised(); }
  BaseObject* GetLastSelected() const { return lastSelected; }
  const std::list<BaseObject*>& GetClipboard() const { return clipboard; }
  ui::Rect GetQuadrant(int index) const { return layout.GetQuadrant(index); }
  ui::Rect GetSavedViewRect(int index) const { return layout.GetSavedViewRect(index); }
  ui::Rect GetClientRect() const { return layout.GetClientRect(); }

 private:
  void ObjectDestroyed(BaseObject* object) override;
  // The controller no longer serves the lower code nor hears of destroyed objects.
  static void StopObserving();
  // Makes the new tool current, then hands it the selection.
  void StartTool(BaseControl* tool);
  bool CreateDevice();
  // The members of each listed object's top group, every group once, in list order.
  std::list<BaseObject*> SelectedMembers() const;
  // Removes the set's objects from the scene; the ones the octree keeps leave the set.
  void RemoveFromScene(std::list<BaseObject*>& set);
  BaseObject* PasteClone(BaseObject* entry);
  void DestroyClipboard();
  template <typename Visit>
  void ForEachView(Visit visit);
  // A frame of every shown view at once; a hidden view is out of date from now on.
  void DrawShownViews();

  BaseControl* currentTool = nullptr;
  ui::Wnd* parent = nullptr;
  TextureManager textureManager;
  LightmapStatus lightmapStatus;
  ViewLayout layout;
  bool mode = true;
  BaseObject* lastSelected = nullptr;
  std::list<BaseObject*> selection;
  std::list<BaseObject*> clipboard;
  gfx::Device* device = nullptr;
  gfx::Direct3D* d3d = nullptr;
  int commandDepth = 0;
};

extern Interface theInterface;
