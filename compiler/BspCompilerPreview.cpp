// The editor's preview of the compiled map: from the leaf that holds the camera's point, the
// faces of every leaf in its visible set (of every leaf, from a point outside the map or in
// solid) with their textures and, once baked, light maps, and the objects placed in those
// leaves, each drawn once per pass; and the portals, for inspection. Draws on the device the
// services provide; nothing without one.
#include "compiler/BspCompiler.h"

#include "geometry/Services.h"
#include "geometry/TextureManager.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GfxConstants.h"
#include "scene/BaseObject.h"

int32_t BspCompiler::frameStamp = 0;

void BspCompiler::DrawVisibleFrom(const Vector3& point) {
  if (busy) return;
  DrawLeafSet(LeavesSeenFrom(point));
}

void BspCompiler::DrawLeafSet(const std::vector<int32_t>& leafSet) {
  gfx::Device* device = Services::Get().GetDevice();
  if (!device) return;
  ++frameStamp;
  device->SetTexture(0, nullptr);
  device->SetVertexShader(kBspVertexFormat);
  device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
  for (int32_t v : leafSet) {
    const BspLeaf& record = leaves[size_t(v)];
    for (int32_t f = record.firstFace; f < record.endFace; ++f) {
      const BspFace& face = faces[size_t(f)];
      device->SetTexture(0, theTextureManager ? theTextureManager->GetTexture(face.texture) : nullptr);
      if (lightmapsReady) {
        // A face whose light map is not held (none named, or one released since) keeps stage 1
        // off: its texture alone, not doubled.
        gfx::Texture* lightmap = theTextureManager ? theTextureManager->GetLightmapTexture(face.lightmap) : nullptr;
        device->SetTexture(1, lightmap);
        device->SetTextureStageState(1, gfx::TSS_COLOROP, lightmap ? gfx::TOP_MODULATE2X : gfx::TOP_DISABLE);
        device->SetTextureStageState(1, gfx::TSS_COLORARG1, gfx::TA_CURRENT);
        device->SetTextureStageState(1, gfx::TSS_COLORARG2, gfx::TA_TEXTURE);
        device->SetTextureStageState(1, gfx::TSS_ALPHAOP, gfx::TOP_DISABLE);
        device->SetTextureStageState(1, gfx::TSS_MAGFILTER, gfx::TEXF_LINEAR);
      }
      device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_CCW);
      device->SetVertexShader(kBspVertexFormat);
      device->DrawIndexedPrimitiveUP(gfx::PT_TRIANGLELIST, 0, face.vertexCount, face.indexCount / 3u, face.indices,
                                     gfx::FMT_INDEX16, face.vertices, sizeof(BspVertex));
    }
    device->SetTexture(1, nullptr);
    device->SetTextureStageState(1, gfx::TSS_COLOROP, gfx::TOP_DISABLE);
    for (int32_t index : record.objects) {
      BaseObject* object = objects[size_t(index)];
      if (!object || object->GetDrawStamp() == frameStamp) continue;
      object->Render(nullptr, nullptr);
      object->SetDrawStamp(frameStamp);
    }
    device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
  }
  device->SetTexture(0, nullptr);
  device->SetTexture(1, nullptr);
  device->SetTextureStageState(1, gfx::TSS_COLOROP, gfx::TOP_DISABLE);
}

void BspCompiler::DrawPortals() {
  gfx::Device* device = Services::Get().GetDevice();
  if (!device || busy) return;
  device->SetVertexShader(kBspVertexFormat);
  device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
  device->SetTexture(0, nullptr);
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
  device->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
  device->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
  for (int32_t i = 0; i < portalCount; ++i) {
    const BspPortal* portal = portals[size_t(i)];
    if (!portal) continue;
    device->DrawIndexedPrimitiveUP(gfx::PT_TRIANGLELIST, 0, portal->vertexCount, portal->indexCount / 3u,
                                   portal->indices, gfx::FMT_INDEX16, portal->vertices, sizeof(BspVertex));
  }
  device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_CCW);
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
}
