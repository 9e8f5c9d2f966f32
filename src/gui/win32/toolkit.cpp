// The Win32 toolkit: the common controls, the GUI font, the window class and
// the event loop.
#include "errors.h"
#include "win32.h"

namespace win32 {

namespace {

TToolkitSetup setup;
HFONT messageFont = nullptr;

void Dispatch(MSG& msg) {
  if (PreTranslate(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

class Toolkit final : public TToolkitPeer {
 public:
  explicit Toolkit(const TToolkitSetup& s) {
    setup = s;
    // Without them the controls are the system's unthemed ones, and a
    // button's hint is not shown; the program works all the same.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
      messageFont = CreateFontIndirectW(&metrics.lfMessageFont);
    if (messageFont == nullptr) messageFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (RegisterWindowClass() == 0)
      throw Exception("The system could not register the program's windows");
  }
  ~Toolkit() override {
    UnregisterWindowClass();
    if (messageFont != GetStockObject(DEFAULT_GUI_FONT)) DeleteObject(messageFont);
    messageFont = nullptr;
  }

  std::unique_ptr<TWindowPeer> NewWindow() override { return win32::NewWindow(); }
  void RunLoop() override {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) Dispatch(msg);
  }
  void ProcessMessages() override {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {  // for the loop that runs next
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      Dispatch(msg);
    }
  }
  void Quit() override { PostQuitMessage(0); }
  void ReleaseMouseCapture() override { ReleaseCapture(); }
  std::size_t ShowMessageBox(const TBoxRequest& box) override { return win32::ShowMessageBox(box); }
};

}  // namespace

HINSTANCE Instance() {
  return GetModuleHandleW(nullptr);
}

const TToolkitSetup& Setup() {
  return setup;
}

HFONT MessageFont() {
  return messageFont;
}

}  // namespace win32

std::unique_ptr<TToolkitPeer> NewToolkitPeer(const TToolkitSetup& setup) {
  return std::make_unique<win32::Toolkit>(setup);
}
