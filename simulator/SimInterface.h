#pragma once
#include <atomic>
#include <mutex>

#include "geometry/Services.h"
#include "geometry/ViewLayout.h"
#include "platform/sys/MessageBox.h"
#include "platform/ui/Rect.h"
#include "simulator/BSPMap.h"
#include "simulator/Robot.h"
#include "simulator/SimTextureManager.h"
#include "simulator/SimulationTarget.h"

class CSimChildView;
class SimR3DWindow;
namespace gfx {
class Direct3D;
}

// The simulator's world: the robot, the compiled map and the texture table, the device they
// draw with, the four views in the quadrants of the 3D area (Robot Cam, Front, Top,
// Perspective; only the active one while maximised), the count of triangles drawn in the
// current view's frame and the statistics that the simulation thread publishes. It serves the
// lower code as its Services while it exists, and it is what the simulation thread steps.
//
// One lock, the world lock, keeps the two threads apart: the thread holds it for each step
// with its rendering; the user-interface thread takes it for every rendering, resizing,
// loading, drive key and camera edit. Nobody waits for the simulation thread while holding
// it (a step that wants the lock would never end), and it is never taken while holding the
// device's frame lock (views take that inside it). No message box is shown inside it: the
// boxes raised under it wait until it is released, since a box's modal loop paints, and
// painting takes the lock.
class SimInterface : public Services, public SimulationTarget {
 public:
  SimInterface();
  ~SimInterface() override;
  SimInterface(const SimInterface&) = delete;
  SimInterface& operator=(const SimInterface&) = delete;

  static constexpr int kViews = ViewLayout::kViews;

  gfx::Device* GetDevice() override { return device_; }
  void SetDevice(gfx::Device* device);

  // Start-up: the quadrants of the area, the device, the texture table and the four views.
  // When the device cannot be made the program goes on with no views. A second call without
  // Release between makes new views on the same device.
  void Init(CSimChildView* parent, ui::Rect area);
  // The 3D area after a resize; Relayout then puts the views back in its quadrants and draws
  // every shown view (a frame resize, the status bar shown or hidden).
  void SetClientRect(ui::Rect area) { layout_.SetClientRect(area); }
  void Relayout();
  // A view's size changed: while maximised the active view fills the area again, else the
  // view keeps an acceptable rectangle and its neighbours follow it.
  void OnViewResized(int index, ui::Size size);
  // The view becomes the active one; it and the one active before are drawn again, the border
  // moving from one to the other.
  void SetActiveView(int index);
  // False when the view is not the active one: the move then goes to the active view.
  bool ForwardMouseMove(int index, unsigned flags, ui::Point point);
  bool IsActiveView(int index) const { return layout_.IsActiveView(index); }
  void SetViewsEnabled(bool enabled);
  // Every command that changes what a view shows ends by drawing a frame of every shown view,
  // since while the thread is stopped nothing else draws one: ToggleHeadlights, ResetCameras,
  // Maximise and LoadMap draw themselves, the other commands end with RenderAll.
  void ToggleHeadlights();
  // Every view takes its mode's preset camera back.
  void ResetCameras() override;
  // On: the active view fills the 3D area and the others hide; off: the quadrants come back.
  // Either way every shown view is drawn once. A real change stops the simulation thread and
  // then starts it.
  void Maximise(bool on);
  bool IsMaximised() const { return layout_.IsMaximised(); }
  // The program's end: the views, the map, the robot with its route and the texture table go
  // with what they made on the device, then the device. A later Init starts the world as a
  // program starts it, on a new device.
  void Release();

  SimR3DWindow* GetView(int index) const;
  int GetActiveView() const { return layout_.GetActiveView(); }
  ui::Rect GetSavedViewRect(int index) const { return layout_.GetSavedViewRect(index); }
  ui::Rect GetClientRect() const { return layout_.GetClientRect(); }

  // The compiled map and then the robot from their fixed paths, and a frame of every shown
  // view, under the world lock; the simulation thread is stopped first. What the loaders
  // report is shown once the lock is released, over the views' new pictures.
  void LoadMap();

  // The world lock for a scope, with the thread's message boxes held until it is released.
  // A default one holds boxes only (there is no world to lock).
  class WorldLock {
   public:
    WorldLock() = default;
    explicit WorldLock(std::mutex& mutex) : lock_(mutex) {}

   private:
    sys::MessageBoxHold boxes_;
    std::unique_lock<std::mutex> lock_;
  };
  // Holds the world lock for the caller's scope (the user-interface thread's renderings,
  // resizing, loading and camera edits, and the simulation thread's steps).
  WorldLock LockWorld() { return WorldLock(worldLock_); }
  // A frame of every shown view, under the world lock.
  void RenderAll() override;
  // A frame of every shown view whose picture is out of date, under the world lock: the
  // client window's paint. A paint that only exposes the views again (a menu or a box closed
  // over them) draws nothing; each view shows its last picture.
  void RenderOutOfDate();
  // True while the simulation thread runs and so draws every step.
  bool IsSimulating() const;
  // A drive key for the robot, under the world lock; returns what Robot::OnDriveKey does.
  int OnDriveKey(int key);

  // The simulation thread: a step of the robot and a rendering of every view, the rendering
  // timed as "Thread Rendering", all under the world lock.
  void Step(float seconds) override;
  void Publish(int stepsTaken, float utilisation) override;
  int GetSimsPerSecond() const { return simsPerSecond_; }
  float GetUtilisation() const { return utilisation_; }

  Robot& GetRobot() { return robot_; }
  BSPMap& GetMap() { return map_; }
  SimTextureManager& GetTextures() { return textures_; }

  int GetPrimitiveCount() const { return primitiveCount_; }
  void ResetPrimitiveCount() { primitiveCount_ = 0; }
  // Adds drawn triangles to the frame's count of the world, when there is one.
  static void CountPrimitives(int triangles);

 private:
  // Draws the shown views (only those out of date, when asked); the caller holds the world
  // lock. A hidden view is not drawn and its picture is out of date from then on.
  void RenderViews(bool outOfDateOnly);
  bool CreateDevice();
  void ReleaseViews();
  template <typename Visit>
  void ForEachView(Visit visit);

  std::mutex worldLock_;
  std::atomic<int> simsPerSecond_{0};
  std::atomic<float> utilisation_{0};
  std::atomic<int> primitiveCount_{0};
  CSimChildView* view_ = nullptr;
  ViewLayout layout_;
  gfx::Direct3D* d3d_ = nullptr;
  gfx::Device* device_ = nullptr;
  Robot robot_;
  BSPMap map_;
  SimTextureManager textures_;
};

// The simulator's world, or nullptr before it exists.
extern SimInterface* theSimInterface;
