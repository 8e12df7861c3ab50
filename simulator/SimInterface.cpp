#include "simulator/SimInterface.h"

#include "geometry/ProgramDevice.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Direct3D.h"
#include "simulator/CSimChildView.h"
#include "simulator/SimProfiler.h"
#include "simulator/SimR3DWindow.h"

SimInterface* theSimInterface = nullptr;

SimInterface::SimInterface() {
  layout_.SetMaximised(true);
  robot_.SetMap(&map_);
  theSimInterface = this;
  Services::Install(this);
}

SimInterface::~SimInterface() {
  Release();
  if (&Services::Get() == this) Services::Install(nullptr);
  if (theSimInterface == this) theSimInterface = nullptr;
}

void SimInterface::SetDevice(gfx::Device* device) {
  device_ = device;
  textures_.SetDevice(device);
}

// The shown views draw what is loaded now (the new map and robot, or after a failure what
// is left: nothing, or the map kept), still under the lock, so that the loaders' messages,
// shown once it is released, come up over the new pictures.
void SimInterface::LoadMap() {
  const WorldLock lock = LockWorld();
  map_.Load(BSPMap::kPath);
  robot_.LoadModel();
  RenderViews(false);
}

void SimInterface::RenderAll() {
  const WorldLock lock = LockWorld();
  RenderViews(false);
}

void SimInterface::RenderOutOfDate() {
  const WorldLock lock = LockWorld();
  RenderViews(true);
}

bool SimInterface::IsSimulating() const { return view_ && view_->IsSimulating(); }

void SimInterface::RenderViews(bool outOfDateOnly) {
  for (int i = 0; i < kViews; ++i) {
    SimR3DWindow* view = GetView(i);
    if (!view) continue;
    if (!layout_.IsShown(i))
      view->MarkOutOfDate();
    else if (!outOfDateOnly || view->IsOutOfDate())
      view->RenderLocked();
  }
}

template <typename Visit>
void SimInterface::ForEachView(Visit visit) {
  layout_.ForEachView([&visit](LayoutView* view) { visit(static_cast<SimR3DWindow*>(view)); });
}

SimR3DWindow* SimInterface::GetView(int index) const { return static_cast<SimR3DWindow*>(layout_.View(index)); }

bool SimInterface::CreateDevice() {
  gfx::Device* device = ProgramDevice::Create(
      &d3d_, gfx::FMT_X8R8G8B8, gfx::CREATE_HARDWARE_VERTEXPROCESSING | gfx::CREATE_MULTITHREADED);
  SetDevice(device);
  return device != nullptr;
}

// The device is made once per start: what the world loaded on it stays valid when a new frame
// starts over with new views.
void SimInterface::Init(CSimChildView* parent, ui::Rect area) {
  ReleaseViews();
  view_ = parent;
  layout_.SetMaximised(true);
  layout_.SetActiveIndex(0);
  layout_.Init(parent, area);
  if (!d3d_ && !CreateDevice()) return;
  if (!device_) return;
  textures_.Create(parent, device_, d3d_);
  for (int i = 0; i < kViews; ++i) {
    auto* view = new SimR3DWindow;
    layout_.SetView(i, view);
    view->Create(parent, device_, d3d_, layout_.GetQuadrant(i));
    view->SetIndex(i);
  }
  const char keys[kViews] = {'o', 'f', 't', 'p'};
  for (int i = 0; i < kViews; ++i) GetView(i)->SetViewByKey(keys[i]);
  // The start is the maximised layout itself: Robot Cam fills the area and the other views
  // are hidden, so none of them is drawn, framed or clicked until M.
  layout_.Maximise(true);
}

// The views' new sizes are drawn at once: their swap chains were made again, empty.
void SimInterface::Relayout() {
  layout_.Relayout();
  RenderAll();
}

void SimInterface::OnViewResized(int index, ui::Size size) { layout_.OnViewResized(index); }

// The view active before is drawn without its border, the new one with it; a click in the
// active view changes neither picture.
void SimInterface::SetActiveView(int index) {
  const int before = layout_.GetActiveView();
  layout_.SetActiveView(index);
  if (index == before || index < 0 || index >= kViews) return;
  for (SimR3DWindow* view : {GetView(before), GetView(index)})
    if (view) view->Render();
}

bool SimInterface::ForwardMouseMove(int index, unsigned flags, ui::Point point) {
  return layout_.ForwardMouseMove(index, flags, point);
}

void SimInterface::SetViewsEnabled(bool enabled) {
  ForEachView([enabled](SimR3DWindow* view) { view->SetRenderEnabled(enabled); });
}

void SimInterface::ToggleHeadlights() {
  ForEachView([](SimR3DWindow* view) { view->ToggleHeadlight(); });
  RenderAll();
}

void SimInterface::ResetCameras() {
  ForEachView([](SimR3DWindow* view) { view->ApplyViewType(); });
  RenderAll();
}

// A real change stops the thread around the layout change and starts it afterwards, also
// when it was stopped before. The views shown then are drawn before it starts.
void SimInterface::Maximise(bool on) {
  if (layout_.IsMaximised() == on) return;
  if (view_) view_->PauseSimulation();
  layout_.Maximise(on);
  RenderAll();
  if (view_) view_->ResumeSimulation();
}

void SimInterface::ReleaseViews() {
  for (int i = 0; i < kViews; ++i) {
    delete GetView(i);
    layout_.SetView(i, nullptr);
  }
}

void SimInterface::Release() {
  ReleaseViews();
  map_.Release();
  robot_.Unload();
  robot_.ClearRoute();
  textures_.Release();
  simsPerSecond_ = 0;
  utilisation_ = 0;
  if (d3d_) {
    if (device_) device_->Release();
    SetDevice(nullptr);
    d3d_->Release();
    d3d_ = nullptr;
  }
}

int SimInterface::OnDriveKey(int key) {
  const WorldLock lock = LockWorld();
  return robot_.OnDriveKey(key);
}

void SimInterface::Step(float seconds) {
  static const int entry = theSimProfiler.Find("Thread Rendering");
  const WorldLock lock = LockWorld();
  robot_.Simulate(seconds);
  theSimProfiler.Start(entry);
  RenderViews(false);
  theSimProfiler.Stop(entry);
}

void SimInterface::Publish(int stepsTaken, float utilisation) {
  simsPerSecond_ = stepsTaken;
  utilisation_ = utilisation;
}

void SimInterface::CountPrimitives(int triangles) {
  if (theSimInterface) theSimInterface->primitiveCount_ += triangles;
}
