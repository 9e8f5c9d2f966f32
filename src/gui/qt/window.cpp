// A top-level window: a QWidget that sees every key of its controls first,
// so that Enter reaches the window before a control can act on it.
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

#include "control.h"
#include "qt_toolkit.h"

namespace qt {
namespace {

bool IsEnterKey(const QKeyEvent& event) {
  return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// The keypad's flag is where the key is, not a modifier.
unsigned ModifiersOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers held = event.modifiers();
  unsigned modifiers = 0;
  if (held & Qt::ShiftModifier) modifiers |= pmShift;
  if (held & Qt::ControlModifier) modifiers |= pmCtrl;
  if (held & Qt::AltModifier) modifiers |= pmAlt;
  if (held & Qt::MetaModifier) modifiers |= pmMeta;
  return modifiers;
}

class FormWidget final : public QWidget {
 public:
  FormWidget() { installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Each key once: where it was sent, the control with the focus or the
    // window with none; a key a control passes on reaches the window again.
    if (event->type() == QEvent::KeyPress &&
        (watched != this || !isAncestorOf(QApplication::focusWidget())) &&
        HandleKey(*static_cast<QKeyEvent*>(event)))
      return true;
    return QWidget::eventFilter(watched, event);
  }

  TPeerKeyEvent onKey;
  TPeerEvent onCloseRequest;
  TPeerEvent onActivate;

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::WindowActivate && onActivate) onActivate();
    return QWidget::event(event);
  }
  // The window stays until the program closes it.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (onCloseRequest) onCloseRequest();
  }

 private:
  // Enter goes to the window first; Tab is Qt's own focus chain's.
  bool HandleKey(QKeyEvent& event) {
    if (!IsEnterKey(event) || !onKey || !onKey({TPeerKey::Enter, ModifiersOf(event)})) return false;
    event.accept();
    return true;
  }
};

class WindowPeer final : public ControlPeer<TWindowPeer, FormWidget> {
 public:
  WindowPeer() : ControlPeer(new FormWidget) {}

  template <class Peer>
  std::unique_ptr<Peer> Watched(std::unique_ptr<Peer> peer) {
    dynamic_cast<TQtPeer&>(*peer).Widget()->installEventFilter(widget_);
    return peer;
  }
  std::unique_ptr<TLabelPeer> NewLabel() override { return Watched(qt::NewLabel(*widget_)); }
  std::unique_ptr<TEditPeer> NewEdit() override { return Watched(qt::NewEdit(*widget_)); }
  std::unique_ptr<TButtonPeer> NewButton() override { return Watched(qt::NewButton(*widget_)); }

  // The frame's place and the client area's size.
  void SetBounds(const TBounds& b) override {
    widget_->move(b.Left, b.Top);
    widget_->resize(b.Width, b.Height);
  }
  TBounds Bounds() const override {
    return {widget_->x(), widget_->y(), widget_->width(), widget_->height()};
  }

  void SetCaption(const std::string& caption) override { widget_->setWindowTitle(ToQt(caption)); }
  void SetColors(const TPeerColors& colors) override {
    ApplyColors(*widget_, QPalette::Window, QPalette::WindowText, colors, true);
  }
  void SetFrame(const TPeerFrame& frame) override {
    const bool allButtons = frame.SystemMenu && frame.Minimize && frame.Maximize;
    if (!allButtons) {
      Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (frame.SystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (frame.Minimize) flags |= Qt::WindowMinimizeButtonHint;
      if (frame.Maximize) flags |= Qt::WindowMaximizeButtonHint;
      widget_->setWindowFlags(flags);
    }
    if (!frame.Sizeable) widget_->setFixedSize(widget_->size());
  }

  void SetWindowState(TWindowState state) override {
    if (state == TWindowState::wsMaximized)
      widget_->setWindowState(Qt::WindowMaximized);
    else if (state == TWindowState::wsMinimized)
      widget_->setWindowState(Qt::WindowMinimized);
    else
      widget_->setWindowState(Qt::WindowNoState);
  }
  TWindowState WindowState() const override {
    const Qt::WindowStates state = widget_->windowState();
    if (state & Qt::WindowMinimized) return TWindowState::wsMinimized;
    if (state & Qt::WindowMaximized) return TWindowState::wsMaximized;
    return TWindowState::wsNormal;
  }

  void Show() override {
    widget_->show();
    widget_->activateWindow();
  }
  void Hide() override { widget_->hide(); }

  void SetTabOrder(std::span<TFocusPeer* const> controls) override {
    for (size_t i = 1; i < controls.size(); ++i)
      QWidget::setTabOrder(dynamic_cast<TQtPeer&>(*controls[i - 1]).Widget(),
                           dynamic_cast<TQtPeer&>(*controls[i]).Widget());
  }
  void SetOnKey(TPeerKeyEvent onKey) override { widget_->onKey = std::move(onKey); }
  void SetOnCloseRequest(TPeerEvent onCloseRequest) override {
    widget_->onCloseRequest = std::move(onCloseRequest);
  }
  void SetOnActivate(TPeerEvent onActivate) override {
    widget_->onActivate = std::move(onActivate);
  }
};

}  // namespace

std::unique_ptr<TWindowPeer> NewWindow() {
  return std::make_unique<WindowPeer>();
}

}  // namespace qt
