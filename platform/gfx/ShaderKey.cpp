/*
 * Reduces device state and a vertex layout to the ShaderKey that picks a generated program, and
 * hashes keys for the program cache. FromState zeroes the whole key first, padding included,
 * because ShaderKeyHash hashes the raw bytes. Fields that do not change the generated code are
 * left zero, so they never split the cache.
 */
#include "platform/gfx/ShaderKey.h"

#include "platform/gfx/DeviceState.h"
#include "platform/gfx/VertexLayout.h"

namespace gfx {
namespace {

// A material source that names a vertex colour the vertex lacks falls back to the material.
uint8_t ResolveSource(uint32_t source, const VertexLayout& layout, bool colorVertex) {
  // Without COLORVERTEX every colour comes from the material.
  if (!colorVertex) return MCS_MATERIAL;
  if (source == MCS_COLOR1 && layout.diffuse >= 0) return MCS_COLOR1;
  if (source == MCS_COLOR2 && layout.specular >= 0) return MCS_COLOR2;
  return MCS_MATERIAL;
}

void FillLighting(ShaderKey& key, const DeviceState& state, const VertexLayout& layout) {
  const uint32_t* rs = state.renderStates;
  key.lighting = 1;
  for (const auto& [index, slot] : state.lights) {
    // Only enabled lights are taken, in the container's iteration order, and those beyond
    // kMaxActiveLights are dropped.
    if (!slot.enabled || key.lightCount == kMaxActiveLights) continue;
    key.lightTypes[key.lightCount++] = static_cast<uint8_t>(slot.light.Type);
  }
  bool colorVertex = rs[RS_COLORVERTEX] != 0;
  key.diffuseSource = ResolveSource(rs[RS_DIFFUSEMATERIALSOURCE], layout, colorVertex);
  key.ambientSource = ResolveSource(rs[RS_AMBIENTMATERIALSOURCE], layout, colorVertex);
  key.specularSource = ResolveSource(rs[RS_SPECULARMATERIALSOURCE], layout, colorVertex);
  key.emissiveSource = ResolveSource(rs[RS_EMISSIVEMATERIALSOURCE], layout, colorVertex);
  key.localViewer = rs[RS_LOCALVIEWER] != 0;
  key.normalizeNormals = rs[RS_NORMALIZENORMALS] != 0;
  key.hasNormal = layout.normal >= 0;
}

void FillStages(ShaderKey& key, const DeviceState& state, const VertexLayout& layout) {
  for (uint32_t i = 0; i < kBlendStages; ++i) {
    const uint32_t* ts = state.stageStates[i];
    ShaderKey::Stage& stage = key.stages[i];
    stage.colorOp = static_cast<uint8_t>(ts[TSS_COLOROP]);
    // The disabled stage keeps only its colour op, and later stages stay zero, so keys that differ
    // only in unused stages match.
    if (stage.colorOp == TOP_DISABLE) break;
    stage.colorArg1 = static_cast<uint8_t>(ts[TSS_COLORARG1]);
    stage.colorArg2 = static_cast<uint8_t>(ts[TSS_COLORARG2]);
    stage.alphaOp = static_cast<uint8_t>(ts[TSS_ALPHAOP]);
    stage.alphaArg1 = static_cast<uint8_t>(ts[TSS_ALPHAARG1]);
    stage.alphaArg2 = static_cast<uint8_t>(ts[TSS_ALPHAARG2]);
    uint32_t set = ts[TSS_TEXCOORDINDEX] & 0xFFFF;
    // Only the low 16 bits select a set. A set the layout lacks becomes 0xFF, which the vertex
    // shader treats as having no coordinates.
    stage.texCoordSet = set < layout.texCoordCount ? static_cast<uint8_t>(set) : 0xFF;
    // The key records whether a texture is bound, not which texture it is.
    stage.textured = state.textures[i] != nullptr;
  }
}

}  // namespace

ShaderKey ShaderKey::FromState(const DeviceState& state, const VertexLayout& layout, bool lineList) {
  ShaderKey key;
  std::memset(&key, 0, sizeof key);
  const uint32_t* rs = state.renderStates;
  key.pretransformed = layout.pretransformed;
  key.texCoordCount = static_cast<uint8_t>(layout.texCoordCount);
  // Pretransformed vertices are never lit, so their lighting fields stay zero.
  if (rs[RS_LIGHTING] && !layout.pretransformed) FillLighting(key, state, layout);
  key.specularEnable = rs[RS_SPECULARENABLE] != 0;
  key.flatShade = rs[RS_SHADEMODE] == SHADE_FLAT;
  key.alphaTest = rs[RS_ALPHATESTENABLE] != 0;
  // alphaFunc is zeroed when the test is off, so the function value alone cannot split keys.
  key.alphaFunc = key.alphaTest ? static_cast<uint8_t>(rs[RS_ALPHAFUNC]) : 0;
  // LASTPIXEL only matters for line lists, the only draws that get the geometry stage.
  key.lastPixel = lineList && rs[RS_LASTPIXEL] != 0;
  FillStages(key, state, layout);
  return key;
}

size_t ShaderKeyHash::operator()(const ShaderKey& key) const {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&key);
  // 64-bit FNV-1a over every byte of the key, padding included.
  uint64_t hash = 1469598103934665603ull;
  for (size_t i = 0; i < sizeof key; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return static_cast<size_t>(hash);
}

}  // namespace gfx
