/*
 * Pixel tests for how texture stages combine colours. A parameterised suite binds a solid base
 * texture to stage 0 and an optional two-texel light map to stage 1, then applies each case's
 * stage states. It draws a full-view quad and checks one pixel in each half. The tests below cover
 * untextured faces with vertex alpha blending, a disabled second stage, and operations that are
 * drawn as MODULATE and reported through the assertion handler.
 */
#include <functional>
#include <string>
#include <vector>

#include "platform/sys/Assert.h"
#include "tests/gfx/RenderFixture.h"

using namespace gfx;

namespace {

struct Tex2Vertex {  // 0x242
  float x, y, z;
  Color diffuse;
  float u0, v0, u1, v1;
};

// A full-view quad with identity transforms: the left half of the view reads light-map
// texel 0 through coordinate set 1, the right half texel 1; set 0 is constant.
void DrawTwoSetQuad(Device* device, Color diffuse) {
  // Coordinate set 1 runs from u 0.25 at the left edge to 0.75 at the right, on either side of the
  // 0.5 border between the light map's two texels. Set 0 stays at the centre of the solid base.
  Tex2Vertex v[4] = {{-1, 1, 0.5f, diffuse, 0.5f, 0.5f, 0.25f, 0.5f},
                     {1, 1, 0.5f, diffuse, 0.5f, 0.5f, 0.75f, 0.5f},
                     {-1, -1, 0.5f, diffuse, 0.5f, 0.5f, 0.25f, 0.5f},
                     {1, -1, 0.5f, diffuse, 0.5f, 0.5f, 0.75f, 0.5f}};
  device->SetVertexShader(kFvfLitTex2);
  // The stride is the size of Tex2Vertex, so its field order must match the layout that
  // kFvfLitTex2 declares.
  EXPECT_EQ(OK, device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof v[0]));
}

// One row of the parameterised suite: stage states to apply, texture and vertex colours, and the
// two expected pixels.
struct StageCase {
  const char* name;
  std::function<void(Device*)> states;
  Color base;      // stage 0 texture, solid
  // When this is 0, stage 1 gets no texture and lightRight is ignored.
  Color lightLeft;  // stage 1 texture, texel 0 (0: no texture on stage 1)
  Color lightRight;
  Color diffuse;
  // Expected values are 24-bit RGB. The pixel check leaves alpha out.
  uint32_t expectLeft, expectRight;
};

// Lets googletest print a case by its name instead of its bytes.
void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }

class TextureStageTest : public RenderFixture, public ::testing::WithParamInterface<StageCase> {};

}  // namespace

TEST_P(TextureStageTest, CombinesAsDefined) {
  const StageCase& c = GetParam();
  // 2 x 2 texture filled with one colour, so every coordinate reads the same texel.
  Texture* base = MakeTexture(FMT_X8R8G8B8, 2, 2, [&](uint32_t, uint32_t) { return c.base; });
  // A 2 x 1 light map is made only when the case asks for one; texel 0 is the left colour.
  Texture* light = c.lightLeft ? MakeTexture(FMT_X8R8G8B8, 2, 1, [&](uint32_t x, uint32_t) {
    return x == 0 ? c.lightLeft : c.lightRight;
  })
                               : nullptr;
  Frame(0xFF000000, [&] {
    // Lighting is off so the vertex diffuse colour reaches the stages unchanged. Culling is off so
    // the quad's winding doesn't matter.
    device->SetRenderState(RS_LIGHTING, 0);
    device->SetRenderState(RS_CULLMODE, CULL_NONE);
    device->SetTexture(0, base);
    // Passes nullptr when the case has no light map, clearing stage 1.
    device->SetTexture(1, light);
    // Case states are applied after the textures are bound and right before the draw.
    c.states(device);
    DrawTwoSetQuad(device, c.diffuse);
  });
  // One sample inside the left half and one inside the right half of the quad.
  ExpectPixel(16, 32, c.expectLeft);
  ExpectPixel(48, 32, c.expectRight);
  base->Release();
  // The light map exists only for cases that made one.
  if (light) light->Release();
}

// Channels are combined one by one, rounded to nearest and capped at 0xFF. In
// Modulate4XClampsAtWhite, red 0xC8 × 4 = 800 and green 0x64 × 4 = 400 both clamp to 0xFF, while
// blue 0x10 × 4 = 0x40. With no states set, 0x80 × 0x80 / 255 ≈ 64 gives red 0x40 and 0x40 × 0x80
// / 255 ≈ 32 gives blue 0x20. The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Ops, TextureStageTest,
    ::testing::Values(
        // Stage 1 MODULATE2X with the light map read through coordinate set 1.
        StageCase{"LightMapModulate2X",
                  [](Device* d) {
                    d->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
                    // Left: base red 200 × 0x80 × 2 / 255 ≈ 200.8, which rounds to 0xC9; green and
                    // blue stay 0x64 and 0x32. Right: light 0x40 halves red to 0x64, and the 0xFF
                    // channels double green 100 to 0xC8 and blue 50 to 0x64.
                    d->SetTextureStageState(1, TSS_COLOROP, TOP_MODULATE2X);
                    d->SetTextureStageState(1, TSS_COLORARG1, TA_TEXTURE);
                    d->SetTextureStageState(1, TSS_COLORARG2, TA_CURRENT);
                  },
                  0xFFC86432, 0xFF808080, 0xFF40FFFF, 0xFFFFFFFF, 0xC96432, 0x64C864},
        StageCase{"Modulate4XSaturates",
                  [](Device* d) {
                    // 0x64 × 0x80 × 4 / 255 ≈ 200.8 gives 0xC9. Likewise 0x32 gives 0x64 and 0x14
                    // gives 0x28, all below the cap.
                    d->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE4X);
                    d->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
                  },
                  0xFF643214, 0, 0, 0xFF808080, 0xC96428, 0xC96428},
        StageCase{"Modulate4XClampsAtWhite",
                  [](Device* d) { d->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE4X); },
                  0xFFC86410, 0, 0, 0xFFFFFFFF, 0xFFFF40, 0xFFFF40},
        StageCase{"BlendDiffuseAlpha",
                  [](Device* d) {
                    // The diffuse alpha 0x40 weights the white texture and (1 − 0x40/255) weights
                    // the black diffuse, so each channel becomes 0x40.
                    d->SetTextureStageState(0, TSS_COLOROP, TOP_BLENDDIFFUSEALPHA);
                    d->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
                    d->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
                  },
                  0xFFFFFFFF, 0, 0, 0x40000000, 0x404040, 0x404040},
        StageCase{"SelectArg1",
                  [](Device* d) { d->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1); },
                  0xFF102030, 0, 0, 0xFFFF0000, 0x102030, 0x102030},
        StageCase{"SelectArg2",
                  [](Device* d) {
                    // Arg2 is the diffuse colour, so the texture colour is ignored and pure red
                    // shows.
                    d->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
                    d->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
                  },
                  0xFF102030, 0, 0, 0xFFFF0000, 0xFF0000, 0xFF0000},
        StageCase{"DefaultsModulateTextureByDiffuse", [](Device*) {}, 0xFF80FF40, 0, 0, 0xFF80FF80, 0x40FF20,
                  0x40FF20}),
    [](const ::testing::TestParamInfo<StageCase>& info) { return info.param.name; });

using UntexturedTest = RenderFixture;

// No texture on stage 0: MODULATE(TEXTURE, CURRENT) gives the vertex colour and
// SELECTARG1(TEXTURE) alpha gives the vertex alpha, so translucent vertices blend.
TEST_F(UntexturedTest, FaceWithoutTextureShowsItsVertexColourAndAlpha) {
  // Clears to blue so that the translucent quad below has something to blend over.
  Frame(0xFF0000FF, [&] {
    device->SetTexture(0, nullptr);
    // Opaque yellow on the left half with no texture bound.
    DrawScreenQuad(0, 0, 32, 64, 0.5f, 0xFFFFFF00);
    device->SetRenderState(RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    // Alpha 0x54 gives red and green 0xFF × 0x54 / 255 = 0x54. Blue is 0xFF × 0xAB / 255 = 0xAB
    // from the cleared background.
    DrawScreenQuad(32, 0, 64, 64, 0.5f, 0x54FFFF00);
  });
  ExpectPixel(10, 10, 0xFFFF00);
  ExpectPixel(50, 10, 0x5454AB);  // 0x54/255 yellow over blue
}

// Stage 1 with its op left at DISABLE does not touch the result even with a texture.
TEST_F(UntexturedTest, DisabledSecondStageIgnoresItsTexture) {
  // A black texture on stage 1 only, which would darken the result if that stage were used.
  Texture* black = MakeTexture(FMT_R5G6B5, 1, 1, [](uint32_t, uint32_t) { return 0xFF000000u; });
  Frame(0xFF000000, [&] {
    device->SetTexture(1, black);
    // Stage 1's op is never set, so the diffuse colour must pass through unchanged.
    DrawScreenQuad(0, 0, 64, 64, 0.5f, 0xFF20A0E0);
  });
  ExpectPixel(32, 32, 0x20A0E0);
  black->Release();
}

// An operation the device does not implement draws as MODULATE and is reported once, by
// name, however many programs use it.
TEST_F(UntexturedTest, UnimplementedOperationsAreReportedOnceByName) {
  // Installs itself as the assertion handler for its lifetime and restores the previous handler on
  // destruction. It records each failed expression instead of stopping.
  struct Recorder : sys::AssertionHandler {
    Recorder() : previous(sys::SetAssertionHandler(this)) {}
    ~Recorder() override { sys::SetAssertionHandler(previous); }
    void Failed(const char* expression, const char*, int) override { reports.push_back(expression); }
    sys::AssertionHandler* previous;
    std::vector<std::string> reports;
  } recorder;
  // Each operation is paired with the name that must appear in its report.
  const std::pair<uint32_t, const char*> ops[] = {
      {TOP_ADDSIGNED, "ADDSIGNED"},         {TOP_ADDSIGNED2X, "ADDSIGNED2X"},
      {TOP_SUBTRACT, "SUBTRACT"},           {TOP_ADDSMOOTH, "ADDSMOOTH"},
      {TOP_BLENDTEXTUREALPHA, "BLENDTEXTUREALPHA"}, {TOP_BLENDFACTORALPHA, "BLENDFACTORALPHA"},
      {TOP_BLENDCURRENTALPHA, "BLENDCURRENTALPHA"}};
  Texture* grey = MakeTexture(FMT_X8R8G8B8, 1, 1, [](uint32_t, uint32_t) { return 0xFF808080u; });
  // Reports are cleared for each operation, so each one must produce its own single report.
  for (auto [op, name] : ops) {
    recorder.reports.clear();
    Frame(0xFF000000, [&] {
      device->SetTexture(0, grey);
      device->SetTextureStageState(0, TSS_COLOROP, op);
      DrawScreenQuad(0, 0, 64, 64, 0.5f, 0xFF40FF80);
      // Changing the shade mode needs a different program with the same operation. Its draw must
      // not add a second report.
      device->SetRenderState(RS_SHADEMODE, SHADE_FLAT);  // another program, the same operation
      DrawScreenQuad(0, 0, 32, 64, 0.5f, 0xFF40FF80);
      device->SetRenderState(RS_SHADEMODE, SHADE_GOURAUD);
    });
    // This pixel is covered only by the first quad, and is drawn as MODULATE of grey 0x80 and
    // 0x40FF80: 0x40 × 0x80 / 255 ≈ 0x20, 0xFF gives 0x80, and 0x80 gives 0x40.
    ExpectPixel(48, 32, 0x208040);
    ASSERT_EQ(1u, recorder.reports.size()) << name;
    // The report is the failed expression text, with the operation's name in parentheses.
    EXPECT_EQ("implemented texture operation (" + std::string(name) + ")", recorder.reports[0]);
  }
  grey->Release();
}
