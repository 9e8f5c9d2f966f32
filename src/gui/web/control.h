#pragma once

#include <memory>
#include <string>

#include "dom.h"
#include "native.h"

// What every web peer does: it owns one DOM element, made by dom.js, and
// hands the element's events to the portable half. It keeps no state the
// page does not show, but for where the program put it.
namespace web {

// Key: Enter (0) or Tab (1) in the event's detail, with the seam's
// modifiers above them (detail >> 1).
enum class EventKind { Focus = 1, Click = 2, Key = 3, CloseRequest = 4, Activate = 5 };

// A peer that takes the page's events for its element.
class EventTarget {
 public:
  virtual ~EventTarget() = default;
  // True where the event was taken (a key goes no further).
  virtual bool OnEvent(EventKind kind, int detail) = 0;
  int handle = 0;
};

// The element's handle is known to the event dispatch while the peer lives.
void Register(EventTarget& target);
void Unregister(EventTarget& target);

int ToCss(const std::optional<TRgb>& rgb);

// A new control's element on the window; raises where the page cannot make
// that kind.
int NewControlElement(int window, WebControlKind kind);

template <class Interface>
class ControlPeer : public Interface, public EventTarget {
 public:
  explicit ControlPeer(int element) {
    handle = element;
    Register(*this);
  }
  ~ControlPeer() override {
    Unregister(*this);
    web_remove(handle);
  }
  void SetBounds(const TBounds& bounds) override {
    web_set_bounds(handle, bounds.Left, bounds.Top, bounds.Width, bounds.Height);
  }
  TBounds Bounds() const override {
    int b[4] = {};
    web_bounds(handle, b);
    return {b[0], b[1], b[2], b[3]};
  }
  void SetFont(const TPeerFont& font) override {
    web_set_font(handle, font.Family.c_str(), font.Pixels, font.IncludesLeading,
                 font.Script == TFontScript::Cyrillic, font.Pitch == TFontPitch::fpFixed);
  }
  bool OnEvent(EventKind, int) override { return false; }
};

// A control that takes the focus.
template <class Interface>
class FocusPeer : public ControlPeer<Interface> {
 public:
  using ControlPeer<Interface>::ControlPeer;
  void SetFocus() override { web_focus(this->handle); }
  bool Focused() const override { return web_focused(this->handle) != 0; }
  void SetEnabled(bool enabled) override { web_set_enabled(this->handle, enabled); }
  void SetOnFocus(TPeerEvent onFocus) override { onFocus_ = std::move(onFocus); }
  bool OnEvent(EventKind kind, int) override {
    if (kind == EventKind::Focus && onFocus_) onFocus_();
    return false;
  }

 private:
  TPeerEvent onFocus_;
};

std::unique_ptr<TLabelPeer> NewLabel(int window);
std::unique_ptr<TEditPeer> NewEdit(int window);
std::unique_ptr<TButtonPeer> NewButton(int window);

// The toolkit's setup, for errors raised where the page calls in.
const TToolkitSetup& Setup();

}  // namespace web
