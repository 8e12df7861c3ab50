#pragma once
#include <cstdint>

// Texel conversions between the surface formats and 32-bit 0xAARRGGBB pixels, the form the
// device keeps on the graphics side. Formats without alpha read back as opaque.
namespace gfx::pixel {

// Bytes per texel of a colour format the device stores, 0 for any other format.
uint32_t BytesPerPixel(uint32_t format);
bool HasAlpha(uint32_t format);

// Sets the alpha byte of count 0xAARRGGBB pixels to 0xFF.
void SetOpaque(uint32_t* pixels, uint32_t count);

void ToArgb(uint32_t format, const uint8_t* source, uint32_t count, uint32_t* target);
void FromArgb(uint32_t format, const uint32_t* source, uint32_t count, uint8_t* target);

}  // namespace gfx::pixel
