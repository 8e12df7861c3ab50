#include "platform/gfx/IndexBuffer.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"
#include "tests/gfx/RenderFixture.h"

using namespace gfx;

class CoreTest : public RenderFixture {
 protected:
  // Pixels x0..x1, y0..y1 are colour exactly; a two-pixel frame around them is black.
  void ExpectOnlyRectangle(int x0, int y0, int x1, int y1, uint32_t colour) {
    for (int y = y0 - 2; y <= y1 + 2; ++y)
      for (int x = x0 - 2; x <= x1 + 2; ++x) {
        bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
        ExpectPixel(x, y, inside ? colour : 0x000000, 0);
      }
  }
};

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
  ExpectOnlyRectangle(10, 20, 29, 39, 0xFF0000);
}

// Transformed vertices land on the same grid: screen x = (ndc x + 1) x 32 with pixel
// centres on whole numbers, so corners at (10.25, 20.25) and (30.25, 40.25) cover pixels
// 11..30 and 21..40.
TEST_F(CoreTest, TransformedQuadFollowsThePixelCentreRule) {
  const float left = 10.25f / 32 - 1, right = 30.25f / 32 - 1, top = 1 - 20.25f / 32, bottom = 1 - 40.25f / 32;
  ColourVertex quad[4] = {{left, top, 0.5f, 0xFFFF0000},
                          {right, top, 0.5f, 0xFFFF0000},
                          {left, bottom, 0.5f, 0xFFFF0000},
                          {right, bottom, 0.5f, 0xFFFF0000}};
  Frame(0xFF000000, [&] {
    device->SetRenderState(RS_LIGHTING, 0);
    device->SetTexture(0, nullptr);
    device->SetVertexShader(kFvfLit);
    ASSERT_EQ(OK, device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(ColourVertex)));
  });
  ExpectOnlyRectangle(11, 21, 30, 40, 0xFF0000);
}

TEST_F(CoreTest, VertexBufferTriangleWithTransforms) {
  VertexBuffer* vb = nullptr;
  ASSERT_EQ(OK, device->CreateVertexBuffer(3 * sizeof(ColourVertex), USAGE_WRITEONLY, kFvfLit, POOL_DEFAULT, &vb));
  ColourVertex* v = nullptr;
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
    device->SetStreamSource(0, vb, sizeof(ColourVertex));
    device->SetVertexShader(kFvfLit);
    ASSERT_EQ(OK, device->DrawPrimitive(PT_TRIANGLELIST, 0, 1));
  });
  ExpectPixel(32, 34, 0x00FF00);
  ExpectPixel(2, 2, 0x000000);
  ExpectPixel(32, 8, 0x000000);
  vb->Release();
}

// A vertex without a diffuse colour is opaque white and one without a specular colour adds
// none, also right after a draw whose vertices had both.
TEST_F(CoreTest, MissingVertexColoursTakeTheirDefaults) {
  struct {
    float x, y, z;
    Color diffuse, specular;
  } coloured[3] = {{-1, 1, 0.5f, 0xFFFF0000, 0xFF0000FF}, {0, 1, 0.5f, 0xFFFF0000, 0xFF0000FF},
                   {-1, -1, 0.5f, 0xFFFF0000, 0xFF0000FF}};
  Vector3 bare[3] = {{0, 1, 0.5f}, {1, 1, 0.5f}, {1, -1, 0.5f}};
  Frame(0xFF000000, [&] {
    device->SetRenderState(RS_LIGHTING, 0);
    device->SetRenderState(RS_SPECULARENABLE, 1);
    device->SetRenderState(RS_CULLMODE, CULL_NONE);
    device->SetVertexShader(FVF_XYZ | FVF_DIFFUSE | FVF_SPECULAR);
    ASSERT_EQ(OK, device->DrawPrimitiveUP(PT_TRIANGLELIST, 1, coloured, sizeof coloured[0]));
    device->SetVertexShader(FVF_XYZ);
    ASSERT_EQ(OK, device->DrawPrimitiveUP(PT_TRIANGLELIST, 1, bare, sizeof bare[0]));
  });
  ExpectPixel(8, 16, 0xFF00FF);
  ExpectPixel(56, 16, 0xFFFFFF);
}
