#pragma once

#include <QPalette>
#include <QWidget>

#include "peers.h"

// The seam's colours as a widget's palette.
namespace qt {

// Gives a widget the colours on two palette roles, its face and its text;
// for filled widgets the face is the background. The other roles (a box's,
// a selection's) stay the desktop's, and a colour left out is the widget's
// window's, or for a window the desktop's.
void ApplyColors(QWidget& widget, QPalette::ColorRole face, QPalette::ColorRole text,
                 const TPeerColors& colors, bool fill);

}  // namespace qt
