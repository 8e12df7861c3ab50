/*
 * Parses text, clamps it to 0..255 (NaN and negatives to 0) and writes it into one byte of a
 * packed colour.
 */
#include "scene/ColourChannel.h"

#include <cstdlib>

uint32_t ColourChannel::Set(uint32_t colour, Channel channel, const char* text) {
  const float value = static_cast<float>(std::atof(text));
  const uint32_t v = !(value > 0) ? 0 : value >= 255 ? 255 : static_cast<uint32_t>(value);
  return (colour & ~(0xFFu << channel)) | (v << channel);
}
