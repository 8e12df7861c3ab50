#pragma once
#include <cstdint>
#include <memory>

#include "platform/gfx/DeviceState.h"
#include "platform/gfx/ShaderKey.h"

namespace gfx {

// A linked program for one shader key, with the locations of its uniforms. Needs the
// device's context current.
class ShaderProgram {
 public:
  enum Uniform {
    kWorldView, kProjection, kNormalMatrix, kScreen,
    kMatDiffuse, kMatAmbient, kMatSpecular, kMatEmissive, kMatPower, kAmbient,
    kLightDiffuse, kLightSpecular, kLightAmbient, kLightPosition, kLightDirection,
    kLightAttenuation, kLightSpot,
    kAlphaRef, kTextureFactor, kTexture0, kTexture1,
    kUniformCount
  };

  // Null when the generated source does not compile (a fault of the generator).
  static std::unique_ptr<ShaderProgram> Build(const ShaderKey& key);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  uint32_t Name() const { return program_; }
  int32_t Location(Uniform uniform) const { return locations_[uniform]; }
  // The state's group versions and the pipeline's target version whose uniforms the
  // program holds.
  uint64_t uploaded[DeviceState::kGroupCount] = {};
  uint64_t uploadedTarget = 0;

 private:
  explicit ShaderProgram(uint32_t program);

  uint32_t program_;
  int32_t locations_[kUniformCount];
};

}  // namespace gfx
