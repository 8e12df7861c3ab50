#include "platform/gfx/IndexBuffer.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"
#include "tests/gfx/RenderFixture.h"

using namespace gfx;

namespace {

struct ScreenVertex {  // 0x44
  float x, y, z, rhw;
  Color diffuse;
};

struct LitVertex {  // 0x42
  float x, y, z;
  Color diffuse;
};

}  // namespace

using CoreTest = RenderFixture;

TEST_F(CoreTest, ClearFillsTheWholeViewAndPresentsItsSize) {
  Frame(0xFF336699, [] {});
  EXPECT_EQ(1, window.presents);
  ASSERT_EQ(kWidth, window.ImageWidth());
  ASSERT_EQ(kHeight, window.ImageHeight());
  ExpectPixel(0, 0, 0x336699, 0);
  ExpectPixel(kWidth - 1, kHeight - 1, 0x336699, 0);
}

TEST_F(CoreTest, SceneBracketsFailWhenUnbalanced) {
  EXPECT_EQ(ERR_INVALIDCALL, device->EndScene());
  EXPECT_EQ(OK, device->BeginScene());
  EXPECT_EQ(ERR_INVALIDCALL, device->BeginScene());
  EXPECT_EQ(OK, device->EndScene());
  EXPECT_EQ(ERR_INVALIDCALL, device->Clear(0, nullptr, 0, 0, 1.0f, 0));
}

// A pre-transformed quad from (9.5, 19.5) to (29.5, 39.5) covers exactly pixels 10..29 and
// 20..39 under the pixel-centre rule.
TEST_F(CoreTest, PretransformedQuadLandsOnExactPixels) {
  ScreenVertex quad[4] = {{9.5f, 19.5f, 0.5f, 1, 0xFFFF0000},
                          {29.5f, 19.5f, 0.5f, 1, 0xFFFF0000},
                          {9.5f, 39.5f, 0.5f, 1, 0xFFFF0000},
                          {29.5f, 39.5f, 0.5f, 1, 0xFFFF0000}};
  Frame(0xFF000000, [&] {
    device->SetTexture(0, nullptr);
    device->SetVertexShader(kFvfScreen);
    ASSERT_EQ(OK, device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)));
  });
  for (int y = 18; y <= 41; ++y)
    for (int x = 8; x <= 31; ++x) {
      bool inside = x >= 10 && x <= 29 && y >= 20 && y <= 39;
      ExpectPixel(x, y, inside ? 0xFF0000 : 0x000000, 0);
    }
}

TEST_F(CoreTest, VertexBufferTriangleWithTransforms) {
  VertexBuffer* vb = nullptr;
  ASSERT_EQ(OK, device->CreateVertexBuffer(3 * sizeof(LitVertex), USAGE_WRITEONLY, kFvfLit, POOL_DEFAULT, &vb));
  LitVertex* v = nullptr;
  ASSERT_EQ(OK, vb->Lock(0, 0, &v, 0));
  // Clockwise on screen: front facing under the default CCW culling.
  v[0] = {-1, -1, 0, 0xFF00FF00};
  v[1] = {0, 1, 0, 0xFF00FF00};
  v[2] = {1, -1, 0, 0xFF00FF00};
  ASSERT_EQ(OK, vb->Unlock());
  Frame(0xFF000000, [&] {
    device->SetRenderState(RS_LIGHTING, 0);
    Matrix world = Identity();
    world.m[0][0] = world.m[1][1] = 0.5f;
    device->SetTransform(TS_WORLD, &world);
    device->SetStreamSource(0, vb, sizeof(LitVertex));
    device->SetVertexShader(kFvfLit);
    ASSERT_EQ(OK, device->DrawPrimitive(PT_TRIANGLELIST, 0, 1));
  });
  ExpectPixel(32, 34, 0x00FF00);
  ExpectPixel(2, 2, 0x000000);
  ExpectPixel(32, 8, 0x000000);
  vb->Release();
}
