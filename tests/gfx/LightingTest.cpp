#include <cmath>

#include "tests/gfx/RenderFixture.h"

using namespace gfx;

namespace {

struct NormalVertex {  // 0x112
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};

ColorValue Rgb(float r, float g, float b) { return ColorValue{r, g, b, 1}; }

class LightingTest : public RenderFixture {
 protected:
  // A full-view quad at z = 0.5 facing the viewer (normals towards -z), identity transforms.
  void DrawFacingQuad() {
    NormalVertex v[4] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0},
                         {1, 1, 0.5f, 0, 0, -1, 0, 0},
                         {-1, -1, 0.5f, 0, 0, -1, 0, 0},
                         {1, -1, 0.5f, 0, 0, -1, 0, 0}};
    DrawQuad(v);
  }

  void DrawQuad(const NormalVertex (&v)[4]) {
    device->SetVertexShader(kFvfNormalTex1);
    EXPECT_EQ(OK, device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof v[0]));
  }

  // A white-material quad lit by light alone, with one transform set to matrix.
  void DrawLitQuad(const Light& light, uint32_t transform, const Matrix& matrix, const NormalVertex (&v)[4]) {
    Frame(0xFF000000, [&] {
      device->SetRenderState(RS_CULLMODE, CULL_NONE);
      device->SetTransform(transform, &matrix);
      SetMaterial(Rgb(1, 1, 1), Rgb(0, 0, 0));
      SetLight(light);
      DrawQuad(v);
    });
  }

  void SetMaterial(ColorValue diffuse, ColorValue ambient) {
    Material m{};
    m.Diffuse = diffuse;
    m.Ambient = ambient;
    device->SetMaterial(&m);
  }

  void SetLight(const Light& light) {
    device->SetLight(0, &light);
    device->LightEnable(0, true);
  }

  static uint32_t Rgb8(float r, float g, float b) {
    auto c = [](float v) { return uint32_t(std::lround(std::fmin(v, 1.0f) * 255)); };
    return c(r) << 16 | c(g) << 8 | c(b);
  }
};

}  // namespace

// Diffuse = material x light x cos(angle); ambient = material ambient x the ambient state.
TEST_F(LightingTest, DirectionalLightFollowsTheAngleAndAddsAmbient) {
  Light light{};
  light.Type = LIGHT_DIRECTIONAL;
  light.Diffuse = Rgb(1, 1, 1);
  light.Direction = {0, -1, 1};  // 45 degrees from the normal, not normalised
  Frame(0xFF000000, [&] {
    device->SetRenderState(RS_CULLMODE, CULL_NONE);
    device->SetRenderState(RS_AMBIENT, 0x00202020);
    SetMaterial(Rgb(0.5f, 0.25f, 1), Rgb(1, 1, 1));
    SetLight(light);
    DrawFacingQuad();
  });
  float cosine = std::sqrt(0.5f), ambient = 32 / 255.0f;
  ExpectPixel(32, 32, Rgb8(0.5f * cosine + ambient, 0.25f * cosine + ambient, cosine + ambient));
}

// Each corner of the quad is sqrt(4.25) from the light and sees it at cos = 1.5 / sqrt(4.25);
// attenuation 1 / d. Out of range the light gives nothing.
TEST_F(LightingTest, PointLightAttenuatesWithDistanceAndStopsAtItsRange) {
  Light light{};
  light.Type = LIGHT_POINT;
  light.Diffuse = Rgb(1, 1, 1);
  light.Position = {0, 0, -1};
  light.Range = 10;
  light.Attenuation1 = 1;
  Frame(0xFF000000, [&] {
    device->SetRenderState(RS_CULLMODE, CULL_NONE);
    SetMaterial(Rgb(1, 1, 1), Rgb(0, 0, 0));
    SetLight(light);
    DrawFacingQuad();
  });
  float d = std::sqrt(4.25f), lit = (1.5f / d) / d;
  ExpectPixel(32, 32, Rgb8(lit, lit, lit));
  light.Range = 2;
  Frame(0xFF0000FF, [&] {
    SetLight(light);
    DrawFacingQuad();
  });
  ExpectPixel(32, 32, 0x000000);
}

// Vertices without normals are lit by the ambient term alone; the diffuse colour source
// (COLOR1) takes the vertex colour, the ambient source the material.
TEST_F(LightingTest, VerticesWithoutNormalsGetAmbientTimesMaterial) {
  Light light{};
  light.Type = LIGHT_DIRECTIONAL;
  light.Diffuse = Rgb(1, 1, 1);
  light.Direction = {0, 0, 1};
  ColourVertex v[4] = {{-1, 1, 0.5f, 0xFFFFFFFF}, {1, 1, 0.5f, 0xFFFFFFFF}, {-1, -1, 0.5f, 0xFFFFFFFF},
                       {1, -1, 0.5f, 0xFFFFFFFF}};
  Frame(0xFF000000, [&] {
    device->SetRenderState(RS_CULLMODE, CULL_NONE);
    device->SetRenderState(RS_AMBIENT, 0x00404040);
    SetMaterial(Rgb(1, 1, 1), Rgb(1, 0.5f, 0));
    SetLight(light);
    device->SetVertexShader(kFvfLit);
    EXPECT_EQ(OK, device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof v[0]));
  });
  ExpectPixel(32, 32, 0x402000);
}

// With DIFFUSEMATERIALSOURCE MATERIAL the vertex colour is ignored; with lighting off the
// vertex colour comes through unlit.
TEST_F(LightingTest, MaterialSourceAndLightingOff) {
  Light light{};
  light.Type = LIGHT_DIRECTIONAL;
  light.Diffuse = Rgb(1, 1, 1);
  light.Direction = {0, 0, 1};
  struct {
    float x, y, z, nx, ny, nz;
    Color c;
  } v[4] = {{-1, 1, 0.5f, 0, 0, -1, 0xFF00FF00}, {1, 1, 0.5f, 0, 0, -1, 0xFF00FF00},
            {-1, -1, 0.5f, 0, 0, -1, 0xFF00FF00}, {1, -1, 0.5f, 0, 0, -1, 0xFF00FF00}};
  auto draw = [&] {
    device->SetVertexShader(FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE);
    EXPECT_EQ(OK, device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof v[0]));
  };
  Frame(0xFF000000, [&] {
    device->SetRenderState(RS_CULLMODE, CULL_NONE);
    SetMaterial(Rgb(1, 0, 0), Rgb(0, 0, 0));
    SetLight(light);
    draw();
  });
  ExpectPixel(32, 32, 0x00FF00);
  Frame(0xFF000000, [&] {
    device->SetRenderState(RS_DIFFUSEMATERIALSOURCE, MCS_MATERIAL);
    draw();
  });
  ExpectPixel(32, 32, 0xFF0000);
  Frame(0xFF000000, [&] {
    device->SetRenderState(RS_LIGHTING, 0);
    device->SetMaterial(nullptr);
    draw();
  });
  ExpectPixel(32, 32, 0x00FF00);
}

// Specular by the half vector: with a distant viewer the half vector of a head-on light is
// the normal (full highlight); with the local viewer each corner sees it at cos 0.816, which
// power 10 takes to 0.131. Without SPECULARENABLE there is none.
TEST_F(LightingTest, SpecularHighlightWithDistantAndLocalViewer) {
  Light light{};
  light.Type = LIGHT_DIRECTIONAL;
  light.Diffuse = Rgb(1, 1, 1);
  light.Specular = Rgb(1, 1, 1);
  light.Direction = {0, 0, 1};
  Material m{};
  m.Diffuse = Rgb(0.5f, 0, 0);
  m.Specular = Rgb(0, 0, 0.5f);
  m.Power = 10;
  struct Case {
    uint32_t specularEnable, localViewer, expected;
  } cases[] = {{1, 0, 0x800080}, {1, 1, Rgb8(0.5f, 0, 0.5f * std::pow(4 / std::sqrt(24.0f), 10.0f))}, {0, 0, 0x800000}};
  for (const Case& c : cases) {
    Frame(0xFF000000, [&] {
      device->SetRenderState(RS_CULLMODE, CULL_NONE);
      device->SetRenderState(RS_SPECULARENABLE, c.specularEnable);
      device->SetRenderState(RS_LOCALVIEWER, c.localViewer);
      device->SetMaterial(&m);
      SetLight(light);
      DrawFacingQuad();
    });
    ExpectPixel(32, 32, c.expected);
  }
}

// Normals turn with the world matrix as positions do: a quad built at x = -0.5 facing +x,
// turned 90 degrees about y, faces the viewer and takes the head-on light in full.
TEST_F(LightingTest, NormalsTurnWithTheWorldMatrix) {
  Light light{};
  light.Type = LIGHT_DIRECTIONAL;
  light.Diffuse = Rgb(1, 1, 1);
  light.Direction = {0, 0, 1};
  NormalVertex v[4] = {{-0.5f, 1, -1, 1, 0, 0, 0, 0},
                       {-0.5f, 1, 1, 1, 0, 0, 0, 0},
                       {-0.5f, -1, -1, 1, 0, 0, 0, 0},
                       {-0.5f, -1, 1, 1, 0, 0, 0, 0}};
  Matrix turn = Identity();  // rotation of +90 degrees about y, row vectors
  turn.m[0][0] = 0, turn.m[0][2] = -1, turn.m[2][0] = 1, turn.m[2][2] = 0;
  DrawLitQuad(light, TS_WORLD, turn, v);
  ExpectPixel(32, 32, 0xFFFFFF);
}

// Lights are placed in world space and seen through the view: a camera turned 90 degrees
// about y, looking at a quad and a point light set out along x, sees the same picture as
// the unturned point-light case.
TEST_F(LightingTest, LightsAndNormalsFollowTheViewMatrix) {
  Light light{};
  light.Type = LIGHT_POINT;
  light.Diffuse = Rgb(1, 1, 1);
  light.Position = {-1, 0, 0};
  light.Range = 10;
  light.Attenuation1 = 1;
  NormalVertex v[4] = {{0.5f, 1, 1, -1, 0, 0, 0, 0},
                       {0.5f, 1, -1, -1, 0, 0, 0, 0},
                       {0.5f, -1, 1, -1, 0, 0, 0, 0},
                       {0.5f, -1, -1, -1, 0, 0, 0, 0}};
  Matrix view = Identity();  // rotation of -90 degrees about y: world (x, y, z) is seen at (-z, y, x)
  view.m[0][0] = 0, view.m[0][2] = 1, view.m[2][0] = -1, view.m[2][2] = 0;
  DrawLitQuad(light, TS_VIEW, view, v);
  float d = std::sqrt(4.25f), lit = (1.5f / d) / d;
  ExpectPixel(32, 32, Rgb8(lit, lit, lit));
}
