#pragma once
#include <cstdint>

// One 8-bit channel of an ARGB colour, as the light and waypoint colour rows edit them.
class ColourChannel {
 public:
  enum Channel { kBlue = 0, kGreen = 8, kRed = 16 };

  static int Get(uint32_t colour, Channel channel) { return static_cast<int>((colour >> channel) & 0xFF); }
  // The colour with the channel replaced by the number in `text` (atof, truncated toward
  // zero), clamped to 0..255 so that no value spills into another channel.
  static uint32_t Set(uint32_t colour, Channel channel, const char* text);
};
