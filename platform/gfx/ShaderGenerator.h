#pragma once
#include <string>

#include "platform/gfx/ShaderKey.h"

namespace gfx {

// Writes the GLSL of the fixed-function pipeline for one state key.
//
// Conventions: the device renders with the top image row at the bottom of OpenGL's window
// space, so images read back top row first and texture coordinate v = 0 is the top row for
// uploaded and rendered textures alike. Clip positions are mirrored in y, moved half a pixel
// (pixel centres lie on integer coordinates for the caller) and mapped from depth 0..1.
class ShaderGenerator {
 public:
  explicit ShaderGenerator(const ShaderKey& key) : key_(key) {}
  std::string VertexShader() const;
  // Empty when the key needs no geometry stage.
  std::string GeometryShader() const;
  std::string FragmentShader() const;

 private:
  std::string Position() const;
  std::string Lighting() const;
  std::string LightTerm(int index) const;
  std::string MaterialColor(const char* name, int source, const char* materialUniform) const;
  std::string StageCode(int index) const;
  std::string Argument(int stage, int argument, bool alpha) const;
  std::string Combine(int op, const std::string& a1, const std::string& a2, const char* diffuseAlpha) const;
  std::string AlphaTest() const;

  const ShaderKey& key_;
};

}  // namespace gfx
