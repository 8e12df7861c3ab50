#pragma once
#include <memory>
#include <string>

class QFont;

namespace ui {

// A font by face name and pixel height. A negative height is the character height in pixels,
// as the programs give it ("MS Sans Serif" -11, "Arial" -13). The faces resolve to installed
// metric-compatible ones: "Arial" and "MS Sans Serif" to Liberation Sans.
class Font {
 public:
  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The font creation call with all its arguments; only height, weight, italic, underline,
  // strike-out and face matter here.
  bool CreateFont(int height, int width, int escapement, int orientation, int weight, bool italic,
                  bool underline, bool strikeOut, unsigned charSet, unsigned outPrecision,
                  unsigned clipPrecision, unsigned quality, unsigned pitchAndFamily,
                  const char* face);
  void DeleteObject();
  bool IsCreated() const { return font_ != nullptr; }
  // The Qt font (a default one when not created).
  const QFont& qfont() const;

  // The installed face that stands for a face name of the programs.
  static std::string ResolveFace(const std::string& face);

 private:
  std::unique_ptr<QFont> font_;
};

}  // namespace ui
