#include "simulator/SimInterface.h"

#include "simulator/SimProfiler.h"

SimInterface* theSimInterface = nullptr;

SimInterface::SimInterface() {
  robot_.SetMap(&map_);
  theSimInterface = this;
  Services::Install(this);
}

SimInterface::~SimInterface() {
  if (&Services::Get() == this) Services::Install(nullptr);
  if (theSimInterface == this) theSimInterface = nullptr;
}

void SimInterface::SetDevice(gfx::Device* device) {
  device_ = device;
  textures_.SetDevice(device);
}

void SimInterface::LoadMap() {
  std::lock_guard lock(worldLock_);
  map_.Load(BSPMap::kPath);
  robot_.LoadModel();
}

void SimInterface::RenderAll() {
  std::lock_guard lock(worldLock_);
  RenderViews();
}

void SimInterface::RenderViews() {}

int SimInterface::OnDriveKey(int key) {
  std::lock_guard lock(worldLock_);
  return robot_.OnDriveKey(key);
}

void SimInterface::Step(float seconds) {
  static const int entry = theSimProfiler.Find("Thread Rendering");
  std::lock_guard lock(worldLock_);
  robot_.Simulate(seconds);
  theSimProfiler.Start(entry);
  RenderViews();
  theSimProfiler.Stop(entry);
}

void SimInterface::Publish(int stepsTaken, float utilisation) {
  simsPerSecond_ = stepsTaken;
  utilisation_ = utilisation;
}

void SimInterface::CountPrimitives(int triangles) {
  if (theSimInterface) theSimInterface->primitiveCount_ += triangles;
}
