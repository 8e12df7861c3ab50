/*
 * Encodes a gfxutil::Image as BMP, JPEG, PNG or GIF bytes, and writes bytes to a host file. Pixels
 * are read with red in bits 16..23, green in 8..15, blue in 0..7 and alpha in 24..31. BMP and GIF
 * build a palette with MakePalette when they need one, then lay out their headers through
 * ByteWriter, and GIF packs its codes through GifCodeWriter. JPEG and PNG hand whole rows to
 * libjpeg and libpng, which write into memory.
 */
#include "tools/ImageWriter.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <fstream>
#include <map>

namespace tools {
namespace {

// Appends little-endian values: U32(0x11223344) appends 44 33 22 11.
class ByteWriter {
 public:
  void U8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v) { U8(v), U8(v >> 8); }
  void U32(uint32_t v) { U16(v), U16(v >> 16); }
  std::vector<uint8_t> bytes;
};

// The picture's colours in order of first appearance, and each pixel's index; empty when there
// are more than `limit`.
struct Palette {
  std::vector<uint32_t> colours;
  std::vector<uint8_t> indices;
};

// Returns false as soon as the colour count passes limit, leaving palette partly filled. The 257th
// colour's index would wrap to 0 in uint8_t, but the return happens before that index is stored.
bool MakePalette(const gfxutil::Image& image, size_t limit, Palette* palette) {
  std::map<uint32_t, uint8_t> index;
  for (uint32_t pixel : image.pixels) {
    auto [it, added] = index.emplace(pixel, static_cast<uint8_t>(palette->colours.size()));
    if (added) palette->colours.push_back(pixel);
    if (palette->colours.size() > limit) return false;
    palette->indices.push_back(it->second);
  }
  return true;
}

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

void BmpRow(const gfxutil::Image& image, const Palette& palette, int bits, int y, ByteWriter* out) {
  size_t start = out->bytes.size();
  // Rounds each row up to whole 32-bit words: width 5 at 24 bits gives (120 + 31) / 32 * 4 = 16
  // bytes.
  size_t stride = (static_cast<size_t>(image.width) * bits + 31) / 32 * 4;
  if (bits <= 8) {
    out->bytes.resize(start + stride, 0);
    for (int x = 0; x < image.width; ++x) {
      uint32_t i = palette.indices[static_cast<size_t>(y) * image.width + x];
      size_t bit = static_cast<size_t>(x) * bits;
      // Packs indices from the high bit down: at 4 bits, x = 0 shifts by 4 into the high nibble
      // and x = 1 shifts by 0 into the low nibble.
      out->bytes[start + bit / 8] |= static_cast<uint8_t>(i << (8 - bits - bit % 8));
    }
    return;
  }
  for (int x = 0; x < image.width; ++x) {
    uint32_t p = image.Pixel(x, y);
    if (bits == 16) {
      // Uses 5 bits per channel with red at bit 10, leaving the top bit zero.
      out->U16((Channel(p, 16) >> 3) << 10 | (Channel(p, 8) >> 3) << 5 | Channel(p, 0) >> 3);
    } else {
      // Stores the channels in blue, green, red order.
      out->U8(Channel(p, 0)), out->U8(Channel(p, 8)), out->U8(Channel(p, 16));
      if (bits == 32) out->U8(Channel(p, 24));
    }
  }
  // Pads the appended pixels with zeros up to the stride; the pixels never exceed it.
  out->bytes.resize(start + stride, 0);
}

// Packs fixed-width codes from the low bit up; fewer than 8 bits stay pending between calls, and
// Flush emits them.
class GifCodeWriter {
 public:
  explicit GifCodeWriter(int width) : width_(width) {}
  void Code(uint32_t code) {
    buffer_ |= code << used_;
    used_ += width_;
    while (used_ >= 8) {
      data.push_back(static_cast<uint8_t>(buffer_));
      buffer_ >>= 8;
      used_ -= 8;
    }
  }
  void Flush() {
    if (used_ > 0) data.push_back(static_cast<uint8_t>(buffer_));
  }
  std::vector<uint8_t> data;

 private:
  int width_;
  uint32_t buffer_ = 0;
  int used_ = 0;
};

}  // namespace

std::vector<uint8_t> EncodeBmp(const gfxutil::Image& image, int bits, bool topDown) {
  Palette palette;
  // When the picture has more than 2^bits colours, this returns empty. Above 8 bits the palette
  // stays empty, so paletteBytes is 0.
  if (bits <= 8 && !MakePalette(image, size_t{1} << bits, &palette)) return {};
  uint32_t paletteBytes = static_cast<uint32_t>(palette.colours.size()) * 4;
  uint32_t stride = (static_cast<uint32_t>(image.width) * bits + 31) / 32 * 4;
  // The 14-byte file header and the 40-byte info header come before the palette.
  uint32_t offset = 14 + 40 + paletteBytes;
  ByteWriter out;
  out.U8('B'), out.U8('M'), out.U32(offset + stride * image.height), out.U32(0), out.U32(offset);
  // A negative height marks the rows as stored top-down.
  out.U32(40), out.U32(image.width), out.U32(topDown ? -image.height : image.height), out.U16(1), out.U16(bits);
  // No compression, then the pixel data size, then 2835 pixels per metre in each direction.
  out.U32(0), out.U32(stride * image.height), out.U32(2835), out.U32(2835);
  out.U32(static_cast<uint32_t>(palette.colours.size())), out.U32(0);
  // Each entry's bytes come out as blue, green, red, 0.
  for (uint32_t colour : palette.colours) out.U32(colour & 0xFFFFFF);
  for (int i = 0; i < image.height; ++i) BmpRow(image, palette, bits, topDown ? i : image.height - 1 - i, &out);
  return out.bytes;
}

std::vector<uint8_t> EncodeJpeg(const gfxutil::Image& image, int quality) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = image.width;
  info.image_height = image.height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(image.width) * 3);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // c = 0, 1, 2 select shifts 16, 8, 0, giving red, green, blue; alpha is dropped.
      for (int c = 0; c < 3; ++c) row[3 * x + c] = static_cast<JSAMPLE>(Channel(image.Pixel(x, y), 16 - 8 * c));
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

namespace {

// libpng calls this for each run of output, and the io pointer is the vector given at
// png_set_write_fn.
void AppendPng(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

}  // namespace

std::vector<uint8_t> EncodePng(const gfxutil::Image& image, bool withAlpha) {
  std::vector<uint8_t> bytes;
  int channels = withAlpha ? 4 : 3;
  std::vector<png_byte> pixels;
  for (uint32_t p : image.pixels) {
    for (int shift : {16, 8, 0, 24}) {
      if (shift != 24 || withAlpha) pixels.push_back(static_cast<png_byte>(Channel(p, shift)));
    }
  }
  std::vector<png_bytep> rows;
  // The rows point into pixels, so pixels must stay unresized until png_write_png returns.
  for (int y = 0; y < image.height; ++y) rows.push_back(pixels.data() + static_cast<size_t>(y) * image.width * channels);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &bytes, AppendPng, nullptr);
  png_set_IHDR(png, info, image.width, image.height, 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

std::vector<uint8_t> EncodeGif(const gfxutil::Image& image) {
  Palette palette;
  if (!MakePalette(image, 256, &palette)) return {};
  const int depth = 8;  // colour table of 256 entries, codes of 9 bits
  ByteWriter out;
  for (char c : std::string("GIF89a")) out.U8(c);
  // 0xF0 sets a global colour table with 8-bit resolution, and the low bits 7 mean 2^(7+1) = 256
  // entries.
  out.U16(image.width), out.U16(image.height), out.U8(0xF0 | (depth - 1)), out.U8(0), out.U8(0);
  for (int i = 0; i < (1 << depth); ++i) {
    // Table entries past the palette are padded with black.
    uint32_t colour = i < static_cast<int>(palette.colours.size()) ? palette.colours[i] : 0;
    out.U8(Channel(colour, 16)), out.U8(Channel(colour, 8)), out.U8(Channel(colour, 0));
  }
  out.U8(','), out.U16(0), out.U16(0), out.U16(image.width), out.U16(image.height), out.U8(0);
  // Uncompressed LZW: a clear code often enough that the code width never grows.
  const uint32_t clear = 1u << depth;
  GifCodeWriter codes(depth + 1);
  for (size_t i = 0; i < palette.indices.size(); ++i) {
    // After a clear, 250 codes add 249 entries, so the next free code is 258 + 249 = 507, below
    // the 512 at which the width would grow.
    if (i % 250 == 0) codes.Code(clear);
    codes.Code(palette.indices[i]);
  }
  // The end-of-information code, 257.
  codes.Code(clear + 1);
  codes.Flush();
  out.U8(depth);
  // Writes length-prefixed sub-blocks of at most 255 bytes: 600 bytes go out as 255, 255 and 90.
  for (size_t i = 0; i < codes.data.size(); i += 255) {
    size_t block = std::min<size_t>(255, codes.data.size() - i);
    out.U8(static_cast<uint32_t>(block));
    out.bytes.insert(out.bytes.end(), codes.data.begin() + i, codes.data.begin() + i + block);
  }
  // A zero-length block ends the data, and ';' is the trailer.
  out.U8(0), out.U8(';');
  return out.bytes;
}

bool WriteHostFile(const std::string& hostPath, const std::vector<uint8_t>& bytes) {
  std::ofstream file(hostPath, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the stream before its state is tested, so a failed open, write or flush yields
  // false.
  return static_cast<bool>(file.close(), file);
}

}  // namespace tools
