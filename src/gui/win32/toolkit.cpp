// The Win32 toolkit: the common controls, the GUI font, the window class and
// the event loop.
#include <utility>
#include <vector>

#include "errors.h"
#include "win32.h"

namespace win32 {

namespace {

TToolkitSetup setup;
// The GUI font at each DPI a window of the program has had.
std::vector<std::pair<UINT, HFONT>> messageFonts;
bool commonControls = false;

HFONT StockFont() {
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void Dispatch(MSG& msg) {
  if (PreTranslate(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

class Toolkit final : public TToolkitPeer {
 public:
  explicit Toolkit(const TToolkitSetup& s) {
    setup = s;
    // Should the system refuse them, the program goes on: its controls are
    // the system's unthemed ones and a button's hint is not shown (no
    // tooltip is made), nothing else is lost.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    commonControls = InitCommonControlsEx(&controls) != FALSE;
    if (RegisterWindowClass() == 0)
      throw Exception("The system could not register the program's windows");
  }
  ~Toolkit() override {
    UnregisterWindowClass();
    for (const auto& [dpi, font] : messageFonts)
      if (font != StockFont()) DeleteObject(font);
    messageFonts.clear();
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

HFONT MessageFont(UINT dpi) {
  for (const auto& [made, font] : messageFonts)
    if (made == dpi) return font;
  HFONT font = nullptr;
  NONCLIENTMETRICSW metrics{};
  if (NonClientMetricsForDpi(metrics, dpi)) font = CreateFontIndirectW(&metrics.lfMessageFont);
  // The stock font is the system's at its own DPI: still a font to show
  // the text in.
  if (font == nullptr) font = StockFont();
  messageFonts.emplace_back(dpi, font);
  return font;
}

bool CommonControls() {
  return commonControls;
}

}  // namespace win32

std::unique_ptr<TToolkitPeer> NewToolkitPeer(const TToolkitSetup& setup) {
  return std::make_unique<win32::Toolkit>(setup);
}
