#include "platform/gfxutil/GlyphFont.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace gfxutil {
namespace {

// Installed faces with the metrics of the faces the system names.
const char* InstalledFace(const std::string& name) {
  static const struct {
    const char* requested;
    const char* installed;
  } kFaces[] = {{"Arial", "Liberation Sans"},        {"MS Sans Serif", "Liberation Sans"},
                {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"}};
  for (const auto& face : kFaces)
    if (strcasecmp(name.c_str(), face.requested) == 0) return face.installed;
  return nullptr;
}

// Qt's fonts need an application object. Programs have one from the window layer; tools and
// tests that rasterise glyphs without windows get a headless one here.
void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "pelloq";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* application = new QGuiApplication(argc, argv);
  (void)application;
  // Qt adopts the user's locale; numbers are always read and written with a decimal point.
  std::setlocale(LC_NUMERIC, "C");
}

QFont MakeFont(const std::string& faceName, int height, bool bold, bool italic) {
  const char* installed = InstalledFace(faceName);
  QFont font(QString::fromStdString(installed ? installed : faceName));
  font.setStyleHint(QFont::SansSerif);
  font.setBold(bold);
  font.setItalic(italic);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
  font.setHintingPreference(QFont::PreferFullHinting);
  int pixels = std::max(1, std::abs(height));
  font.setPixelSize(pixels);
  if (height > 0) {  // a cell height: shrink the em so ascent plus descent fits it
    QFontMetrics metrics(font);
    int cell = metrics.ascent() + metrics.descent();
    if (cell > height) font.setPixelSize(std::max(1, pixels * height / cell));
  }
  return font;
}

}  // namespace

struct GlyphFont::Impl {
  QFont font;
  QFontMetrics metrics;
  explicit Impl(const QFont& f) : font(f), metrics(f) {}
};

GlyphFont::GlyphFont(const std::string& faceName, int height, bool bold, bool italic) {
  EnsureGuiApplication();
  impl_ = std::make_unique<Impl>(MakeFont(faceName, height, bold, italic));
}

GlyphFont::~GlyphFont() = default;

int GlyphFont::HeightForPoints(int points, float scale) {
  return -static_cast<int>(std::lround(points * 96.0 * scale / 72.0));
}

int GlyphFont::CellHeight() const { return impl_->metrics.ascent() + impl_->metrics.descent(); }

int GlyphFont::Ascent() const { return impl_->metrics.ascent(); }

int GlyphFont::Advance(char c) const { return impl_->metrics.horizontalAdvance(QChar::fromLatin1(c)); }

int GlyphFont::TextWidth(const std::string& text) const {
  return impl_->metrics.horizontalAdvance(QString::fromLatin1(text.data(), static_cast<int>(text.size())));
}

void GlyphFont::Draw(uint32_t* pixels, int width, int height, int pitch, int x, int y, const std::string& text) const {
  QImage image(reinterpret_cast<uchar*>(pixels), width, height, pitch, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setFont(impl_->font);
  painter.fillRect(x, y, TextWidth(text), CellHeight(), Qt::black);
  painter.setPen(Qt::white);
  painter.drawText(x, y + Ascent(), QString::fromLatin1(text.data(), static_cast<int>(text.size())));
}

}  // namespace gfxutil
