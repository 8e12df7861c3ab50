#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/gfx/GfxConstants.h"

namespace gfx {

class DeviceState;
struct VertexLayout;

// The part of the fixed-function state that shapes the generated shaders. Equal keys
// share one program; uniforms carry everything else (matrices, colours, light positions).
struct ShaderKey {
  struct Stage {
    uint8_t colorOp, colorArg1, colorArg2;
    uint8_t alphaOp, alphaArg1, alphaArg2;
    uint8_t texCoordSet;  // 0xFF: the vertex has no such set
    uint8_t textured;
  };

  uint8_t pretransformed;
  uint8_t texCoordCount;
  uint8_t lighting;
  uint8_t lightCount;
  uint8_t lightTypes[kMaxActiveLights];
  uint8_t diffuseSource, ambientSource, specularSource, emissiveSource;
  uint8_t specularEnable;
  uint8_t localViewer;
  uint8_t normalizeNormals;
  uint8_t hasNormal;
  uint8_t flatShade;
  uint8_t alphaTest;
  uint8_t alphaFunc;
  uint8_t lastPixel;  // a line list whose lines include their last pixel
  Stage stages[kBlendStages];

  // lineList: the draw is a line list.
  static ShaderKey FromState(const DeviceState& state, const VertexLayout& layout, bool lineList);

  bool operator==(const ShaderKey& other) const { return std::memcmp(this, &other, sizeof(ShaderKey)) == 0; }
};

struct ShaderKeyHash {
  size_t operator()(const ShaderKey& key) const;
};

}  // namespace gfx
