#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Rect.h"

class QPainter;
class QPaintDevice;

namespace ui {

class Bitmap;
class Font;
class Wnd;

// A colour as the drawing calls take it: red in the low byte, then green, then blue.
using ColorRef = uint32_t;
constexpr ColorRef RGB(unsigned r, unsigned g, unsigned b) {
  return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : uint32_t { SRCCOPY = 0x00CC0020u };

// A device context: the drawing calls of the programs on a window's client area (during its
// paint) or on a bitmap selected into a memory context. Drawing without a surface does nothing.
class DC {
 public:
  // A context with no surface yet; CreateCompatibleDC makes it a memory context.
  DC();
  // A context on the window's client area; it draws only while the window paints.
  explicit DC(Wnd* wnd);
  virtual ~DC();
  DC(const DC&) = delete;
  DC& operator=(const DC&) = delete;

  bool CreateCompatibleDC(DC* other);
  // Selects a bitmap into a memory context; answers the bitmap selected before.
  Bitmap* SelectObject(Bitmap* bitmap);
  // Selects a font; answers the font selected before (null: the default).
  Font* SelectObject(Font* font);

  void FillSolidRect(const Rect& rect, ColorRef colour);
  void FillSolidRect(int x, int y, int width, int height, ColorRef colour);
  // A rectangle's outline: top and left edges in one colour, bottom and right in the other.
  void Draw3dRect(const Rect& rect, ColorRef topLeft, ColorRef bottomRight);
  void TextOut(int x, int y, const std::string& text);
  Size GetTextExtent(const std::string& text) const;
  ColorRef SetTextColor(ColorRef colour);
  ColorRef SetBkColor(ColorRef colour);
  int SetBkMode(int mode);
  // Copies width x height pixels from the source context at (sx, sy) to (x, y).
  bool BitBlt(int x, int y, int width, int height, DC* source, int sx, int sy, uint32_t rop = SRCCOPY);

 private:
  void Begin(QPaintDevice* device);
  void End();
  void ApplyFont();

  std::unique_ptr<QPainter> painter_;
  Bitmap* bitmap_ = nullptr;
  Font* font_ = nullptr;
  ColorRef textColour_ = RGB(0, 0, 0);
  ColorRef bkColour_ = RGB(255, 255, 255);
  int bkMode_ = OPAQUE;
};

// The context of a window's paint handler (the begin and end of painting).
class PaintDC : public DC {
 public:
  explicit PaintDC(Wnd* wnd) : DC(wnd) {}
};

}  // namespace ui
