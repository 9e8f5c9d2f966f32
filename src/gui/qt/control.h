/*
 * Adapts Qt widgets to the toolkit's peer interfaces. ControlPeer holds the widget and handles its
 * geometry and font; FocusPeer adds enabling and focus, and reports focus gained through an event
 * filter. Concrete peers derive from one of the two, and the New functions create the widget as a
 * child of the given window.
 */
#pragma once

#include <QEvent>
#include <QObject>

#include <memory>

#include "fonts.h"
#include "native.h"
#include "palette.h"
#include "peers.h"
#include "text.h"

// What every control's peer does with its widget, which it owns.
namespace qt {

template <class Interface, class W>
class ControlPeer : public Interface, public TQtPeer {
 public:
  explicit ControlPeer(W* widget) : widget_(widget) {}
  // The parent window deletes its remaining children too, so a peer must be destroyed before the
  // window that holds its widget.
  ~ControlPeer() override { delete widget_; }
  ControlPeer(const ControlPeer&) = delete;
  ControlPeer& operator=(const ControlPeer&) = delete;

  QWidget* Widget() const override { return widget_; }

  void SetBounds(const TBounds& b) override {
    widget_->setGeometry(b.Left, b.Top, b.Width, b.Height);
  }
  TBounds Bounds() const override {
    const QRect g = widget_->geometry();
    return {g.x(), g.y(), g.width(), g.height()};
  }
  void SetFont(const TPeerFont& font) override { widget_->setFont(ToQFont(font)); }

 protected:
  W* const widget_;
};

// Tells of the widget getting the keyboard focus.
class FocusWatch final : public QObject {
 public:
  TPeerEvent onFocus;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn && onFocus) onFocus();
    // The base returns false, so the watched widget still receives its focus event after the
    // callback has run.
    return QObject::eventFilter(watched, event);
  }
};

template <class Interface, class W>
class FocusPeer : public ControlPeer<Interface, W> {
 public:
  explicit FocusPeer(W* widget) : ControlPeer<Interface, W>(widget) {
    widget->installEventFilter(&watch_);
  }
  // Runs before watch_ is destroyed and before the base class deletes the widget, so both still
  // exist here.
  ~FocusPeer() override { this->widget_->removeEventFilter(&watch_); }
  void SetFocus() override { this->widget_->setFocus(); }
  bool Focused() const override { return this->widget_->hasFocus(); }
  void SetEnabled(bool enabled) override { this->widget_->setEnabled(enabled); }
  void SetOnFocus(TPeerEvent onFocus) override { watch_.onFocus = std::move(onFocus); }

 private:
  FocusWatch watch_;
};

std::unique_ptr<TLabelPeer> NewLabel(QWidget& window);
std::unique_ptr<TEditPeer> NewEdit(QWidget& window);
std::unique_ptr<TButtonPeer> NewButton(QWidget& window);

}  // namespace qt
