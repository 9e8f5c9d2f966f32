#pragma once

#include <QString>

#include <string>

// Texts between the seam's UTF-8 and Qt's strings.
namespace qt {

inline QString ToQt(const std::string& text) {
  return QString::fromStdString(text);
}
inline std::string FromQt(const QString& text) {
  return text.toStdString();
}

}  // namespace qt
