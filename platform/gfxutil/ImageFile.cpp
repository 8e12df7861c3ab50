/*
 * Loads picture files. ReadWholeFile gathers the bytes through the sys file calls, DecodeImage
 * picks a decoder by the leading bytes, and LoadTextureImage rescales the result to power-of-two
 * sizes.
 */
#include "platform/gfxutil/ImageFile.h"

#include <cstring>
#include <vector>

#include "platform/gfxutil/BmpDecoder.h"
#include "platform/gfxutil/JpegDecoder.h"
#include "platform/gfxutil/PngDecoder.h"
#include "platform/sys/File.h"

namespace gfxutil {
namespace {

// Files beyond this size are not pictures this program can use.
constexpr size_t kMaxFileSize = 256u << 20;

// The size test comes before memcmp, so memcmp never reads past the data.
bool StartsWith(const uint8_t* data, size_t size, const char* magic, size_t length) {
  return size >= length && std::memcmp(data, magic, length) == 0;
}

bool ReadWholeFile(const std::string& windowsPath, std::vector<uint8_t>* bytes) {
  sys::File* file = sys::fopen(windowsPath, "rb");
  if (file == nullptr) return false;
  uint8_t buffer[65536];
  size_t got;
  // Reading stops once more than kMaxFileSize bytes are held, which can overshoot by up to one
  // buffer. The final test then fails the load.
  while ((got = sys::fread(buffer, 1, sizeof buffer, file)) > 0 && bytes->size() <= kMaxFileSize) {
    bytes->insert(bytes->end(), buffer, buffer + got);
  }
  sys::fclose(file);
  return bytes->size() <= kMaxFileSize;
}

}  // namespace

bool DecodeImage(const uint8_t* data, size_t size, Image* out) {
  // Each format is tested by its own leading bytes. Anything that matches none of them fails.
  if (StartsWith(data, size, "BM", 2)) return DecodeBmp(data, size, out);
  if (StartsWith(data, size, "\xFF\xD8\xFF", 3)) return DecodeJpeg(data, size, out);
  if (StartsWith(data, size, "\x89PNG\r\n\x1A\n", 8)) return DecodePng(data, size, out);
  return false;
}

bool LoadImageFile(const std::string& windowsPath, Image* out) {
  std::vector<uint8_t> bytes;
  return ReadWholeFile(windowsPath, &bytes) && DecodeImage(bytes.data(), bytes.size(), out);
}

bool LoadTextureImage(const std::string& windowsPath, int width, int height, Filter filter, Image* out) {
  Image image;
  if (!LoadImageFile(windowsPath, &image)) return false;
  // A size of 0 or less takes the picture's own size. A 300 x 200 picture with both sizes 0
  // becomes 512 x 256.
  int targetWidth = RoundUpToPowerOfTwo(width > 0 ? width : image.width);
  int targetHeight = RoundUpToPowerOfTwo(height > 0 ? height : image.height);
  // When no size changes, the decoded pixels are moved rather than resampled.
  if (targetWidth == image.width && targetHeight == image.height) {
    *out = std::move(image);
  } else {
    *out = Resize(image, targetWidth, targetHeight, filter);
  }
  return true;
}

}  // namespace gfxutil
