/*
 * Tests a light's colour at a point with a surface normal, the clamping of its attenuation factor,
 * its saved record and the refusal of truncated records. Each table case builds a fresh light,
 * sets only its type and colour, and checks that ComputeLight's packed result and r, g, b outputs
 * match, and that ComputeLightColour returns the same packed value.
 */
#include "scene/LightObject.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"
#include "tests/support/MessageBoxRecorder.h"

namespace {

// One row of the lighting table. For example, "straight below" lights colour 0xFFFF8040 fully to
// 255, 128, 64, packed with a zero alpha as 0x00FF8040; at twice the distance each channel roughly
// halves to 127, 64, 32, giving 0x007F4020. Type 1 rows instead return the colour with its 0xFF
// alpha intact.
struct LightCase {
  const char* what;
  int type;
  uint32_t colour;
  Vector3 point, normal;
  int r, g, b;
  uint32_t result;
};

}  // namespace

TEST(LightObjectTest, ComputeLightTable) {
  const Vector3 up(0, 1, 0);
  const LightCase cases[] = {
      {"straight below", 0, 0xFFFF8040, {0, -10, 0}, up, 255, 128, 64, 0x00FF8040},
      {"twice as far", 0, 0xFFFF8040, {0, -20, 0}, up, 127, 64, 32, 0x007F4020},
      {"at 45 degrees, L1 cosine", 0, 0xFFFF8040, {10, -10, 0}, up, 90, 45, 22, 0x005A2D16},
      {"facing away", 0, 0xFFFF8040, {0, -10, 0}, {0, -1, 0}, 0, 0, 0, 0},
      {"beyond the range", 0, 0xFFFF8040, {0, -301, 0}, up, 0, 0, 0, 0},
      {"at the light itself", 0, 0xFFFF8040, {0, 0, 0}, up, 255, 128, 64, 0x00FF8040},
      {"ambient within range", 1, 0xFF102030, {0, 299, 0}, {0, 1, 0}, 16, 32, 48, 0xFF102030},
      {"ambient whatever the normal", 1, 0xFF102030, {300, 0, 0}, {1, 0, 0}, 16, 32, 48, 0xFF102030},
      {"ambient beyond the range", 1, 0xFF102030, {300.5f, 0, 0}, up, 0, 0, 0, 0},
      {"unknown type", 2, 0xFFFF8040, {0, -10, 0}, up, 0, 0, 0, 0},
  };
  for (const LightCase& c : cases) {
    LightObject light;
    light.SetLightType(c.type);
    light.SetColour(c.colour);
    // Starting at -1 shows that every case, including those lit to zero, writes all three outputs.
    int r = -1, g = -1, b = -1;
    EXPECT_EQ(light.ComputeLight(c.point, c.normal, &r, &g, &b), c.result) << c.what;
    EXPECT_EQ(r, c.r) << c.what;
    EXPECT_EQ(g, c.g) << c.what;
    EXPECT_EQ(b, c.b) << c.what;
    EXPECT_EQ(light.ComputeLightColour(c.point, c.normal), c.result) << c.what;
  }
}

// Whatever the attenuation, the red channel must stay between 0 and 255: a negative or NaN value
// yields darkness, and a huge or infinite one yields full red at distance 10 along the normal.
// Green and blue stay zero.
TEST(LightObjectTest, FactorStaysWithinZeroAndOneForAnyAttenuation) {
  struct Case {
    double attenuation;
    int red;
  } cases[] = {{-10, 0}, {NAN, 0}, {1e30, 255}, {INFINITY, 255}};
  for (const Case& c : cases) {
    LightObject light;
    light.SetAttenuation(c.attenuation);
    int r, g, b;
    EXPECT_EQ(light.ComputeLight({0, -10, 0}, {0, 1, 0}, &r, &g, &b), static_cast<uint32_t>(c.red) << 16);
    EXPECT_EQ(r, c.red) << c.attenuation;
  }
}

// The saved record has a 6-byte head whose first byte is 6 and whose byte 2 is the total size,
// 116. Reading it back gives kOmni rather than the kAmbient that was set, while colour,
// attenuation and range survive; saving the reloaded light still reproduces the same bytes.
TEST(LightObjectTest, RecordIsOneHundredSixteenBytesAndReloadsAsOmni) {
  testing_support::MessageBoxRecorder boxes;
  LightObject light;
  light.SetName("Object3");
  light.SetLightType(LightObject::kAmbient);
  light.SetColour(0xFF102030);
  light.SetAttenuation(2.5);
  light.SetMaxRange(120);
  RecordWriter out;
  light.Save(out);
  ASSERT_EQ(out.Size(), 116u);
  EXPECT_EQ(out.Bytes()[0], 6);
  EXPECT_EQ(static_cast<uint8_t>(out.Bytes()[2]), 116);

  // The reader gets only the body after the 6-byte head, so Load must consume exactly that and
  // leave the reader at its end.
  RecordReader in(out.Bytes().data() + 6, out.Size() - 6);
  LightObject loaded;
  ASSERT_TRUE(loaded.Load(in));
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(loaded.GetLightType(), LightObject::kOmni);
  EXPECT_EQ(loaded.GetColour(), 0xFF102030u);
  EXPECT_EQ(loaded.GetAttenuation(), 2.5);
  EXPECT_EQ(loaded.GetMaxRange(), 120);
  RecordWriter again;
  loaded.Save(again);
  EXPECT_EQ(again.Bytes(), out.Bytes());
}

TEST(LightObjectTest, EveryTruncatedRecordIsRefused) {
  testing_support::MessageBoxRecorder boxes;
  LightObject light;
  RecordWriter out;
  light.Save(out);
  const std::string body = out.Bytes().substr(6);
  // Every prefix shorter than the full body, from empty upward, must be refused.
  for (size_t length = 0; length < body.size(); ++length) {
    RecordReader in(body.data(), length);
    LightObject loaded;
    EXPECT_FALSE(loaded.Load(in)) << length;
  }
  EXPECT_TRUE(boxes.boxes().empty());  // no model load was tried
}
