#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/gfxutil/Image.h"

namespace gfxutil {

// Decodes a PNG picture of any colour type and depth, with transparency. The data must run to
// the end chunk; damaged or truncated data fails: false, `out` untouched.
bool DecodePng(const uint8_t* data, size_t size, Image* out);

}  // namespace gfxutil
