#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/gfxutil/Image.h"

namespace gfxutil {

// Decodes a Windows bitmap: 1, 4 and 8 bits with a palette, 16, 24 and 32 bits (plain or with
// bit-field masks), rows bottom-up or top-down, uncompressed. false, with `out` untouched,
// for anything else or for data that ends early.
bool DecodeBmp(const uint8_t* data, size_t size, Image* out);

}  // namespace gfxutil
