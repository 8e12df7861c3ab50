#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gfxutil/Image.h"

namespace gfxutil {

// Decodes BMP, JPEG or PNG data, recognised by its first bytes whatever the file is called.
// GIF, other formats and damaged or truncated data fail: false, `out` untouched.
bool DecodeImage(const uint8_t* data, size_t size, Image* out);

// Reads a file through the path mapping and decodes it.
bool LoadImageFile(const std::string& windowsPath, Image* out);

// The pixels of a texture made from a file: the picture scaled to width x height, each
// rounded up to a power of two; a size of 0 takes the picture's own size.
bool LoadTextureImage(const std::string& windowsPath, int width, int height, Filter filter, Image* out);

}  // namespace gfxutil
