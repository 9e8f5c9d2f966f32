#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

// Runs `answer` on the next message box as soon as it is up (the box runs a
// nested event loop, so the test acts from a timer).
inline void OnNextMessageBox(std::function<void(QMessageBox&)> answer) {
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, tries] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr && ++*tries < 500) return;
    timer->stop();
    timer->deleteLater();
    if (box != nullptr) answer(*box);
  });
  timer->start(10);
}

inline QAbstractButton* ButtonWithText(QMessageBox& box, const QString& text) {
  for (QAbstractButton* button : box.buttons())
    if (button->text() == text) return button;
  return nullptr;
}
