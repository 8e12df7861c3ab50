#include "simulator/SimInterface.h"

SimInterface* theSimInterface = nullptr;

SimInterface::SimInterface() {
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

void SimInterface::LoadMap() { map_.Load(BSPMap::kPath); }

void SimInterface::CountPrimitives(int triangles) {
  if (theSimInterface) theSimInterface->primitiveCount_ += triangles;
}
