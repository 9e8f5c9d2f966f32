#pragma once

#include <QFont>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <string>

#include "peers.h"

// The seam's plain values in Qt's terms: texts, colours and fonts.
namespace qt {

inline QString ToQt(const std::string& text) {
  return QString::fromStdString(text);
}
inline std::string FromQt(const QString& text) {
  return text.toStdString();
}

// Gives a widget the colours on two palette roles, its face and its text;
// for filled widgets the face is the background. The other roles (a box's,
// a selection's) stay the desktop's, and a colour left out is the widget's
// window's, or for a window the desktop's.
void ApplyColors(QWidget& widget, QPalette::ColorRole face, QPalette::ColorRole text,
                 const TPeerColors& colors, bool fill);

QFont ToQFont(const TPeerFont& font);

}  // namespace qt
