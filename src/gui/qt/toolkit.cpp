// The Qt toolkit: the QApplication, the window icon, the event loop.
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>

#include "accessible.h"
#include "qt_toolkit.h"
#include "window_icon.h"

namespace qt {
namespace {

// The window's icon. Its files are PNG: read with Qt's own PNG reader,
// without first loading every image format plugin to ask whether it reads
// PNG too. A file that cannot be read is passed over.
void SetWindowIcon() {
  QIcon icon;
  for (int size : kWindowIconSizes) {
    QFile file(QStringLiteral(":/icons/%1.png").arg(size));
    if (!file.open(QIODevice::ReadOnly)) continue;
    QImageReader reader(&file, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  if (!icon.availableSizes().isEmpty()) QApplication::setWindowIcon(icon);
}

class Toolkit final : public TToolkitPeer {
 public:
  explicit Toolkit(const TToolkitSetup& setup) : program_(setup.ProgramPath) {
    if (QApplication::instance() == nullptr) {
      argv_[0] = program_.data();
      own_ = std::make_unique<QApplication>(argc_, argv_);
    }
    // A style that paints buttons in their palette colour.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Closing the main window ends the program; other windows never do.
    QApplication::setQuitOnLastWindowClosed(false);
    SetWindowIcon();
    InstallAccessibleFactory();
  }

  std::unique_ptr<TWindowPeer> NewWindow() override { return qt::NewWindow(); }
  void RunLoop() override { QApplication::exec(); }
  void ProcessMessages() override { QCoreApplication::processEvents(); }
  void Quit() override { QCoreApplication::quit(); }
  void ReleaseMouseCapture() override {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  }
  std::size_t ShowMessageBox(const TBoxRequest& box) override { return qt::ShowMessageBox(box); }

 private:
  // QApplication keeps its arguments for as long as it lives. The program
  // passes only its own path, so the toolkit takes no options from the
  // command line.
  std::string program_;
  char* argv_[2] = {nullptr, nullptr};
  int argc_ = 1;
  std::unique_ptr<QApplication> own_;
};

}  // namespace
}  // namespace qt

std::unique_ptr<TToolkitPeer> NewToolkitPeer(const TToolkitSetup& setup) {
  return std::make_unique<qt::Toolkit>(setup);
}
