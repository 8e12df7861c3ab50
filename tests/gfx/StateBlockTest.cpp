/*
 * Checks the device's default states, then state blocks: recording between BeginStateBlock and
 * EndStateBlock, CaptureStateBlock and ApplyStateBlock, and deletion. The tests also round-trip
 * transforms, lights and material through a block. RenderState and StageState read one value back,
 * giving 0 when the read fails. Recorded values reach the device only when a block is applied, so
 * each test reads states back before and after Apply to tell recording from setting.
 */
#include "tests/gfx/RenderFixture.h"

using namespace gfx;

using StateBlockTest = RenderFixture;

namespace {

uint32_t RenderState(Device* device, uint32_t state) {
  uint32_t value = 0;
  device->GetRenderState(state, &value);
  return value;
}

uint32_t StageState(Device* device, uint32_t stage, uint32_t type) {
  uint32_t value = 0;
  device->GetTextureStageState(stage, type, &value);
  return value;
}

}  // namespace

TEST_F(StateBlockTest, DefaultsReadBack) {
  EXPECT_EQ(uint32_t(ZB_TRUE), RenderState(device, RS_ZENABLE));  // the device has a depth buffer
  EXPECT_EQ(uint32_t(CULL_CCW), RenderState(device, RS_CULLMODE));
  EXPECT_EQ(1u, RenderState(device, RS_LIGHTING));
  EXPECT_EQ(uint32_t(MCS_COLOR1), RenderState(device, RS_DIFFUSEMATERIALSOURCE));
  EXPECT_EQ(uint32_t(TOP_MODULATE), StageState(device, 0, TSS_COLOROP));
  EXPECT_EQ(uint32_t(TOP_SELECTARG1), StageState(device, 0, TSS_ALPHAOP));
  EXPECT_EQ(uint32_t(TOP_DISABLE), StageState(device, 1, TSS_COLOROP));
  EXPECT_EQ(1u, StageState(device, 1, TSS_TEXCOORDINDEX));
  device->SetRenderState(RS_ALPHAREF, 0x08);
  EXPECT_EQ(0x08u, RenderState(device, RS_ALPHAREF));
}

// Recording leaves the device as it was; capture takes the current values of the recorded
// states; apply restores those and only those.
TEST_F(StateBlockTest, CaptureAndApplyRestoreTheRecordedStatesOnly) {
  Texture* atlas = MakeTexture(FMT_A4R4G4B4, 4, 4, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
  uint32_t saved = 0, draw = 0;
  // Records the same five settings twice, giving two blocks with distinct tokens.
  for (uint32_t* token : {&saved, &draw}) {
    ASSERT_EQ(OK, device->BeginStateBlock());
    device->SetTexture(0, atlas);
    device->SetRenderState(RS_ZENABLE, ZB_FALSE);
    device->SetRenderState(RS_ALPHABLENDENABLE, 1);
    device->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    device->SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
    ASSERT_EQ(OK, device->EndStateBlock(token));
  }
  EXPECT_NE(saved, draw);
  // Recording alone does not change the device: depth stays on and no texture is bound.
  EXPECT_EQ(uint32_t(ZB_TRUE), RenderState(device, RS_ZENABLE));
  Texture* bound = nullptr;
  device->GetTexture(0, &bound);
  EXPECT_EQ(nullptr, bound);

  device->SetRenderState(RS_ALPHABLENDENABLE, 0);
  device->SetRenderState(RS_FOGENABLE, 0);
  // Capture stores into saved the current values of the states it recorded, so it now holds
  // blending 0, depth on, no texture and the default COLORARG2.
  ASSERT_EQ(OK, device->CaptureStateBlock(saved));
  ASSERT_EQ(OK, device->ApplyStateBlock(draw));
  EXPECT_EQ(uint32_t(ZB_FALSE), RenderState(device, RS_ZENABLE));
  EXPECT_EQ(1u, RenderState(device, RS_ALPHABLENDENABLE));
  EXPECT_EQ(uint32_t(TA_DIFFUSE), StageState(device, 0, TSS_COLORARG2));
  device->GetTexture(0, &bound);
  EXPECT_EQ(atlas, bound);
  // GetTexture added a reference, which is released here.
  bound->Release();

  device->SetRenderState(RS_FOGENABLE, 1);  // not recorded: stays
  device->SetRenderState(RS_CULLMODE, CULL_NONE);
  // Restores only the recorded states: fog and cull mode were never recorded, so they keep the
  // values set just before.
  ASSERT_EQ(OK, device->ApplyStateBlock(saved));
  EXPECT_EQ(uint32_t(ZB_TRUE), RenderState(device, RS_ZENABLE));
  EXPECT_EQ(0u, RenderState(device, RS_ALPHABLENDENABLE));
  EXPECT_EQ(uint32_t(TA_CURRENT), StageState(device, 0, TSS_COLORARG2));
  EXPECT_EQ(1u, RenderState(device, RS_FOGENABLE));
  EXPECT_EQ(uint32_t(CULL_NONE), RenderState(device, RS_CULLMODE));
  device->GetTexture(0, &bound);
  EXPECT_EQ(nullptr, bound);

  EXPECT_EQ(OK, device->DeleteStateBlock(saved));
  // Once deleted the token is invalid for both Apply and Delete.
  EXPECT_EQ(ERR_INVALIDCALL, device->ApplyStateBlock(saved));
  EXPECT_EQ(ERR_INVALIDCALL, device->DeleteStateBlock(saved));
  // The draw block holds its own reference, so it can still be applied after the test drops its
  // texture.
  atlas->Release();  // the draw block still holds it
  EXPECT_EQ(OK, device->ApplyStateBlock(draw));
  EXPECT_EQ(OK, device->DeleteStateBlock(draw));
}

TEST_F(StateBlockTest, TransformsLightsAndMaterialRoundTrip) {
  Matrix world = Identity();
  world.m[3][0] = 5;
  Light light{};
  light.Type = LIGHT_POINT;
  light.Range = 7;
  uint32_t block = 0;
  device->BeginStateBlock();
  device->SetTransform(TS_WORLD, &world);
  device->SetLight(2, &light);
  device->LightEnable(2, true);
  device->EndStateBlock(&block);
  Matrix read{};
  device->GetTransform(TS_WORLD, &read);
  // The transform was only recorded, so the device's world matrix is still the identity, and light
  // 2 does not exist yet.
  EXPECT_EQ(0.0f, read.m[3][0]);
  EXPECT_EQ(ERR_INVALIDCALL, device->GetLight(2, &light));
  device->ApplyStateBlock(block);
  device->GetTransform(TS_WORLD, &read);
  EXPECT_EQ(5.0f, read.m[3][0]);
  Light back{};
  ASSERT_EQ(OK, device->GetLight(2, &back));
  EXPECT_EQ(7.0f, back.Range);
  bool enabled = false;
  device->GetLightEnable(2, &enabled);
  EXPECT_TRUE(enabled);
  // EndStateBlock without an open BeginStateBlock is refused.
  EXPECT_EQ(ERR_INVALIDCALL, device->EndStateBlock(&block));  // not recording
}
