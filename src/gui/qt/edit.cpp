// An edit box: a QLineEdit with no limit on its text.
#include <limits>

#include "accessible.h"
#include "control.h"

namespace qt {
namespace {

class EditPeer final : public FocusPeer<TEditPeer, LineEdit> {
 public:
  explicit EditPeer(QWidget& window) : FocusPeer(new LineEdit(&window)) {
    // Qt's own default stops at 32767 characters.
    widget_->setMaxLength(std::numeric_limits<int>::max());
  }
  void SetText(const std::string& text) override { widget_->setText(ToQt(text)); }
  std::string Text() const override { return FromQt(widget_->text()); }
};

}  // namespace

std::unique_ptr<TEditPeer> NewEdit(QWidget& window) {
  return std::make_unique<EditPeer>(window);
}

}  // namespace qt
