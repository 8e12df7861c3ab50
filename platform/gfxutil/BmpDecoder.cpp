/*
 * Turns an in-memory Windows bitmap into an Image. ReadLayout checks the headers and gathers the
 * size, depth, masks, palette and row stride into a Layout. DecodeBmp then walks the rows in
 * top-first order, and ReadPixel turns each pixel into 0xAARRGGBB. The caller's Image is assigned
 * only after every row has decoded.
 */
#include "platform/gfxutil/BmpDecoder.h"

#include <bit>
#include <algorithm>
#include <cstdlib>

namespace gfxutil {
namespace {

// The file header is 14 bytes long. The info header begins right after it, and the offset of the
// pixel data sits at byte 10 of it.
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;

uint32_t U16(const uint8_t* p) { return p[0] | (p[1] << 8); }
// The top byte is widened before its shift, so a value of 128 or more is never shifted into the
// sign bit of an int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// One channel given by a bit mask, scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint64_t maximum = 0;

  Channel() = default;
  // shift is the mask's count of trailing zeros and maximum is the field's top value: mask 0x7C00
  // gives shift 10 and maximum 31.
  explicit Channel(uint32_t m) : mask(m), shift(m ? std::countr_zero(m) : 0), maximum(m ? m >> shift : 0) {}
  uint32_t Read(uint32_t pixel, uint32_t absent) const {
    // Scales the field to 0..255. With mask 0x7C00, a field of 16 reads 16 * 255 / 31 = 131 and a
    // field of 31 reads 255. A zero mask returns `absent` and never divides.
    return mask == 0 ? absent : static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / maximum);
  }
};

struct Layout {
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bits = 0;
  uint32_t compression = kRgb;
  uint32_t masks[4] = {};  // red, green, blue, alpha
  Channel channels[4];
  const uint8_t* palette = nullptr;
  int paletteEntries = 0;
  // Bytes per palette entry: blue, green, red and one unused byte, or three bytes after a 12-byte
  // header.
  int paletteEntrySize = 4;
  size_t pixelOffset = 0;
  size_t stride = 0;
};

// Masks for uncompressed 16 and 32 bit pixels: 5-5-5 for 16 bits and 8-8-8 otherwise. The alpha
// mask stays 0, so these pixels read as opaque.
void DefaultMasks(Layout* layout) {
  if (layout->bits == 16) {
    layout->masks[0] = 0x7C00, layout->masks[1] = 0x03E0, layout->masks[2] = 0x001F;
  } else {
    layout->masks[0] = 0xFF0000, layout->masks[1] = 0x00FF00, layout->masks[2] = 0x0000FF;
  }
}

// Reads the headers; false for what this decoder does not know or data too short for them.
bool ReadLayout(const uint8_t* data, size_t size, Layout* layout) {
  // 26 bytes are the file header plus the smallest (12-byte) info header, which is enough to read
  // infoSize.
  if (size < kFileHeaderSize + 12 || data[0] != 'B' || data[1] != 'M') return false;
  const uint8_t* info = data + kFileHeaderSize;
  uint32_t infoSize = U32(info);
  if (infoSize != 12 && (infoSize < 40 || infoSize > 124)) return false;
  if (size < kFileHeaderSize + infoSize) return false;
  int32_t height;
  if (infoSize == 12) {
    layout->width = static_cast<int>(U16(info + 4));
    // The 12-byte header holds 16-bit sizes. The height is read as signed, so a negative value
    // still marks top-down rows.
    height = static_cast<int16_t>(U16(info + 6));
    layout->bits = static_cast<int>(U16(info + 10));
    layout->paletteEntrySize = 3;
  } else {
    layout->width = static_cast<int32_t>(U32(info + 4));
    height = static_cast<int32_t>(U32(info + 8));
    layout->bits = static_cast<int>(U16(info + 14));
    layout->compression = U32(info + 16);
    // The header's palette entry count, capped at 256; a count of 0 is resolved below.
    layout->paletteEntries = static_cast<int>(std::min<uint32_t>(U32(info + 32), 256));
  }
  // Rejected because std::abs(INT32_MIN) does not fit in an int32_t.
  if (height == INT32_MIN) return false;
  layout->topDown = height < 0;
  layout->height = std::abs(height);
  if (layout->width <= 0 || layout->height <= 0 || layout->width > kMaxImageSide || layout->height > kMaxImageSide) {
    return false;
  }
  size_t afterInfo = kFileHeaderSize + infoSize;
  bool bitFields = layout->compression == kBitFields || layout->compression == kAlphaBitFields;
  if (layout->compression != kRgb && !bitFields) return false;
  if (bitFields) {
    if (layout->bits != 16 && layout->bits != 32) return false;
    int maskCount = layout->compression == kAlphaBitFields ? 4 : 3;
    // A short header is followed by the masks; longer headers hold them.
    const uint8_t* masks = infoSize >= 52 ? info + 40 : data + afterInfo;
    // Behind a 40-byte header with compression 3, the palette and pixels start 12 bytes later,
    // after the three masks.
    if (infoSize < 52) afterInfo += 4 * maskCount;
    // A header of 56 bytes or more also holds an alpha mask, and it is read even when compression
    // is 3.
    if (infoSize >= 56) maskCount = 4;
    if (size < static_cast<size_t>(masks - data) + 4 * maskCount) return false;
    for (int i = 0; i < maskCount; ++i) layout->masks[i] = U32(masks + 4 * i);
  } else {
    DefaultMasks(layout);
  }
  switch (layout->bits) {
    case 1: case 4: case 8:
      // A count of 0 means the full 1 << bits entries, for example 256 at 8 bits.
      if (layout->paletteEntries == 0) layout->paletteEntries = 1 << layout->bits;
      layout->palette = data + afterInfo;
      if (size < afterInfo + static_cast<size_t>(layout->paletteEntries) * layout->paletteEntrySize) return false;
      break;
    case 16: case 24: case 32:
      break;
    default:
      return false;
  }
  // Channels are built at every depth, but only 16 and 32 bit pixels read them.
  for (int i = 0; i < 4; ++i) layout->channels[i] = Channel(layout->masks[i]);
  layout->pixelOffset = U32(data + 10);
  // Rounds each row up to whole 32-bit words: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12
  // bytes.
  layout->stride = (static_cast<size_t>(layout->width) * layout->bits + 31) / 32 * 4;
  // pixelOffset is compared first, so the subtraction cannot wrap. With both sides capped at 8192,
  // stride * height stays small.
  return layout->pixelOffset <= size && layout->stride * layout->height <= size - layout->pixelOffset;
}

uint32_t PaletteColour(const Layout& layout, uint32_t index) {
  // An index past the palette gives opaque black, for example index 200 in an 8-bit picture with
  // 16 entries.
  if (index >= static_cast<uint32_t>(layout.paletteEntries)) return 0xFF000000;
  const uint8_t* entry = layout.palette + index * layout.paletteEntrySize;
  return 0xFF000000 | (entry[2] << 16) | (entry[1] << 8) | entry[0];
}

uint32_t ReadPixel(const Layout& layout, const uint8_t* row, int x) {
  switch (layout.bits) {
    // The most significant bit comes first: x = 10 reads byte 1, bit 5.
    case 1: return PaletteColour(layout, (row[x / 8] >> (7 - x % 8)) & 1);
    // The high nibble holds the even pixel.
    case 4: return PaletteColour(layout, (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
    case 8: return PaletteColour(layout, row[x]);
    case 24: return 0xFF000000 | (row[3 * x + 2] << 16) | (row[3 * x + 1] << 8) | row[3 * x];
    default: break;
  }
  // A 16 or 32 bit pixel is read whole, little-endian, and split by the channels. Without an alpha
  // mask, alpha is 0xFF.
  uint32_t value = layout.bits == 16 ? U16(row + 2 * x) : U32(row + 4 * x);
  const Channel* c = layout.channels;
  return c[3].Read(value, 0xFF) << 24 | c[0].Read(value, 0) << 16 | c[1].Read(value, 0) << 8 | c[2].Read(value, 0);
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Image* out) {
  Layout layout;
  if (!ReadLayout(data, size, &layout)) return false;
  Image image{layout.width, layout.height, std::vector<uint32_t>(static_cast<size_t>(layout.width) * layout.height)};
  for (int y = 0; y < layout.height; ++y) {
    // Rows stored bottom-up are flipped: with height 4, output row 0 comes from stored row 3.
    int stored = layout.topDown ? y : layout.height - 1 - y;
    const uint8_t* row = data + layout.pixelOffset + layout.stride * stored;
    for (int x = 0; x < layout.width; ++x) image.pixels[static_cast<size_t>(y) * layout.width + x] = ReadPixel(layout, row, x);
  }
  *out = std::move(image);
  return true;
}

}  // namespace gfxutil
