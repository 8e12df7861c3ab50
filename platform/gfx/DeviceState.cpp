/*
 * Sets up the device's starting state and tracks what is bound to it. The constructor sets every
 * render state and texture stage state to zero, then writes the non-zero defaults over them; the
 * three transforms start as identity. SetTexture bumps the kTextures version so the pipeline sends
 * textures again, while SetStream and SetIndices change no version. Lights are created only on
 * first use through LightAt.
 */
#include "platform/gfx/DeviceState.h"

#include "platform/gfx/IndexBuffer.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"

namespace gfx {
namespace {

constexpr Matrix kIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

void SetRenderDefaults(uint32_t* rs) {
  // Zeroing first means any state not written below starts at 0.
  for (uint32_t i = 0; i < kRenderStateCount; ++i) rs[i] = 0;
  rs[RS_ZENABLE] = ZB_TRUE;
  rs[RS_FILLMODE] = FILL_SOLID;
  rs[RS_SHADEMODE] = SHADE_GOURAUD;
  rs[RS_ZWRITEENABLE] = 1;
  rs[RS_LASTPIXEL] = 1;
  rs[RS_SRCBLEND] = BLEND_ONE;
  rs[RS_DESTBLEND] = BLEND_ZERO;
  rs[RS_CULLMODE] = CULL_CCW;
  rs[RS_ZFUNC] = CMP_LESSEQUAL;
  rs[RS_ALPHAFUNC] = CMP_ALWAYS;
  rs[RS_TEXTUREFACTOR] = 0xFFFFFFFFu;
  rs[RS_CLIPPING] = 1;
  rs[RS_LIGHTING] = 1;
  rs[RS_COLORVERTEX] = 1;
  rs[RS_LOCALVIEWER] = 1;
  rs[RS_DIFFUSEMATERIALSOURCE] = MCS_COLOR1;
  rs[RS_SPECULARMATERIALSOURCE] = MCS_COLOR2;
  rs[RS_AMBIENTMATERIALSOURCE] = MCS_MATERIAL;
  rs[RS_EMISSIVEMATERIALSOURCE] = MCS_MATERIAL;
  rs[RS_COLORWRITEENABLE] = 0xF;
  rs[RS_BLENDOP] = BLENDOP_ADD;
}

void SetStageDefaults(uint32_t stage, uint32_t* ts) {
  for (uint32_t i = 0; i < kTextureStageStateCount; ++i) ts[i] = 0;
  // Only stage 0 is active by default: it modulates the texture with the current colour and takes
  // alpha from the texture. Every later stage is disabled.
  ts[TSS_COLOROP] = stage == 0 ? TOP_MODULATE : TOP_DISABLE;
  ts[TSS_COLORARG1] = TA_TEXTURE;
  ts[TSS_COLORARG2] = TA_CURRENT;
  ts[TSS_ALPHAOP] = stage == 0 ? TOP_SELECTARG1 : TOP_DISABLE;
  ts[TSS_ALPHAARG1] = TA_TEXTURE;
  ts[TSS_ALPHAARG2] = TA_CURRENT;
  // Each stage reads the texture coordinate set with its own index, so stage 2 uses set 2.
  ts[TSS_TEXCOORDINDEX] = stage;
  ts[TSS_ADDRESSU] = TADDRESS_WRAP;
  ts[TSS_ADDRESSV] = TADDRESS_WRAP;
  ts[TSS_MAGFILTER] = TEXF_POINT;
  ts[TSS_MINFILTER] = TEXF_POINT;
  ts[TSS_MIPFILTER] = TEXF_NONE;
  ts[TSS_MAXANISOTROPY] = 1;
  ts[TSS_TEXTURETRANSFORMFLAGS] = TTFF_DISABLE;
}

}  // namespace

DeviceState::DeviceState() : world(kIdentity), view(kIdentity), projection(kIdentity) {
  SetRenderDefaults(renderStates);
  for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) SetStageDefaults(stage, stageStates[stage]);
}

DeviceState::~DeviceState() {
  // Each slot is rebound to null so that the references the state holds on textures and buffers
  // are released.
  for (Texture*& texture : textures) Rebind<Texture>(texture, nullptr);
  Rebind<VertexBuffer>(stream, nullptr);
  Rebind<IndexBuffer>(indices, nullptr);
}

void DeviceState::SetTexture(uint32_t stage, Texture* texture) {
  Rebind(textures[stage], texture);
  // Only the texture group is versioned here; the stream and index bindings below bump no version.
  Changed(kTextures);
}

void DeviceState::SetStream(VertexBuffer* buffer, uint32_t newStride) {
  Rebind(stream, buffer);
  stride = newStride;
}

void DeviceState::SetIndices(IndexBuffer* buffer, uint32_t newBaseVertex) {
  Rebind(indices, buffer);
  baseVertex = newBaseVertex;
}

Matrix* DeviceState::Transform(uint32_t type) {
  switch (type) {
    case TS_WORLD:
      return &world;
    case TS_VIEW:
      return &view;
    case TS_PROJECTION:
      return &projection;
    // Unknown transform types give nullptr, so callers must check before dereferencing.
    default:
      return nullptr;
  }
}

Light DeviceState::DefaultLight() {
  Light light{};
  light.Type = LIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 0};
  light.Direction = {0, 0, 1};
  return light;
}

DeviceState::LightSlot& DeviceState::LightAt(uint32_t index) {
  // try_emplace default-constructs a slot only when the index is absent, and the default light is
  // set only in that case. An existing slot keeps its light and enabled flag. A new slot starts
  // disabled. Indices may be sparse, so indices 0 and 7 make two entries.
  auto [it, added] = lights.try_emplace(index);
  if (added) it->second.light = DefaultLight();
  return it->second;
}

}  // namespace gfx
