#include "platform/gfxutil/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace gfxutil {
namespace {

// Everything the decode touches after setjmp lives here, behind a pointer that never changes,
// so a jump back leaves no local in an undefined state.
struct JpegContext {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  std::jmp_buf failure;
  Image image;
  std::vector<JSAMPLE> row;
};

[[noreturn]] void Fail(j_common_ptr common) {
  std::longjmp(static_cast<JpegContext*>(common->client_data)->failure, 1);
}

// Warnings (corrupt data, data ending early) mean the picture is damaged: give up on it.
void OnMessage(j_common_ptr common, int level) {
  if (level < 0) Fail(common);
}

uint32_t Pixel(const JSAMPLE* p, J_COLOR_SPACE space) {
  if (space == JCS_CMYK) {
    // Inverted CMYK as photo editors write it: each ink value is the amount of light kept.
    uint32_t k = p[3];
    return 0xFF000000 | (p[0] * k / 255) << 16 | (p[1] * k / 255) << 8 | (p[2] * k / 255);
  }
  return 0xFF000000 | (p[0] << 16) | (p[1] << 8) | p[2];
}

// The picture grows row by row as the rows decode, so that a small file whose header
// claims a large picture costs only the rows its data really holds before it fails.
void ReadScanlines(JpegContext* context) {
  jpeg_decompress_struct* info = &context->info;
  Image& image = context->image;
  image.width = static_cast<int>(info->output_width);
  image.height = static_cast<int>(info->output_height);
  context->row.resize(static_cast<size_t>(info->output_width) * info->output_components);
  while (info->output_scanline < info->output_height) {
    JSAMPROW row = context->row.data();
    jpeg_read_scanlines(info, &row, 1);
    for (int x = 0; x < image.width; ++x) {
      image.pixels.push_back(Pixel(row + x * info->output_components, info->out_color_space));
    }
  }
}

bool Decode(JpegContext* context, const uint8_t* data, size_t size) {
  jpeg_decompress_struct* info = &context->info;
  info->err = jpeg_std_error(&context->errors);
  context->errors.error_exit = Fail;
  context->errors.emit_message = OnMessage;
  info->client_data = context;
  if (setjmp(context->failure) != 0) {
    jpeg_destroy_decompress(info);
    return false;
  }
  jpeg_create_decompress(info);
  jpeg_mem_src(info, data, static_cast<unsigned long>(size));
  jpeg_read_header(info, TRUE);
  if (info->image_width > kMaxImageSide || info->image_height > kMaxImageSide) Fail(reinterpret_cast<j_common_ptr>(info));
  bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
  info->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(info);
  ReadScanlines(context);
  jpeg_finish_decompress(info);
  jpeg_destroy_decompress(info);
  return true;
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, Image* out) {
  JpegContext context{};
  if (!Decode(&context, data, size)) return false;
  *out = std::move(context.image);
  return true;
}

}  // namespace gfxutil
