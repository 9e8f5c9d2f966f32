#pragma once

#include <QFont>

#include "peers.h"

// The seam's fonts as Qt's.
namespace qt {

QFont ToQFont(const TPeerFont& font);

}  // namespace qt
