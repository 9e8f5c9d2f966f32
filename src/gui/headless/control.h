#pragma once

#include <memory>
#include <vector>

#include "native.h"

// What every headless peer does: keep what it is told, as the system's
// state of the control.
namespace headless {

template <class Interface, class State>
class ControlPeer : public Interface, public State {
 public:
  ~ControlPeer() override {
    if (this->window != nullptr) std::erase(this->window->controls, this);
  }
  void SetBounds(const TBounds& bounds) override { this->bounds = bounds; }
  TBounds Bounds() const override { return this->bounds; }
  void SetFont(const TPeerFont& font) override { this->font = font; }
};

// A control that takes the focus: the system's focus is on it or not.
template <class Interface, class State>
class FocusPeer : public ControlPeer<Interface, State> {
 public:
  ~FocusPeer() override {
    if (FocusedControl() == this) Focus(nullptr);
  }
  void SetFocus() override { Focus(this); }
  bool Focused() const override { return FocusedControl() == this; }
  void SetEnabled(bool enabled) override {
    this->enabled = enabled;
    if (!enabled && Focused()) Focus(nullptr);
  }
  void SetOnFocus(TPeerEvent onFocus) override { this->onFocus = std::move(onFocus); }
};

std::unique_ptr<TLabelPeer> NewLabel(Window& window);
std::unique_ptr<TEditPeer> NewEdit(Window& window);
std::unique_ptr<TButtonPeer> NewButton(Window& window);

// The system's list of windows, and its window shown.
void RegisterWindow(Window& window);
void UnregisterWindow(Window& window);
void WindowShown(Window& window);
void WindowHidden(Window& window);

// The toolkit's setup, for errors raised where the system calls in.
const TToolkitSetup& Setup();

}  // namespace headless
