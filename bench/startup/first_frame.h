#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

// Ends the event loop right after the first frame of the window has been
// painted. Installed on the application, it sees the first Paint event of a
// top-level widget, which comes while the window's UpdateRequest is being
// handled; the zero timer then runs once that frame has been painted in full
// and flushed, and quits. Just before quitting it prints the CLOCK_MONOTONIC
// time as "first-frame-ns N" on stdout, for startup_runner.
class FirstFrameQuit final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      seen_ = true;
      QTimer::singleShot(0, this, [] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("first-frame-ns %lld\n",
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        QCoreApplication::quit();
      });
    }
    return false;
  }

 private:
  bool seen_ = false;
};
