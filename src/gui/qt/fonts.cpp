#include "fonts.h"

#include <QApplication>
#include <QFontMetrics>

#include <algorithm>

#include "text.h"

namespace qt {

QFont ToQFont(const TPeerFont& resource) {
  QFont font = QApplication::font();
  // The family alone: where the system lacks it, fontconfig's metric aliases
  // find its stand-in (Times New Roman: Liberation Serif). Naming the
  // stand-in too, by a Qt font substitution, draws the same glyphs but makes
  // Qt look up every script's fallback fonts for both names.
  if (!resource.Family.empty()) font.setFamilies({ToQt(resource.Family)});
  if (resource.Pixels > 0) font.setPixelSize(resource.Pixels);
  if (resource.Pixels > 0 && resource.IncludesLeading) {
    // A cell height includes the internal leading: scale the character
    // height so that the line comes out at the height asked for.
    const int cell = QFontMetrics(font).height();
    if (cell > 0)
      // Rounded to the nearest pixel in integers: no maths library at run time.
      font.setPixelSize(std::max(
          1, static_cast<int>((2LL * resource.Pixels * resource.Pixels + cell) / (2LL * cell))));
  }
  if (resource.Pitch == TFontPitch::fpFixed) {
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
  } else if (resource.Pitch == TFontPitch::fpVariable) {
    font.setFixedPitch(false);
  }
  // Draft and proof quality choose how raster fonts are scaled, which
  // scalable fonts do not need; the script only steers the choice of font on
  // systems that store fonts per script, and glyphs are found here by the
  // text itself.
  if (resource.Quality == TFontQuality::fqNonAntialiased)
    font.setStyleStrategy(QFont::NoAntialias);
  else if (resource.Quality == TFontQuality::fqAntialiased)
    font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

}  // namespace qt
