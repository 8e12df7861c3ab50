/*
 * Puts the one device into the fixed states a frame starts from, and separately turns on linear
 * filtering for texture stage 0.
 */
#include "geometry/FrameStates.h"

#include "platform/gfx/Device.h"

void FrameStates::Set(gfx::Device* device) {
  device->SetRenderState(gfx::RS_FILLMODE, gfx::FILL_SOLID);
  device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
  device->SetRenderState(gfx::RS_LIGHTING, 0);
  device->SetRenderState(gfx::RS_DITHERENABLE, 1);
  device->SetRenderState(gfx::RS_SHADEMODE, gfx::SHADE_GOURAUD);
  device->SetRenderState(gfx::RS_ZENABLE, gfx::ZB_TRUE);
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
  device->SetRenderState(gfx::RS_ALPHATESTENABLE, 0);
  // Stage 0 colour is its texture times the incoming colour; alpha comes from the texture alone.
  device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
  device->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
  device->SetTextureStageState(0, gfx::TSS_COLORARG2, gfx::TA_CURRENT);
  device->SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_SELECTARG1);
  device->SetTextureStageState(0, gfx::TSS_ALPHAARG1, gfx::TA_TEXTURE);
  // Disabling stage 1 ends the stage cascade after stage 0, and its texture is cleared; stage 0's
  // texture is left untouched.
  device->SetTextureStageState(1, gfx::TSS_COLOROP, gfx::TOP_DISABLE);
  device->SetTextureStageState(1, gfx::TSS_ALPHAOP, gfx::TOP_DISABLE);
  device->SetTexture(1, nullptr);
}

// Only stage 0's minification, magnification and mip filters change; other stages keep theirs.
void FrameStates::SetLinearFilters(gfx::Device* device) {
  device->SetTextureStageState(0, gfx::TSS_MINFILTER, gfx::TEXF_LINEAR);
  device->SetTextureStageState(0, gfx::TSS_MAGFILTER, gfx::TEXF_LINEAR);
  device->SetTextureStageState(0, gfx::TSS_MIPFILTER, gfx::TEXF_LINEAR);
}
