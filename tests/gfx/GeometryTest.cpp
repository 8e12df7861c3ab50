#include <cstring>

#include "platform/gfx/IndexBuffer.h"
#include "platform/gfx/VertexBuffer.h"
#include "platform/gfxutil/MatrixMath.h"
#include "tests/gfx/RenderFixture.h"

using namespace gfx;

namespace {

class GeometryTest : public RenderFixture {
 protected:
  // Eye at (0, 0, -5) looking at the origin, 90 degree field of view: a unit at z = 0
  // spans 6.4 pixels from the centre of the 64 x 64 view.
  void LookFromFront() {
    Matrix view, projection;
    Vector3 eye{0, 0, -5}, at{0, 0, 0}, up{0, 1, 0};
    gfxutil::MatrixLookAtLH(&view, &eye, &at, &up);
    gfxutil::MatrixPerspectiveFovLH(&projection, 3.14159265f / 2, 1.0f, 1.0f, 100.0f);
    device->SetTransform(TS_VIEW, &view);
    device->SetTransform(TS_PROJECTION, &projection);
    device->SetRenderState(RS_LIGHTING, 0);
  }

  // Two triangles of a square at depth z, clockwise on screen as seen from the front.
  void DrawSquare(float half, float z, Color c) {
    ColourVertex v[6] = {{-half, half, z, c}, {half, half, z, c},   {-half, -half, z, c},
                         {half, half, z, c},  {half, -half, z, c}, {-half, -half, z, c}};
    device->SetVertexShader(kFvfLit);
    EXPECT_EQ(OK, device->DrawPrimitiveUP(PT_TRIANGLELIST, 2, v, sizeof v[0]));
  }

  bool AnyLit(int x0, int x1, int y0, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (window.Pixel(x, y) & 0xFFFFFF) return true;
    return false;
  }
};

}  // namespace

// The nearer square is drawn first; the larger one behind it only shows around it.
TEST_F(GeometryTest, DepthOrderUnderLookAtAndPerspective) {
  Frame(0xFF000000, [&] {
    LookFromFront();
    DrawSquare(1, 0, 0xFFFF0000);
    DrawSquare(3, 2, 0xFF00FF00);
  });
  ExpectPixel(32, 32, 0xFF0000);
  ExpectPixel(42, 32, 0x00FF00);
  ExpectPixel(32, 22, 0x00FF00);
  ExpectPixel(2, 2, 0x000000);
}

// Clockwise faces are front faces: CCW culling removes the reversed triangle, CW culling
// the clockwise one, NONE neither.
TEST_F(GeometryTest, CullModesRemoveTheFacesOfTheirWinding) {
  ColourVertex clockwise[3] = {{-2, 2, 0, 0xFFFF0000}, {-0.5f, 2, 0, 0xFFFF0000}, {-2, 0.5f, 0, 0xFFFF0000}};
  ColourVertex counter[3] = {{0.5f, 2, 0, 0xFF00FF00}, {2, 0.5f, 0, 0xFF00FF00}, {2, 2, 0, 0xFF00FF00}};
  struct Case {
    uint32_t mode;
    bool clockwiseShown, counterShown;
  } cases[] = {{CULL_CCW, true, false}, {CULL_CW, false, true}, {CULL_NONE, true, true}};
  for (const Case& c : cases) {
    Frame(0xFF000000, [&] {
      LookFromFront();
      device->SetRenderState(RS_CULLMODE, c.mode);
      device->SetVertexShader(kFvfLit);
      device->DrawPrimitiveUP(PT_TRIANGLELIST, 1, clockwise, sizeof clockwise[0]);
      device->DrawPrimitiveUP(PT_TRIANGLELIST, 1, counter, sizeof counter[0]);
    });
    ExpectPixel(20, 20, c.clockwiseShown ? 0xFF0000 : 0);
    ExpectPixel(44, 20, c.counterShown ? 0x00FF00 : 0);
  }
}

// A wireframe cube seen from the front: the front square's edges are drawn, the inside of
// its faces stays empty.
TEST_F(GeometryTest, WireframeCubeDrawsEdgesOnly) {
  const Color c = 0xFFFFFFFF;
  ColourVertex corners[8];
  for (int i = 0; i < 8; ++i)
    corners[i] = {i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, c};
  const uint16_t faces[36] = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 4, 6, 0, 6, 2,
                              1, 3, 7, 1, 7, 5, 2, 6, 7, 2, 7, 3, 0, 1, 5, 0, 5, 4};
  Frame(0xFF000000, [&] {
    LookFromFront();
    device->SetRenderState(RS_FILLMODE, FILL_WIREFRAME);
    device->SetRenderState(RS_CULLMODE, CULL_NONE);
    device->SetVertexShader(kFvfLit);
    EXPECT_EQ(OK, device->DrawIndexedPrimitiveUP(PT_TRIANGLELIST, 0, 8, 12, faces, FMT_INDEX16, corners,
                                                 sizeof corners[0]));
  });
  // Front face at distance 4: edges 8 pixels from the centre.
  EXPECT_TRUE(AnyLit(39, 41, 30, 30));
  EXPECT_TRUE(AnyLit(23, 25, 34, 34));
  EXPECT_TRUE(AnyLit(30, 30, 23, 25));
  ExpectPixel(32, 28, 0x000000);
  ExpectPixel(35, 35, 0x000000);
  ExpectPixel(10, 10, 0x000000);
}

// An opaque red square, then a translucent blue one behind it over the whole view: the
// blue blends over the background and loses the depth test against the red.
TEST_F(GeometryTest, AlphaBlendingOverADepthTestedScene) {
  Frame(0xFF000000, [&] {
    device->SetRenderState(RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    DrawScreenQuad(0, 0, 32, 64, 0.5f, 0xFFFF0000);
    DrawScreenQuad(0, 0, 64, 64, 0.6f, 0x800000FF);
    DrawScreenQuad(0, 0, 64, 16, 0.2f, 0x8000FF00);
  });
  ExpectPixel(16, 32, 0xFF0000);
  ExpectPixel(48, 32, 0x000080);
  ExpectPixel(16, 8, 0x7F8000);
  ExpectPixel(48, 8, 0x00803F);
}

TEST_F(GeometryTest, ZDisabledDrawsInOrderWhateverTheDepth) {
  Frame(0xFF000000, [&] {
    device->SetRenderState(RS_ZENABLE, ZB_FALSE);
    DrawScreenQuad(0, 0, 64, 64, 0.1f, 0xFFFF0000);
    DrawScreenQuad(0, 0, 64, 64, 0.9f, 0xFF00FF00);
  });
  ExpectPixel(32, 32, 0x00FF00);
}

// Fans, strips and line lists from a vertex buffer; a line covers its start pixel and its
// end pixel.
TEST_F(GeometryTest, FanStripAndLineList) {
  ScreenVertex fan[6] = {{15.5f, 15.5f, 0.5f, 1, 0xFFFF0000}, {5.5f, 5.5f, 0.5f, 1, 0xFFFF0000},
                         {25.5f, 5.5f, 0.5f, 1, 0xFFFF0000},  {25.5f, 25.5f, 0.5f, 1, 0xFFFF0000},
                         {5.5f, 25.5f, 0.5f, 1, 0xFFFF0000},  {5.5f, 5.5f, 0.5f, 1, 0xFFFF0000}};
  ScreenVertex strip[4] = {{40, 5, 0.5f, 1, 0xFF00FF00}, {60, 5, 0.5f, 1, 0xFF00FF00},
                           {40, 25, 0.5f, 1, 0xFF00FF00}, {60, 25, 0.5f, 1, 0xFF00FF00}};
  ScreenVertex line[2] = {{10, 50, 0.5f, 1, 0xFF0000FF}, {50, 50, 0.5f, 1, 0xFF0000FF}};
  VertexBuffer* vb = nullptr;
  ASSERT_EQ(OK, device->CreateVertexBuffer(sizeof fan + sizeof strip + sizeof line, USAGE_WRITEONLY, kFvfScreen,
                                           POOL_DEFAULT, &vb));
  uint8_t* bytes = nullptr;
  ASSERT_EQ(OK, vb->Lock(0, 0, &bytes, 0));
  std::memcpy(bytes, fan, sizeof fan);
  std::memcpy(bytes + sizeof fan, strip, sizeof strip);
  std::memcpy(bytes + sizeof fan + sizeof strip, line, sizeof line);
  ASSERT_EQ(OK, vb->Unlock());
  Frame(0xFF000000, [&] {
    device->SetStreamSource(0, vb, sizeof(ScreenVertex));
    device->SetVertexShader(kFvfScreen);
    EXPECT_EQ(OK, device->DrawPrimitive(PT_TRIANGLEFAN, 0, 4));
    EXPECT_EQ(OK, device->DrawPrimitive(PT_TRIANGLESTRIP, 6, 2));
    EXPECT_EQ(OK, device->DrawPrimitive(PT_LINELIST, 10, 1));
    EXPECT_EQ(ERR_INVALIDCALL, device->DrawPrimitive(PT_LINELIST, 11, 1));  // past the end
  });
  ExpectPixel(6, 6, 0xFF0000);
  ExpectPixel(25, 25, 0xFF0000);
  ExpectPixel(26, 15, 0x000000);
  ExpectPixel(50, 15, 0x00FF00);
  ExpectPixel(10, 50, 0x0000FF);
  ExpectPixel(50, 50, 0x0000FF);
  ExpectPixel(51, 50, 0x000000);
  ExpectPixel(30, 49, 0x000000);
  ExpectPixel(30, 51, 0x000000);
  vb->Release();
}

// A line list draws each line's end pixel, as the default LASTPIXEL state asks, in any
// direction and also through the transforms; with LASTPIXEL off the end pixel is left out.
// The end pixel has the end vertex's colour.
TEST_F(GeometryTest, LinesDrawTheirLastPixelUnlessTurnedOff) {
  struct Case {
    int x0, y0, x1, y1;
    bool lastPixel, transformed;
  };
  const Case cases[] = {{12, 20, 30, 20, true, false}, {30, 24, 12, 24, true, false}, {40, 5, 40, 25, true, false},
                        {5, 40, 25, 60, true, false},  {12, 28, 30, 28, false, false}, {12, 32, 30, 32, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x0 << ", " << c.y0 << ") to (" << c.x1 << ", " << c.y1 << ")"
                                    << (c.lastPixel ? "" : " without its last pixel"));
    ScreenVertex screen[2] = {{float(c.x0), float(c.y0), 0.5f, 1, 0xFFFF0000},
                              {float(c.x1), float(c.y1), 0.5f, 1, 0xFF0000FF}};
    // Through identity transforms a pixel centre p lies at p / 32 - 1 across, 1 - p / 32 down.
    ColourVertex world[2] = {{c.x0 / 32.0f - 1, 1 - c.y0 / 32.0f, 0.5f, 0xFFFF0000},
                             {c.x1 / 32.0f - 1, 1 - c.y1 / 32.0f, 0.5f, 0xFF0000FF}};
    Frame(0xFF000000, [&] {
      device->SetRenderState(RS_LIGHTING, 0);
      device->SetRenderState(RS_LASTPIXEL, c.lastPixel);
      device->SetVertexShader(c.transformed ? kFvfLit : kFvfScreen);
      if (c.transformed)
        EXPECT_EQ(OK, device->DrawPrimitiveUP(PT_LINELIST, 1, world, sizeof world[0]));
      else
        EXPECT_EQ(OK, device->DrawPrimitiveUP(PT_LINELIST, 1, screen, sizeof screen[0]));
    });
    int dx = (c.x1 > c.x0) - (c.x1 < c.x0), dy = (c.y1 > c.y0) - (c.y1 < c.y0);
    ExpectPixel(c.x0, c.y0, 0xFF0000);
    ExpectPixel(c.x0 - dx, c.y0 - dy, 0x000000);
    ExpectPixel(c.x1 + dx, c.y1 + dy, 0x000000);
    if (c.lastPixel)
      ExpectPixel(c.x1, c.y1, 0x0000FF, 8);
    else
      ExpectPixel(c.x1, c.y1, 0x000000);
  }
}

// Indices are offset by the base vertex given with SetIndices, and one past the vertices
// fails the draw; a draw from user memory unsets stream 0 and the indices.
TEST_F(GeometryTest, IndexedDrawWithBaseVertexAndUserMemoryUnsetsStreams) {
  ScreenVertex quads[8] = {{0, 0, 0.5f, 1, 0xFFFF0000},   {32, 0, 0.5f, 1, 0xFFFF0000},
                           {0, 64, 0.5f, 1, 0xFFFF0000},  {32, 64, 0.5f, 1, 0xFFFF0000},
                           {32, 0, 0.5f, 1, 0xFF00FF00},  {64, 0, 0.5f, 1, 0xFF00FF00},
                           {32, 64, 0.5f, 1, 0xFF00FF00}, {64, 64, 0.5f, 1, 0xFF00FF00}};
  for (ScreenVertex& v : quads) v.x -= 0.5f, v.y -= 0.5f;
  const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
  VertexBuffer* vb = nullptr;
  IndexBuffer* ib = nullptr;
  ASSERT_EQ(OK, device->CreateVertexBuffer(sizeof quads, USAGE_WRITEONLY, kFvfScreen, POOL_DEFAULT, &vb));
  ASSERT_EQ(OK, device->CreateIndexBuffer(sizeof indices, USAGE_WRITEONLY, FMT_INDEX16, POOL_DEFAULT, &ib));
  void* data = nullptr;
  vb->Lock(0, 0, &data, 0);
  std::memcpy(data, quads, sizeof quads);
  vb->Unlock();
  ib->Lock(0, 0, &data, 0);
  std::memcpy(data, indices, sizeof indices);
  ib->Unlock();
  Frame(0xFF000000, [&] {
    device->SetVertexShader(kFvfScreen);
    device->SetStreamSource(0, vb, sizeof(ScreenVertex));
    device->SetIndices(ib, 4);
    EXPECT_EQ(OK, device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 4, 0, 2));
    device->SetIndices(ib, 5);  // index 3 would read vertex 8 of 8
    EXPECT_EQ(ERR_INVALIDCALL, device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 3, 0, 2));
    EXPECT_EQ(OK, device->DrawIndexedPrimitiveUP(PT_TRIANGLELIST, 0, 4, 1, indices, FMT_INDEX16, quads,
                                                 sizeof quads[0]));
    EXPECT_EQ(ERR_INVALIDCALL, device->DrawIndexedPrimitiveUP(PT_TRIANGLELIST, 0, 3, 2, indices, FMT_INDEX16,
                                                              quads, sizeof quads[0]));
    EXPECT_EQ(ERR_INVALIDCALL, device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 4, 0, 2));
    EXPECT_EQ(ERR_INVALIDCALL, device->DrawPrimitive(PT_TRIANGLELIST, 0, 1));
  });
  ExpectPixel(60, 10, 0x00FF00);
  ExpectPixel(4, 4, 0xFF0000);     // the first triangle of the left quad
  ExpectPixel(28, 60, 0x000000);  // its second triangle was not drawn
  vb->Release();
  ib->Release();
}

// ALPHAREF 8 with GREATEREQUAL, as the text uses it: texels of alpha 0 are discarded and
// leave the depth buffer alone, so a quad behind shows through them.
TEST_F(GeometryTest, AlphaTestDiscardsFragmentsAndTheirDepth) {
  Texture* glyph = MakeTexture(FMT_A4R4G4B4, 2, 1, [](uint32_t x, uint32_t) { return x ? 0xFFFFFFFFu : 0x00FFFFFFu; });
  ScreenVertex quad[4] = {{-0.5f, -0.5f, 0.2f, 1, 0xFFFF0000}, {63.5f, -0.5f, 0.2f, 1, 0xFFFF0000},
                          {-0.5f, 63.5f, 0.2f, 1, 0xFFFF0000}, {63.5f, 63.5f, 0.2f, 1, 0xFFFF0000}};
  struct {
    ScreenVertex v;
    float u, t;
  } textured[4];
  for (int i = 0; i < 4; ++i) textured[i] = {quad[i], i & 1 ? 1.0f : 0.0f, i & 2 ? 1.0f : 0.0f};
  Frame(0xFF000000, [&] {
    device->SetTexture(0, glyph);
    device->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    device->SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    device->SetTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
    device->SetRenderState(RS_ALPHATESTENABLE, 1);
    device->SetRenderState(RS_ALPHAREF, 0x08);
    device->SetRenderState(RS_ALPHAFUNC, CMP_GREATEREQUAL);
    device->SetVertexShader(kFvfScreenTex1);
    EXPECT_EQ(OK, device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, textured, sizeof textured[0]));
    device->SetTexture(0, nullptr);
    DrawScreenQuad(0, 0, 64, 64, 0.5f, 0xFF00FF00);
  });
  ExpectPixel(10, 32, 0x00FF00);
  ExpectPixel(50, 32, 0xFF0000);
  glyph->Release();
}
