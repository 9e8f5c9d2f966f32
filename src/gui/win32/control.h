#pragma once

#include <windows.h>
// windows.h first: the common controls need its types.
#include <commctrl.h>

#include "win32.h"

// What every control's peer does with its window, which it owns, and with
// the font it made for it.
namespace win32 {

template <class Interface>
class ControlPeer : public Interface, public TWin32Peer {
 public:
  explicit ControlPeer(HWND hwnd) : hwnd_(hwnd) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(static_cast<TWin32Peer*>(this)));
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);
  }
  ~ControlPeer() override {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    if (font_ != nullptr) DeleteObject(font_);
  }
  ControlPeer(const ControlPeer&) = delete;
  ControlPeer& operator=(const ControlPeer&) = delete;

  HWND Handle() const override { return hwnd_; }

  void SetBounds(const TBounds& b) override {
    SetWindowPos(hwnd_, nullptr, b.Left, b.Top, b.Width, b.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  }
  TBounds Bounds() const override {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
  }
  // A font the system cannot make leaves the one the control has.
  void SetFont(const TPeerFont& font) override {
    HFONT made = font == TPeerFont{} ? nullptr : NewFont(font);
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(made ? made : MessageFont()), TRUE);
    if (font_ != nullptr) DeleteObject(font_);
    font_ = made;
  }

 protected:
  HFONT CurrentFont() const { return font_ != nullptr ? font_ : MessageFont(); }

  const HWND hwnd_;

 private:
  HFONT font_ = nullptr;
};

// A control that takes the focus. Its window tells it when it got it: the
// control's notification to its parent (EN_SETFOCUS, BN_SETFOCUS), whoever
// gave it the focus.
template <class Interface>
class FocusPeer : public ControlPeer<Interface>, public FocusNotified {
 public:
  using ControlPeer<Interface>::ControlPeer;

  void SetFocus() override { ::SetFocus(this->hwnd_); }
  bool Focused() const override { return GetFocus() == this->hwnd_; }
  void SetEnabled(bool enabled) override { EnableWindow(this->hwnd_, enabled); }
  void SetOnFocus(TPeerEvent onFocus) override { onFocus_ = std::move(onFocus); }
  void GotFocus() override {
    if (onFocus_) onFocus_();
  }

 private:
  TPeerEvent onFocus_;
};

}  // namespace win32
