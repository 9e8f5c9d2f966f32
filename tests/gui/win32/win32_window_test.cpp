// What only the Win32 backend has, on the program's window: how the result
// line is painted when its caption changes, the window at another DPI
// (WM_DPICHANGED, as the system sends it when the window moves to a screen
// of another DPI), and the system's box holding a text with a NUL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// The program's headers before the system's: <windows.h> renames AddForm.
#include "driver.h"
#include "gui.h"
#include "main_window.h"
#include "unit1.h"
//
#include <windows.h>

#include "native.h"
#include "utf16.h"

namespace {

constexpr COLORREF kWindowColour = RGB(181, 249, 243);

using test_window::halts;
const auto* const environment = testing::AddGlobalTestEnvironment(new test_window::MainWindow);

// What a window shows on the screen now, pixel by pixel, row by row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;

  COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
  bool operator==(const Picture&) const = default;
};

Picture Shown(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  Picture picture{r.right, r.bottom, {}};
  HDC dc = GetDC(hwnd);
  HDC memory = CreateCompatibleDC(dc);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), r.right, -r.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
  GdiFlush();
  const auto* bgrx = static_cast<const DWORD*>(bits);
  for (int i = 0; i < r.right * r.bottom; ++i) {
    const DWORD p = bgrx[i];
    picture.pixels.push_back(RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF));
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(hwnd, dc);
  return picture;
}

// The columns that hold anything but the window's colour: [first, last],
// or {-1, -1}.
std::pair<int, int> InkColumns(const Picture& picture) {
  int first = -1, last = -1;
  for (int x = 0; x < picture.width; ++x)
    for (int y = 0; y < picture.height; ++y)
      if (picture.At(x, y) != kWindowColour) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

int CountOf(const Picture& picture, COLORREF colour) {
  int n = 0;
  for (COLORREF p : picture.pixels) n += p == colour;
  return n;
}

// Until nothing is left to paint.
void Settle() {
  UpdateWindow(NativeHandle(Form1->Peer()));
  driver::ProcessEvents();
}

// The result line gets a new caption. What the screen shows between the
// caption set and the next WM_PAINT of the label is its old picture or its
// new one, never a third: the system's STATIC would draw the new text at
// once, left-aligned, wrapped and on its own face, before the label draws
// it centred on the window's colour.
TEST(ResultLine, ANewCaptionIsPaintedOnlyAsTheFinalPicture) {
  HWND label = NativeHandle(Form1->Label4->Peer());
  const std::vector<std::string> captions = {
      "   День рождения   15   Месяц    6   Ваш возраст   30",
      // Wider than the label: one line, clipped at both sides, where the
      // system's drawing would wrap it at its blanks.
      "   День рождения   1,23456789012346E15   Месяц    -1,23456789012346E15   Ваш возраст   "
      "1,5E-7",
      std::string(120, 'W'),
      "   День рождения   1,5   Месяц    2,5   Ваш возраст   3",
  };
  for (const std::string& caption : captions) {
    SCOPED_TRACE(caption);
    Settle();
    const Picture before = Shown(label);
    Form1->Label4->SetCaption(caption);
    const Picture between = Shown(label);  // no message handled yet
    Settle();
    const Picture after = Shown(label);
    EXPECT_TRUE(between == before || between == after)
        << "the label was painted with its new caption before its own painting";
    EXPECT_NE(after, before) << "the new caption was never painted";
    // The final picture: ink on the window's colour, centred.
    EXPECT_GT(CountOf(after, kWindowColour) * 2, static_cast<int>(after.pixels.size()))
        << "the label's face is not the window's colour";
    const auto [first, last] = InkColumns(after);
    ASSERT_GE(first, 0);
    const int left = first, right = after.width - 1 - last;
    EXPECT_LE(std::abs(left - right), 4)
        << "not centred: " << left << " px left, " << right << " px right";
  }
  Form1->Label4->SetCaption("");
  Settle();
}

// What a screen reader hears of: the live region notices of the result
// line, with the text it holds as each comes, up to the test's own end
// marker (a notice of an object id of the application's).
constexpr LONG kEndMarker = 1;
struct Notices {
  HWND label = nullptr;
  std::vector<std::string> texts;
  bool ended = false;
};
Notices notices;
void CALLBACK OnNotice(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
  if (hwnd != notices.label || child != CHILDID_SELF || notices.ended) return;
  if (object == OBJID_CLIENT) notices.texts.push_back(win32::TextOf(hwnd));
  if (object == kEndMarker) notices.ended = true;
}

// Each result the program shows is told to screen readers, the same one
// again too; a line emptied is not.
TEST(ResultLine, EachResultIsAnnouncedAsALiveRegion) {
  notices = {NativeHandle(Form1->Label4->Peer()), {}, false};
  HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                      OnNotice, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  Form1->Edit1->SetText("-9");
  Form1->Edit2->SetText("39");
  Form1->Edit3->SetText("21");
  driver::PressKey(*Form1->Edit1, driver::Key::Return);
  driver::PressKey(*Form1->Edit1, driver::Key::Return);
  Form1->Label4->SetCaption("");
  NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, notices.label, kEndMarker, CHILDID_SELF);
  for (int i = 0; i < 2000 && !notices.ended; ++i) {
    driver::ProcessEvents();
    if (!notices.ended) Sleep(5);
  }
  UnhookWinEvent(hook);
  ASSERT_TRUE(notices.ended);
  const std::string result = "   День рождения   15   Месяц    6   Ваш возраст   30";
  EXPECT_EQ(notices.texts, std::vector<std::string>({result, result}));
  for (TEdit* edit : {Form1->Edit1, Form1->Edit2, Form1->Edit3}) edit->SetText("");
}

// Where the system draws a label after all (a STATIC paints itself on
// some messages), it asks the window for the colours: the window's own,
// behind transparent text.
TEST(ResultLine, TheWindowAnswersTheLabelsColourQuestion) {
  for (TLabel* label : {Form1->Label1, Form1->Label4}) {
    HWND hwnd = NativeHandle(label->Peer());
    HDC dc = GetDC(hwnd);
    SetBkMode(dc, OPAQUE);
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(NativeHandle(Form1->Peer()), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(hwnd)));
    const int mode = GetBkMode(dc);
    ReleaseDC(hwnd, dc);
    ASSERT_NE(brush, nullptr);
    LOGBRUSH colour{};
    ASSERT_NE(GetObjectW(brush, sizeof colour, &colour), 0);
    EXPECT_EQ(colour.lbColor, kWindowColour);
    EXPECT_EQ(mode, TRANSPARENT);
  }
}

// WCAG 2 relative luminance of a colour, and the contrast of two, 1 to 21.
double Luminance(COLORREF c) {
  const auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) +
         0.0722 * channel(GetBValue(c));
}

double Contrast(COLORREF a, COLORREF b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The rows of a control that its window's client area shows: the result
// line's rectangle runs past the client area's bottom edge.
int VisibleRows(HWND control) {
  RECT r{}, client{};
  GetWindowRect(control, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  GetClientRect(GetParent(control), &client);
  return std::clamp(static_cast<int>(client.bottom - r.top), 0, static_cast<int>(r.bottom - r.top));
}

// The instructions and the result line as the screen shows them: their ink
// reads on the window's colour at 7:1 or better, taking the strokes' cores
// (the 90th percentile of the pixels that differ from the window's colour),
// not their anti-aliased fringes. Ink in the window's colour or near it, as
// white would be, fails.
TEST(Labels, TheirInkReadsOnTheWindowsColour) {
  Form1->Label4->SetCaption("   День рождения   15   Месяц    6   Ваш возраст   30");
  Settle();
  for (TLabel* label : {Form1->Label1, Form1->Label2, Form1->Label3, Form1->Label4}) {
    SCOPED_TRACE(label->Name());
    HWND hwnd = NativeHandle(label->Peer());
    const Picture shown = Shown(hwnd);
    const int rows = VisibleRows(hwnd);
    std::vector<double> ink;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < shown.width; ++x) {
        const COLORREF p = shown.At(x, y);
        const int distance = std::abs(GetRValue(p) - GetRValue(kWindowColour)) +
                             std::abs(GetGValue(p) - GetGValue(kWindowColour)) +
                             std::abs(GetBValue(p) - GetBValue(kWindowColour));
        if (distance > 24) ink.push_back(Contrast(p, kWindowColour));
      }
    ASSERT_GE(ink.size(), 200u) << "hardly any text shown";
    std::sort(ink.begin(), ink.end());
    EXPECT_GE(ink[ink.size() * 9 / 10], 7.0) << ink.size() << " ink pixels";
  }
  Form1->Label4->SetCaption("");
  Settle();
}

// --- another DPI -----------------------------------------------------------

template <class Function>
Function User32(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

std::vector<std::pair<std::string, TControl*>> Controls() {
  return {{"Label1", Form1->Label1},   {"Label2", Form1->Label2}, {"Label3", Form1->Label3},
          {"Edit1", Form1->Edit1},     {"Edit2", Form1->Edit2},   {"Edit3", Form1->Edit3},
          {"Button1", Form1->Button1}, {"Label4", Form1->Label4}};
}

RECT InClient(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEXTMETRICW MetricsOf(HWND control, HFONT font) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return metrics;
}

HFONT FontOf(HWND control) {
  return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
}

// The size of an icon's image.
SIZE IconSize(HICON icon) {
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return {0, 0};
  BITMAP bitmap{};
  GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  const LONG height = info.hbmColor != nullptr ? bitmap.bmHeight : bitmap.bmHeight / 2;
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return {bitmap.bmWidth, height};
}

// Tells the window its DPI changed, with the frame the system would suggest
// for a client area of the layout's size at that DPI, where the window is.
RECT ChangeDpi(UINT dpi) {
  HWND window = NativeHandle(Form1->Peer());
  using Adjust = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  const auto adjust = User32<Adjust>("AdjustWindowRectExForDpi");
  RECT frame = {0, 0, MulDiv(498, static_cast<int>(dpi), 96),
                MulDiv(520, static_cast<int>(dpi), 96)};
  const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
  if (adjust != nullptr)
    adjust(&frame, style, FALSE, exStyle, dpi);
  else
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  RECT now{};
  GetWindowRect(window, &now);
  OffsetRect(&frame, now.left - frame.left, now.top - frame.top);
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&frame));
  Settle();
  return frame;
}

class AtDpi : public testing::TestWithParam<UINT> {
 protected:
  void TearDown() override { ChangeDpi(96); }
};

TEST_P(AtDpi, TheLayoutItsFontsAndIconsAreScaled) {
  const UINT dpi = GetParam();
  const double scale = dpi / 96.0;
  std::vector<std::pair<std::string, TBounds>> layout;
  for (const auto& [name, control] : Controls())
    layout.emplace_back(
        name, TBounds{control->Left(), control->Top(), control->Width(), control->Height()});
  const RECT suggested = ChangeDpi(dpi);
  HWND window = NativeHandle(Form1->Peer());

  // The frame where the system suggested (the client area in it is the
  // system's to work out: Wine draws every frame at the system's DPI), as
  // large as a window may be on this screen.
  RECT frame{};
  GetWindowRect(window, &frame);
  EXPECT_EQ(frame.left, suggested.left);
  EXPECT_EQ(frame.top, suggested.top);
  EXPECT_EQ(frame.right - frame.left,
            std::min<LONG>(suggested.right - suggested.left, GetSystemMetrics(SM_CXMAXTRACK)));
  EXPECT_EQ(frame.bottom - frame.top,
            std::min<LONG>(suggested.bottom - suggested.top, GetSystemMetrics(SM_CYMAXTRACK)));

  const auto controls = Controls();
  for (size_t i = 0; i < controls.size(); ++i) {
    const auto& [name, control] = controls[i];
    const TBounds& designed = layout[i].second;
    SCOPED_TRACE(name);
    HWND hwnd = NativeHandle(control->Peer());
    const RECT r = InClient(hwnd);
    EXPECT_NEAR(r.left, designed.Left * scale, 1);
    EXPECT_NEAR(r.top, designed.Top * scale, 1);
    EXPECT_NEAR(r.right - r.left, designed.Width * scale, 1);
    EXPECT_NEAR(r.bottom - r.top, designed.Height * scale, 1);
    EXPECT_EQ((TBounds{control->Left(), control->Top(), control->Width(), control->Height()}),
              designed)
        << "read back in layout units";
    const TEXTMETRICW metrics = MetricsOf(hwnd, FontOf(hwnd));
    RECT inside{};
    GetClientRect(hwnd, &inside);
    if (name.starts_with("Label")) {
      // The labels' Times New Roman, 19 px characters at 96 DPI.
      EXPECT_NEAR(metrics.tmHeight - metrics.tmInternalLeading, 19 * scale, 1);
      // The instruction's lines, wrapped at the label's width, fit its height.
      const std::wstring text = Widen(static_cast<TLabel*>(control)->Caption());
      HDC dc = GetDC(hwnd);
      HGDIOBJ old = SelectObject(dc, FontOf(hwnd));
      RECT needed = {0, 0, inside.right, 0};
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
                DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_CENTER);
      SelectObject(dc, old);
      ReleaseDC(hwnd, dc);
      EXPECT_LE(needed.bottom, inside.bottom) << "the text is cut off at the bottom";
      EXPECT_LE(needed.right, inside.right);
    } else {
      // The system's GUI font at this DPI; a line of it fits the box.
      using ForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
      if (const auto forDpi = User32<ForDpi>("SystemParametersInfoForDpi")) {
        NONCLIENTMETRICSW system{};
        system.cbSize = sizeof system;
        ASSERT_TRUE(forDpi(SPI_GETNONCLIENTMETRICS, sizeof system, &system, 0, dpi));
        LOGFONTW shown{};
        GetObjectW(FontOf(hwnd), sizeof shown, &shown);
        EXPECT_EQ(shown.lfHeight, system.lfMessageFont.lfHeight);
      }
      SIZE extent{};
      HDC dc = GetDC(hwnd);
      HGDIOBJ old = SelectObject(dc, FontOf(hwnd));
      GetTextExtentPoint32W(dc, L"Qgjpy Дуру", 10, &extent);
      SelectObject(dc, old);
      ReleaseDC(hwnd, dc);
      EXPECT_LE(extent.cy, inside.bottom) << "a line of text is higher than the box";
    }
  }

  using MetricForDpi = int(WINAPI*)(int, UINT);
  if (const auto metric = User32<MetricForDpi>("GetSystemMetricsForDpi")) {
    const SIZE big =
        IconSize(reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0)));
    const SIZE small =
        IconSize(reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0)));
    EXPECT_EQ(big.cx, metric(SM_CXICON, dpi));
    EXPECT_EQ(big.cy, metric(SM_CYICON, dpi));
    EXPECT_EQ(small.cx, metric(SM_CXSMICON, dpi));
    EXPECT_EQ(small.cy, metric(SM_CYSMICON, dpi));
  }
}

INSTANTIATE_TEST_SUITE_P(Win32, AtDpi, testing::Values(96u, 144u, 192u),
                         [](const testing::TestParamInfo<UINT>& row) {
                           return "At" + std::to_string(row.param) + "Dpi";
                         });

// The system's box takes its text up to a NUL: the NUL is held as its
// picture, and the rest of the text is kept.
TEST(SystemBox, ANulIsHeldAsItsPictureAndTheRestKept) {
  driver::ShownBox seen;
  driver::OnNextMessageBox(driver::Answer::OkButton, &seen);
  Application->ShowMessageBox(std::string("12\0ab", 5), "box", TMessageBoxStyle::OkCancel);
  EXPECT_EQ(seen.text, "12␀ab");
}

}  // namespace
