#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfxutil/Image.h"

// Encoders for sample pictures and test fixtures. The programs only read pictures; these
// make the files they read. Each returns the file's bytes, or nothing when the picture does
// not fit the format (too many colours for a palette).
namespace tools {

// Bits 1, 4 and 8 store a palette of the picture's colours; 16 stores 5 bits a channel; 24
// and 32 store the colours whole (32 keeps the alpha byte). Rows bottom-up unless topDown.
std::vector<uint8_t> EncodeBmp(const gfxutil::Image& image, int bits, bool topDown = false);
std::vector<uint8_t> EncodeJpeg(const gfxutil::Image& image, int quality);
std::vector<uint8_t> EncodePng(const gfxutil::Image& image, bool withAlpha);
// At most 256 colours, not interlaced, one frame.
std::vector<uint8_t> EncodeGif(const gfxutil::Image& image);

// Writes bytes to a host file; false on failure.
bool WriteHostFile(const std::string& hostPath, const std::vector<uint8_t>& bytes);

}  // namespace tools
