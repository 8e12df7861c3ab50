#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/gfxutil/Image.h"

namespace gfxutil {

// Decodes a JPEG picture (grey, colour or CMYK). Damaged or truncated data, which the library
// would otherwise patch over with a warning, fails: false, `out` untouched.
bool DecodeJpeg(const uint8_t* data, size_t size, Image* out);

}  // namespace gfxutil
