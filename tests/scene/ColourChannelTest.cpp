/*
 * ColourChannel::Set parses text into one 8-bit channel of a packed colour, truncating fractions
 * and clamping to 0..255 so nothing spills into a neighbour, and leaves the other channels and
 * alpha untouched; Get reads one channel back.
 */
#include "scene/ColourChannel.h"

#include <gtest/gtest.h>

// 12.9 truncates to 12, 0x0C; -5 and nan both give 0.
TEST(ColourChannelTest, TypedValuesAreTruncatedAndClampedIntoTheirChannel) {
  struct Case {
    uint32_t colour;
    ColourChannel::Channel channel;
    const char* text;
    uint32_t result;
  } cases[] = {
      {0xFFFF0000, ColourChannel::kGreen, "200", 0xFFFFC800},
      {0xFFFF0000, ColourChannel::kGreen, "12.9", 0xFFFF0C00},
      {0xFFFF0000, ColourChannel::kGreen, "300", 0xFFFFFF00},  // would spill into red
      {0xFF00FF00, ColourChannel::kBlue, "256", 0xFF00FFFF},   // would spill into green
      {0xFF123456, ColourChannel::kRed, "-5", 0xFF003456},
      {0xFF123456, ColourChannel::kRed, "nan", 0xFF003456},
      {0x7FFF0000, ColourChannel::kRed, "0", 0x7F000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColourChannel::Set(c.colour, c.channel, c.text), c.result) << c.text;
  }
  EXPECT_EQ(ColourChannel::Get(0xFF102030, ColourChannel::kRed), 0x10);
  EXPECT_EQ(ColourChannel::Get(0xFF102030, ColourChannel::kBlue), 0x30);
}
