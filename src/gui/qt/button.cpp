// A push button: a QPushButton whose face takes its colour from the palette.
#include <QPushButton>

#include "control.h"

namespace qt {
namespace {

// Enabling, focus and the focus callback come from FocusPeer, so only what is particular to a
// button is added here.
class ButtonPeer final : public FocusPeer<TButtonPeer, QPushButton> {
 public:
  explicit ButtonPeer(QWidget& window) : FocusPeer(new QPushButton(&window)) {
    QObject::connect(widget_, &QPushButton::clicked, widget_, [this] {
      // The handler is looked up at each click, so SetOnClick can replace it without reconnecting;
      // while it is empty, clicks do nothing.
      if (onClick_) onClick_();
    });
  }
  void SetCaption(const std::string& caption) override { widget_->setText(ToQt(caption)); }
  void SetColors(const TPeerColors& colors) override {
    // The face goes on the Button role, with no fill of the widget's rectangle behind it.
    ApplyColors(*widget_, QPalette::Button, QPalette::ButtonText, colors, false);
  }
  void SetHint(const std::string& hint) override { widget_->setToolTip(ToQt(hint)); }
  void ShowAsDefault(bool isDefault) override { widget_->setDefault(isDefault); }
  void SetOnClick(TPeerEvent onClick) override { onClick_ = std::move(onClick); }

 private:
  TPeerEvent onClick_;
};

}  // namespace

std::unique_ptr<TButtonPeer> NewButton(QWidget& window) {
  return std::make_unique<ButtonPeer>(window);
}

}  // namespace qt
