#include <cstring>
#include <functional>
#include <vector>

#include "platform/gfx/IndexBuffer.h"
#include "platform/gfx/VertexBuffer.h"
#include "tests/gfx/RenderFixture.h"

using namespace gfx;

// The device sends only the state that changed since the last draw and streams vertices
// from user memory into one buffer; these tests catch state or vertices left stale.
namespace {

// A pre-transformed quad covering pixels x0..x1-1, y0..y1-1, as a triangle list.
void AddScreenQuad(std::vector<ScreenVertex>& v, int x0, int y0, int x1, int y1, Color c) {
  float l = x0 - 0.5f, t = y0 - 0.5f, r = x1 - 0.5f, b = y1 - 0.5f;
  for (auto [x, y] : {std::pair{l, t}, {r, t}, {l, b}, {r, t}, {r, b}, {l, b}}) v.push_back({x, y, 0.5f, 1, c});
}

}  // namespace

class DrawStateTest : public RenderFixture {
 protected:
  static Matrix Translation(float x, float y) {
    Matrix m = Identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    return m;
  }
};

// A program that sat out a draw gets the transforms set before that draw when it is used
// again.
TEST_F(DrawStateTest, AProgramUsedAgainGetsTheTransformsSetMeanwhile) {
  // A small square around the origin, clockwise on screen.
  ColourVertex square[4] = {{-0.2f, 0.2f, 0.5f, 0}, {0.2f, 0.2f, 0.5f, 0}, {-0.2f, -0.2f, 0.5f, 0}, {0.2f, -0.2f, 0.5f, 0}};
  auto draw = [&](Color c) {
    for (ColourVertex& v : square) v.diffuse = c;
    device->SetVertexShader(kFvfLit);
    ASSERT_EQ(OK, device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, square, sizeof square[0]));
  };
  Frame(0xFF000000, [&] {
    device->SetRenderState(RS_LIGHTING, 0);
    Matrix left = Translation(-0.5f, 0), right = Translation(0.5f, 0);
    device->SetTransform(TS_WORLD, &left);
    draw(0xFFFF0000);
    device->SetTransform(TS_WORLD, &right);
    DrawScreenQuad(0, 56, 8, 64, 0.5f, 0xFF0000FF);
    draw(0xFF00FF00);
  });
  ExpectPixel(16, 32, 0xFF0000);
  ExpectPixel(48, 32, 0x00FF00);
  ExpectPixel(4, 60, 0x0000FF);
}

// OpenGL may hand a deleted buffer's name to the next buffer made (many drivers do; Mesa
// does not by default): drawing from the new one draws its own vertices.
TEST_F(DrawStateTest, ABufferMadeAfterAnotherWasReleasedDrawsItsOwnVertices) {
  auto makeTriangle = [&](float dx, Color c) {
    VertexBuffer* vb = nullptr;
    EXPECT_EQ(OK, device->CreateVertexBuffer(3 * sizeof(ColourVertex), USAGE_WRITEONLY, kFvfLit, POOL_DEFAULT, &vb));
    ColourVertex* v = nullptr;
    EXPECT_EQ(OK, vb->Lock(0, 0, &v, 0));
    v[0] = {dx - 0.4f, -0.4f, 0.5f, c};
    v[1] = {dx, 0.4f, 0.5f, c};
    v[2] = {dx + 0.4f, -0.4f, 0.5f, c};
    EXPECT_EQ(OK, vb->Unlock());
    return vb;
  };
  Frame(0xFF000000, [&] {
    device->SetRenderState(RS_LIGHTING, 0);
    device->SetVertexShader(kFvfLit);
    VertexBuffer* first = makeTriangle(-0.5f, 0xFFFF0000);
    device->SetStreamSource(0, first, sizeof(ColourVertex));
    EXPECT_EQ(OK, device->DrawPrimitive(PT_TRIANGLELIST, 0, 1));
    device->SetStreamSource(0, nullptr, 0);
    first->Release();
    VertexBuffer* second = makeTriangle(0.5f, 0xFF00FF00);
    device->SetStreamSource(0, second, sizeof(ColourVertex));
    EXPECT_EQ(OK, device->DrawPrimitive(PT_TRIANGLELIST, 0, 1));
    device->SetStreamSource(0, nullptr, 0);
    second->Release();
  });
  ExpectPixel(16, 36, 0xFF0000);
  ExpectPixel(48, 36, 0x00FF00);
}

// Many more bytes from user memory than the stream holds at once, in many small draws and
// in single draws larger than it: every draw shows its own vertices.
TEST_F(DrawStateTest, UserMemoryDrawsOutgrowTheStream) {
  std::vector<ScreenVertex> small;
  std::vector<ScreenVertex> large;
  for (int i = 0; i < 50000; ++i) AddScreenQuad(large, 0, 0, 1, 1, 0xFF101010);  // 6 MB of pixel (0, 0)
  AddScreenQuad(large, 32, 0, 64, 32, 0xFF00FF00);
  std::vector<uint16_t> indices = {0, 1, 2, 1, 3, 2};
  ScreenVertex corner[4] = {{-0.5f, 31.5f, 0.5f, 1, 0xFFFF00FF}, {31.5f, 31.5f, 0.5f, 1, 0xFFFF00FF},
                            {-0.5f, 63.5f, 0.5f, 1, 0xFFFF00FF}, {31.5f, 63.5f, 0.5f, 1, 0xFFFF00FF}};
  Frame(0xFF000000, [&] {
    device->SetVertexShader(kFvfScreen);
    for (uint32_t i = 0; i < 20000; ++i) {  // 2.4 MB in 120-byte draws
      small.clear();
      AddScreenQuad(small, 0, 8, 32, 32, 0xFF000000u | (i & 0xFF) << 16);
      ASSERT_EQ(OK, device->DrawPrimitiveUP(PT_TRIANGLELIST, 2, small.data(), sizeof(ScreenVertex)));
    }
    ASSERT_EQ(OK, device->DrawPrimitiveUP(PT_TRIANGLELIST, static_cast<uint32_t>(large.size() / 3), large.data(),
                                          sizeof(ScreenVertex)));
    ASSERT_EQ(OK, device->DrawIndexedPrimitiveUP(PT_TRIANGLELIST, 0, 4, 2, indices.data(), FMT_INDEX16, corner,
                                                 sizeof corner[0]));
  });
  ExpectPixel(16, 20, (19999 & 0xFF) << 16);
  ExpectPixel(48, 16, 0x00FF00);
  ExpectPixel(16, 48, 0xFF00FF);
  ExpectPixel(0, 0, 0x101010);
}

// Consecutive draws from user memory with unchanged state are held back and drawn together:
// they still blend in the order given, a state change between two of them applies to the
// second only, and a draw from a vertex buffer after them lands on top.
TEST_F(DrawStateTest, DrawsHeldBackKeepTheirOrderAndTheirState) {
  ColourVertex square[4] = {{-0.2f, 0.2f, 0.5f, 0xFFFFFF00}, {0.2f, 0.2f, 0.5f, 0xFFFFFF00},
                            {-0.2f, -0.2f, 0.5f, 0xFFFFFF00}, {0.2f, -0.2f, 0.5f, 0xFFFFFF00}};
  ScreenVertex cover[3] = {{-0.5f, 59.5f, 0.5f, 1, 0xFF00FFFF}, {63.5f, 59.5f, 0.5f, 1, 0xFF00FFFF},
                           {-0.5f, 63.5f, 0.5f, 1, 0xFF00FFFF}};
  VertexBuffer* vb = nullptr;
  ASSERT_EQ(OK, device->CreateVertexBuffer(sizeof cover, USAGE_WRITEONLY, kFvfScreen, POOL_DEFAULT, &vb));
  void* bytes = nullptr;
  ASSERT_EQ(OK, vb->Lock(0, 0, &bytes, 0));
  std::memcpy(bytes, cover, sizeof cover);
  ASSERT_EQ(OK, vb->Unlock());
  Frame(0xFF000000, [&] {
    device->SetRenderState(RS_LIGHTING, 0);
    device->SetRenderState(RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    DrawScreenQuad(0, 0, 64, 64, 0.5f, 0xFFFF0000);
    DrawScreenQuad(0, 0, 32, 64, 0.5f, 0x8000FF00);
    Matrix left = Translation(-0.5f, -0.5f), right = Translation(0.5f, -0.5f);
    device->SetTransform(TS_WORLD, &left);
    device->SetVertexShader(kFvfLit);
    EXPECT_EQ(OK, device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, square, sizeof square[0]));
    device->SetTransform(TS_WORLD, &right);
    EXPECT_EQ(OK, device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, square, sizeof square[0]));
    device->SetStreamSource(0, vb, sizeof(ScreenVertex));
    device->SetVertexShader(kFvfScreen);
    EXPECT_EQ(OK, device->DrawPrimitive(PT_TRIANGLELIST, 0, 1));
    device->SetStreamSource(0, nullptr, 0);
  });
  ExpectPixel(8, 8, 0x7F8000);   // half green over red
  ExpectPixel(56, 8, 0xFF0000);
  ExpectPixel(16, 48, 0xFFFF00);  // the square moved left and down
  ExpectPixel(48, 48, 0xFFFF00);  // and again right
  ExpectPixel(32, 48, 0xFF0000);
  ExpectPixel(2, 61, 0x00FFFF);   // the buffer's triangle over the squares' row
  vb->Release();
}

// A change between two draws from user memory reaches the second draw, also when a change of
// another group, or an earlier change of its own group, was undone meanwhile; the first draw
// keeps the state it was made with.
TEST_F(DrawStateTest, ChangesBetweenDrawsApplyAlongsideUndoneOnes) {
  const Matrix identity = Identity(), moved = Translation(0.5f, 0);
  struct Case {
    const char* name;
    std::function<void(Device&)> between;
    uint32_t right;  // the second quad, white through the colour mask left at its end
  };
  const Case cases[] = {
      {"mask changed and undone",
       [](Device& d) {
         d.SetRenderState(RS_COLORWRITEENABLE, 1);
         d.SetRenderState(RS_COLORWRITEENABLE, 0xF);
       },
       0xFFFFFF},
      {"mask changed, then a transform changed and undone",
       [&](Device& d) {
         d.SetRenderState(RS_COLORWRITEENABLE, 1);
         d.SetTransform(TS_WORLD, &moved);
         d.SetTransform(TS_WORLD, &identity);
       },
       0xFF0000},
      {"a transform changed and undone, then mask changed",
       [&](Device& d) {
         d.SetTransform(TS_WORLD, &moved);
         d.SetTransform(TS_WORLD, &identity);
         d.SetRenderState(RS_COLORWRITEENABLE, 1);
       },
       0xFF0000},
      {"mask changed, undone, changed again",
       [](Device& d) {
         d.SetRenderState(RS_COLORWRITEENABLE, 1);
         d.SetRenderState(RS_COLORWRITEENABLE, 0xF);
         d.SetRenderState(RS_COLORWRITEENABLE, 2);
       },
       0x00FF00},
      {"a stage state changed and undone, then a light set as it was",
       [](Device& d) {
         d.SetTextureStageState(0, TSS_ADDRESSU, TADDRESS_CLAMP);
         d.SetTextureStageState(0, TSS_ADDRESSU, TADDRESS_WRAP);
         Light light{};
         d.GetLight(0, &light);
         d.SetLight(0, &light);
       },
       0xFFFFFF},
  };
  Light light{};
  device->SetLight(0, &light);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame(0xFF000000, [&] {
      DrawScreenQuad(0, 0, 32, 64, 0.5f, 0xFFFFFFFF);
      c.between(*device);
      DrawScreenQuad(32, 0, 64, 64, 0.5f, 0xFFFFFFFF);
    });
    ExpectPixel(16, 32, 0xFFFFFF);
    ExpectPixel(48, 32, c.right);
    device->SetRenderState(RS_COLORWRITEENABLE, 0xF);
  }
}

// Draws held back with a texture are drawn before that texture goes: the next texture, which
// may take its place in memory, is not taken for it.
TEST_F(DrawStateTest, ATextureReleasedAfterADrawIsNotTakenForTheNextOne) {
  Frame(0xFF000000, [&] {
    for (auto [x, colour] : {std::pair{0, 0xFFFF0000u}, {32, 0xFF00FF00u}}) {
      Texture* texture = MakeTexture(FMT_X8R8G8B8, 4, 4, [colour = colour](uint32_t, uint32_t) { return colour; });
      device->SetTexture(0, texture);
      texture->Release();
      DrawTexturedQuad(x, 0, x + 32, 64);
      device->SetTexture(0, nullptr);  // the last reference
    }
  });
  ExpectPixel(16, 32, 0xFF0000);
  ExpectPixel(48, 32, 0x00FF00);
}

// A sampler state changed between two draws reaches the second, and going back to an earlier
// value in the next frame reaches its first draw: a texture red in its left half, green in
// its right, across quads whose u runs from 0 to 2.
TEST_F(DrawStateTest, AddressModesChangedBetweenDrawsReachTheSampler) {
  Texture* texture = MakeTexture(FMT_X8R8G8B8, 2, 2, [](uint32_t x, uint32_t) { return x ? 0xFF00FF00 : 0xFFFF0000; });
  auto quad = [&](float x0) {
    const float l = x0 - 0.5f, r = x0 + 31.5f, t = -0.5f, b = 63.5f;
    ScreenTexVertex v[4] = {{l, t, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {r, t, 0.5f, 1, 0xFFFFFFFF, 2, 0},
                            {l, b, 0.5f, 1, 0xFFFFFFFF, 0, 1}, {r, b, 0.5f, 1, 0xFFFFFFFF, 2, 1}};
    device->SetVertexShader(kFvfScreenTex1);
    EXPECT_EQ(OK, device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof v[0]));
  };
  device->SetTexture(0, texture);
  device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
  device->SetTextureStageState(0, TSS_BORDERCOLOR, 0xFF0000FF);
  const std::pair<uint32_t, uint32_t> modes[] = {
      {TADDRESS_CLAMP, 0x00FF00}, {TADDRESS_BORDER, 0x0000FF}, {TADDRESS_MIRROR, 0x00FF00}, {TADDRESS_WRAP, 0xFF0000}};
  for (auto [mode, colour] : modes) {
    SCOPED_TRACE(mode);
    Frame(0xFF000000, [&] {
      device->SetTextureStageState(0, TSS_ADDRESSU, TADDRESS_WRAP);
      quad(0);
      device->SetTextureStageState(0, TSS_ADDRESSU, mode);
      quad(32);
    });
    ExpectPixel(20, 32, 0xFF0000);  // u 1.28 wraps to the left half
    ExpectPixel(52, 32, colour);
  }
  device->SetTexture(0, nullptr);
  texture->Release();
}

// Indices are checked against the vertices at every draw, also after they were rewritten
// since a draw of the same range passed.
TEST_F(DrawStateTest, RewrittenIndicesAreCheckedAgain) {
  ScreenVertex v[3] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFF0000}, {63.5f, -0.5f, 0.5f, 1, 0xFFFF0000},
                       {-0.5f, 63.5f, 0.5f, 1, 0xFFFF0000}};
  VertexBuffer* vb = nullptr;
  IndexBuffer* ib = nullptr;
  ASSERT_EQ(OK, device->CreateVertexBuffer(sizeof v, USAGE_WRITEONLY, kFvfScreen, POOL_DEFAULT, &vb));
  ASSERT_EQ(OK, device->CreateIndexBuffer(3 * sizeof(uint16_t), USAGE_WRITEONLY, FMT_INDEX16, POOL_DEFAULT, &ib));
  void* bytes = nullptr;
  ASSERT_EQ(OK, vb->Lock(0, 0, &bytes, 0));
  std::memcpy(bytes, v, sizeof v);
  ASSERT_EQ(OK, vb->Unlock());
  auto writeIndices = [&](uint16_t last) {
    uint16_t* indices = nullptr;
    ASSERT_EQ(OK, ib->Lock(0, 0, &indices, 0));
    indices[0] = 0, indices[1] = 1, indices[2] = last;
    ASSERT_EQ(OK, ib->Unlock());
  };
  device->SetStreamSource(0, vb, sizeof(ScreenVertex));
  device->SetVertexShader(kFvfScreen);
  writeIndices(2);
  device->SetIndices(ib, 0);
  EXPECT_EQ(OK, device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 3, 0, 1));
  writeIndices(3);  // one past the vertices
  EXPECT_EQ(ERR_INVALIDCALL, device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 3, 0, 1));
  writeIndices(2);
  EXPECT_EQ(OK, device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 3, 0, 1));
  device->SetIndices(nullptr, 0);
  device->SetStreamSource(0, nullptr, 0);
  ib->Release();
  vb->Release();
}
