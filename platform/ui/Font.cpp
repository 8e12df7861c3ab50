/*
 * Builds a Qt font from the arguments of the font creation call, of which only height, weight,
 * italic, underline, strike-out and face are used. Face names resolve to installed faces first.
 * Until CreateFont succeeds, or after DeleteObject, qfont hands out a shared static default, so
 * callers always get some font.
 */
#include "platform/ui/Font.h"

#include <QtGui/QFont>
#include <cstdlib>
#include <strings.h>

namespace ui {

Font::Font() = default;
Font::~Font() = default;

std::string Font::ResolveFace(const std::string& face) {
  // The comparison ignores case, and an empty face name resolves the same way as "Arial".
  if (face.empty() || strcasecmp(face.c_str(), "Arial") == 0 ||
      strcasecmp(face.c_str(), "MS Sans Serif") == 0)
    return "Liberation Sans";
  return face;
}

bool Font::CreateFont(int height, int width, int escapement, int orientation, int weight,
                      bool italic, bool underline, bool strikeOut, unsigned charSet,
                      unsigned outPrecision, unsigned clipPrecision, unsigned quality,
                      unsigned pitchAndFamily, const char* face) {
  auto font = std::make_unique<QFont>(QString::fromStdString(ResolveFace(face ? face : "")));
  // The sign is dropped, so -13 and 13 both give 13 pixels; a height of 0 gives 12 pixels.
  font->setPixelSize(height == 0 ? 12 : std::abs(height));
  // Weight has two steps: 600 and above is bold, anything lower is normal.
  font->setWeight(weight >= 600 ? QFont::Bold : QFont::Normal);
  font->setItalic(italic);
  font->setUnderline(underline);
  font->setStrikeOut(strikeOut);
  font->setStyleHint(QFont::SansSerif);
  font->setHintingPreference(QFont::PreferFullHinting);
  font_ = std::move(font);
  return true;
}

void Font::DeleteObject() { font_.reset(); }

const QFont& Font::qfont() const {
  // Built once and given in points (9), not pixels.
  static const QFont fallback(QStringLiteral("Liberation Sans"), 9);
  return font_ ? *font_ : fallback;
}

}  // namespace ui
