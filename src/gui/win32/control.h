#pragma once

#include <windows.h>
// windows.h first: the common controls need its types.
#include <commctrl.h>

#include "win32.h"

// What every control's peer does with its window, which it owns, and with
// the font it made for it: places and fonts come in layout units and are
// shown at the window's DPI.
namespace win32 {

template <class Interface>
class ControlPeer : public Interface, public TWin32Peer, public DpiFollower {
 public:
  explicit ControlPeer(HWND hwnd) : hwnd_(hwnd) {
    KeepPeer(hwnd_, this);
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont(DpiOf(hwnd_))), FALSE);
  }
  ~ControlPeer() override {
    KeepPeer(hwnd_, nullptr);
    DestroyWindow(hwnd_);
    if (font_ != nullptr) DeleteObject(font_);
  }
  ControlPeer(const ControlPeer&) = delete;
  ControlPeer& operator=(const ControlPeer&) = delete;

  HWND Handle() const override { return hwnd_; }

  void SetBounds(const TBounds& b) override {
    const UINT dpi = DpiOf(hwnd_);
    SetWindowPos(hwnd_, nullptr, ToPixels(b.Left, dpi), ToPixels(b.Top, dpi),
                 ToPixels(b.Width, dpi), ToPixels(b.Height, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  }
  TBounds Bounds() const override {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
    const UINT dpi = DpiOf(hwnd_);
    return {ToLayout(r.left, dpi), ToLayout(r.top, dpi), ToLayout(r.right - r.left, dpi),
            ToLayout(r.bottom - r.top, dpi)};
  }
  void SetFont(const TPeerFont& font) override {
    fontAsked_ = font;
    ShowFont();
  }

  TBounds LayoutBounds() const override { return Bounds(); }
  void FollowDpi(const TBounds& layout) override {
    ShowFont();
    SetBounds(layout);
  }

 protected:
  HFONT CurrentFont() const { return font_ != nullptr ? font_ : MessageFont(DpiOf(hwnd_)); }

  const HWND hwnd_;

 private:
  // The font at the window's DPI; one the system cannot make leaves the
  // GUI font.
  void ShowFont() {
    const UINT dpi = DpiOf(hwnd_);
    HFONT made = fontAsked_ == TPeerFont{} ? nullptr : NewFont(fontAsked_, dpi);
    // Redrawn where it is on the screen; elsewhere it is drawn once shown.
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(made ? made : MessageFont(dpi)),
                 IsWindowVisible(hwnd_));
    if (font_ != nullptr) DeleteObject(font_);
    font_ = made;
  }

  TPeerFont fontAsked_;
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
