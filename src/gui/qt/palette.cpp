/*
 * Builds a new palette on each call, so a colour set earlier but now left out is dropped.
 */
#include "palette.h"

namespace qt {

namespace {
QColor ToQColor(const TRgb& rgb) {
  return QColor(rgb.Red, rgb.Green, rgb.Blue);
}
}  // namespace

void ApplyColors(QWidget& widget, QPalette::ColorRole face, QPalette::ColorRole text,
                 const TPeerColors& colors, bool fill) {
  QPalette palette;  // no role set
  if (colors.Face) palette.setColor(face, ToQColor(*colors.Face));
  if (colors.Text) palette.setColor(text, ToQColor(*colors.Text));
  widget.setPalette(palette);
  // Without a face colour the fill is off, even where asked for.
  widget.setAutoFillBackground(fill && colors.Face.has_value());
}

}  // namespace qt
