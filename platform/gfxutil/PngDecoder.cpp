#include "platform/gfxutil/PngDecoder.h"

#include <png.h>

#include <cstring>

namespace gfxutil {
namespace {

// Everything the decode touches after setjmp lives here, behind a pointer that never changes,
// so a jump back leaves no local in an undefined state.
struct PngContext {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t position = 0;
  png_structp png = nullptr;
  png_infop info = nullptr;
  Image image;
  std::vector<png_byte> rgba;
  std::vector<png_bytep> rows;
};

void ReadBytes(png_structp png, png_bytep buffer, png_size_t length) {
  auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
  if (length > context->size - context->position) png_error(png, "data ends early");
  std::memcpy(buffer, context->data + context->position, length);
  context->position += length;
}

void IgnoreWarning(png_structp, png_const_charp) {}
[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Asks for 8-bit RGBA whatever the stored colour type and depth.
void RequestRgba(PngContext* context) {
  png_structp png = context->png;
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, context->info);
}

void ReadPixels(PngContext* context) {
  Image& image = context->image;
  image.width = static_cast<int>(png_get_image_width(context->png, context->info));
  image.height = static_cast<int>(png_get_image_height(context->png, context->info));
  size_t stride = static_cast<size_t>(image.width) * 4;
  context->rgba.resize(stride * image.height);
  for (int y = 0; y < image.height; ++y) context->rows.push_back(context->rgba.data() + stride * y);
  png_read_image(context->png, context->rows.data());
  png_read_end(context->png, nullptr);
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const png_byte* p = context->rgba.data() + 4 * i;
    image.pixels[i] = static_cast<uint32_t>(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2];
  }
}

bool Decode(PngContext* context) {
  context->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, context, Fail, IgnoreWarning);
  if (context->png == nullptr) return false;
  context->info = png_create_info_struct(context->png);
  if (context->info == nullptr || setjmp(png_jmpbuf(context->png)) != 0) {
    png_destroy_read_struct(&context->png, &context->info, nullptr);
    return false;
  }
  png_set_user_limits(context->png, kMaxImageSide, kMaxImageSide);
  // Only the header, palette, transparency and pixel chunks make the RGBA picture. Every other
  // chunk (texts, profiles, unknown ones) is read over in small pieces and never stored: the
  // library would reserve the whole length a damaged text chunk claims before reading it.
  png_set_keep_unknown_chunks(context->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_read_fn(context->png, context, ReadBytes);
  png_read_info(context->png, context->info);
  RequestRgba(context);
  ReadPixels(context);
  png_destroy_read_struct(&context->png, &context->info, nullptr);
  return true;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, Image* out) {
  PngContext context;
  context.data = data;
  context.size = size;
  if (!Decode(&context)) return false;
  *out = std::move(context.image);
  return true;
}

}  // namespace gfxutil
