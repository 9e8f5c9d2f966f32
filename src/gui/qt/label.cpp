// A label: a QLabel of plain text, at the top of its rectangle.
#include "accessible.h"
#include "control.h"

namespace qt {
namespace {

class LabelPeer final : public ControlPeer<TLabelPeer, Label> {
 public:
  explicit LabelPeer(QWidget& window) : ControlPeer(new Label(&window)) {
    // Qt's default guesses whether a text is rich; with this, a caption such as <b>x</b> shows its
    // tags as typed.
    widget_->setTextFormat(Qt::PlainText);
    widget_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  void SetCaption(const std::string& caption) override {
    widget_->setText(ToQt(caption));
    // Comes after setText so that the new caption is the one read out.
    widget_->Announce();
  }
  void SetAlignment(TAlignment alignment) override {
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (alignment == TAlignment::taCenter) horizontal = Qt::AlignHCenter;
    if (alignment == TAlignment::taRightJustify) horizontal = Qt::AlignRight;
    // setAlignment replaces both directions at once, so the top alignment has to be given again.
    widget_->setAlignment(horizontal | Qt::AlignTop);
  }
  void SetWordWrap(bool wordWrap) override { widget_->setWordWrap(wordWrap); }
  void SetColors(const TPeerColors& colors) override {
    ApplyColors(*widget_, QPalette::Window, QPalette::WindowText, colors, true);
  }
  void SetFocusControl(TFocusPeer* control) override {
    // Null clears the buddy. The cast goes across from the focus interface to the Qt one, and
    // throws std::bad_cast for a peer that is not a TQtPeer.
    widget_->setBuddy(control != nullptr ? dynamic_cast<TQtPeer&>(*control).Widget() : nullptr);
  }
  void SetAnnounceChanges(bool announce) override { widget_->SetAnnounceChanges(announce); }
  // Sizes to the present text, font and wrapping, so those are set first.
  void FitToCaption() override { widget_->adjustSize(); }
};

}  // namespace

std::unique_ptr<TLabelPeer> NewLabel(QWidget& window) {
  return std::make_unique<LabelPeer>(window);
}

}  // namespace qt
