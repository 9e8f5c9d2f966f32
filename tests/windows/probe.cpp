// Looks at the windows of other programs and acts on them, for the end-to-end
// tests under Wine. It reports what the system holds (classes, texts,
// geometry, styles, focus) and posts window messages; typing and clicking
// with the real keyboard and mouse are left to the tests (xdotool).
//
//   probe OUT.json list [--all]   top-level windows of other processes
//                                 (visible ones only, unless --all),
//                                 each with its child controls
//   probe OUT.json focused HWND   the control with the keyboard focus
//                                 in the thread of window HWND, and the
//                                 window that has the thread's caret
//   probe OUT.json click HWND     posts BM_CLICK to a button
//   probe OUT.json close HWND     posts WM_CLOSE to a window
//   probe OUT.json settext HWND TEXT
//                                 sets a control's text (WM_SETTEXT); \uXXXX
//                                 in TEXT stands for that UTF-16 unit, so
//                                 that tabs and control characters travel
//   probe OUT.json settext-file HWND FILE
//                                 the same with the text of a UTF-8 file, for
//                                 texts longer than a command line
//
// Actions are posted, not sent, so that they return at once even when the
// window's thread then runs a modal loop (an error box). The report is UTF-8
// JSON, written to OUT.json: standard output under Wine may be a pipe that
// Wine's own processes keep open. HWND is decimal or 0x hexadecimal. Exit
// codes: 0 done, 1 bad usage, 2 no such window, 3 the report cannot be written.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "utf16.h"

namespace {

// A JSON string literal of UTF-16 text.
std::string Quoted(const std::wstring& text) {
  std::string out = "\"";
  for (char c : Narrow(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string RectJson(const RECT& r) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "[%ld, %ld, %ld, %ld]", r.left, r.top, r.right - r.left,
                r.bottom - r.top);
  return buffer;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, static_cast<int>(std::size(name)));
  return name;
}

// The window's text through WM_GETTEXT, which reaches controls of other
// processes (GetWindowText does not); a hung window gives an empty text.
std::wstring TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
    return {};
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, 2000, &copied))
    return {};
  text.resize(copied);
  return text;
}

struct Flag {
  DWORD mask;
  DWORD value;
  const char* name;
};

// The style bits a test asks about, by class; the window styles for all.
std::string FlagsJson(HWND window) {
  static const Flag kWindow[] = {
      {WS_VISIBLE, WS_VISIBLE, "WS_VISIBLE"},
      {WS_DISABLED, WS_DISABLED, "WS_DISABLED"},
  };
  // The same bits mean the minimise and maximise boxes of a top-level window
  // and the Tab stop and group of a control.
  static const Flag kTopLevel[] = {
      {WS_CAPTION, WS_CAPTION, "WS_CAPTION"},
      {WS_SYSMENU, WS_SYSMENU, "WS_SYSMENU"},
      {WS_THICKFRAME, WS_THICKFRAME, "WS_THICKFRAME"},
      {WS_MINIMIZEBOX, WS_MINIMIZEBOX, "WS_MINIMIZEBOX"},
      {WS_MAXIMIZEBOX, WS_MAXIMIZEBOX, "WS_MAXIMIZEBOX"},
      {WS_MINIMIZE, WS_MINIMIZE, "WS_MINIMIZE"},
      {WS_MAXIMIZE, WS_MAXIMIZE, "WS_MAXIMIZE"},
      {WS_POPUP, WS_POPUP, "WS_POPUP"},
  };
  static const Flag kChild[] = {
      {WS_TABSTOP, WS_TABSTOP, "WS_TABSTOP"},
      {WS_GROUP, WS_GROUP, "WS_GROUP"},
  };
  static const Flag kButton[] = {
      {BS_TYPEMASK, BS_PUSHBUTTON, "BS_PUSHBUTTON"},
      {BS_TYPEMASK, BS_DEFPUSHBUTTON, "BS_DEFPUSHBUTTON"},
      {BS_TYPEMASK, BS_OWNERDRAW, "BS_OWNERDRAW"},
  };
  static const Flag kStatic[] = {
      {SS_TYPEMASK, SS_LEFT, "SS_LEFT"},           {SS_TYPEMASK, SS_CENTER, "SS_CENTER"},
      {SS_TYPEMASK, SS_RIGHT, "SS_RIGHT"},         {SS_TYPEMASK, SS_ICON, "SS_ICON"},
      {SS_TYPEMASK, SS_OWNERDRAW, "SS_OWNERDRAW"}, {SS_NOPREFIX, SS_NOPREFIX, "SS_NOPREFIX"},
  };
  static const Flag kEdit[] = {
      {ES_MULTILINE, ES_MULTILINE, "ES_MULTILINE"},
      {ES_AUTOHSCROLL, ES_AUTOHSCROLL, "ES_AUTOHSCROLL"},
      {ES_READONLY, ES_READONLY, "ES_READONLY"},
      {ES_PASSWORD, ES_PASSWORD, "ES_PASSWORD"},
  };
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  std::string out = "[";
  auto add = [&](const Flag* begin, const Flag* end) {
    for (const Flag* f = begin; f != end; ++f) {
      if ((style & f->mask) != f->value) continue;
      if (out.size() > 1) out += ", ";
      out += '"';
      out += f->name;
      out += '"';
    }
  };
  add(std::begin(kWindow), std::end(kWindow));
  if (style & WS_CHILD)
    add(std::begin(kChild), std::end(kChild));
  else
    add(std::begin(kTopLevel), std::end(kTopLevel));
  const std::wstring windowClass = ClassOf(window);
  if (_wcsicmp(windowClass.c_str(), L"Button") == 0) add(std::begin(kButton), std::end(kButton));
  if (_wcsicmp(windowClass.c_str(), L"Static") == 0) add(std::begin(kStatic), std::end(kStatic));
  if (_wcsicmp(windowClass.c_str(), L"Edit") == 0) add(std::begin(kEdit), std::end(kEdit));
  return out + "]";
}

// What every report says of a window: handle, class, text, styles.
std::string CommonJson(HWND window) {
  char head[160];
  std::snprintf(head, sizeof head, "\"hwnd\": %llu, \"style\": %lu, \"exstyle\": %lu, ",
                static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)),
                static_cast<unsigned long>(GetWindowLongPtrW(window, GWL_STYLE)),
                static_cast<unsigned long>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
  return head + std::string("\"class\": ") + Quoted(ClassOf(window)) +
         ", \"text\": " + Quoted(TextOf(window)) + ", \"flags\": " + FlagsJson(window) +
         ", \"visible\": " + (IsWindowVisible(window) ? "true" : "false") +
         ", \"enabled\": " + (IsWindowEnabled(window) ? "true" : "false");
}

// A control: its id, its parent, its rectangle on the screen and in the
// client area of its top-level window.
std::string ControlJson(HWND control, HWND topLevel) {
  RECT screen{};
  GetWindowRect(control, &screen);
  RECT inClient = screen;
  MapWindowPoints(HWND_DESKTOP, topLevel, reinterpret_cast<POINT*>(&inClient), 2);
  char ids[96];
  std::snprintf(ids, sizeof ids, "\"id\": %d, \"parent\": %llu, ", GetDlgCtrlID(control),
                static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(GetParent(control))));
  return "{" + CommonJson(control) + ", " + ids + "\"rect\": " + RectJson(screen) +
         ", \"in_client\": " + RectJson(inClient) + "}";
}

std::string TopLevelJson(HWND window) {
  RECT frame{};
  GetWindowRect(window, &frame);
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  OffsetRect(&client, origin.x, origin.y);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  std::vector<HWND> children;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  std::string out = "{" + CommonJson(window) + ", \"pid\": " + std::to_string(pid) +
                    ", \"rect\": " + RectJson(frame) + ", \"client\": " + RectJson(client) +
                    ", \"children\": [";
  for (size_t i = 0; i < children.size(); ++i) {
    out += i ? ",\n    " : "\n    ";
    out += ControlJson(children[i], window);
  }
  return out + "]}";
}

std::string List(bool all) {
  struct Found {
    bool all;
    std::vector<HWND> windows;
  } found{all, {}};
  EnumWindows(
      [](HWND window, LPARAM param) {
        auto* f = reinterpret_cast<Found*>(param);
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (pid != GetCurrentProcessId() && (f->all || IsWindowVisible(window)))
          f->windows.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  std::string out = "{\"windows\": [";
  for (size_t i = 0; i < found.windows.size(); ++i) {
    out += i ? ",\n  " : "\n  ";
    out += TopLevelJson(found.windows[i]);
  }
  return out + "]}\n";
}

std::string Focused(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  if (!GetGUIThreadInfo(thread, &info)) return "{\"focused\": null, \"caret\": null}\n";
  const std::string caret =
      info.hwndCaret == nullptr
          ? "null"
          : std::to_string(static_cast<unsigned long long>(
                reinterpret_cast<UINT_PTR>(info.hwndCaret)));
  if (info.hwndFocus == nullptr) return "{\"focused\": null, \"caret\": " + caret + "}\n";
  HWND topLevel = GetAncestor(info.hwndFocus, GA_ROOT);
  return "{\"focused\": " + ControlJson(info.hwndFocus, topLevel) + ", \"caret\": " + caret +
         "}\n";
}

bool ParseWindow(const wchar_t* text, HWND* window) {
  wchar_t* end = nullptr;
  const unsigned long long value = std::wcstoull(text, &end, 0);
  if (end == text || *end != L'\0') return false;
  *window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(value));
  return IsWindow(*window);
}

// TEXT with each \uXXXX made the UTF-16 unit it names.
std::wstring Unescaped(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\\' && i + 5 < text.size() && text[i + 1] == L'u') {
      const std::wstring digits = text.substr(i + 2, 4);
      wchar_t* end = nullptr;
      const unsigned long unit = std::wcstoul(digits.c_str(), &end, 16);
      if (digits.size() == 4 && end == digits.c_str() + 4) {
        out += static_cast<wchar_t>(unit);
        i += 5;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

int Usage() {
  std::fputs(
      "usage: probe OUT.json list [--all] | focused HWND | click HWND | close HWND |"
      " settext HWND TEXT | settext-file HWND FILE\n",
      stderr);
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return Usage();
  const std::wstring command = argv[2];
  std::string report;
  if (command == L"list") {
    if (argc > 4 || (argc == 4 && std::wcscmp(argv[3], L"--all") != 0)) return Usage();
    report = List(argc == 4);
  } else if (command == L"focused" || command == L"click" || command == L"close") {
    if (argc != 4) return Usage();
    HWND window = nullptr;
    if (!ParseWindow(argv[3], &window)) {
      std::fputs("probe: no such window\n", stderr);
      return 2;
    }
    if (command == L"focused") {
      report = Focused(window);
    } else {
      const bool posted = command == L"click" ? PostMessageW(window, BM_CLICK, 0, 0)
                                              : PostMessageW(window, WM_CLOSE, 0, 0);
      report = posted ? "{\"posted\": true}\n" : "{\"posted\": false}\n";
    }
  } else if (command == L"settext" || command == L"settext-file") {
    if (argc != 5) return Usage();
    HWND window = nullptr;
    if (!ParseWindow(argv[3], &window)) {
      std::fputs("probe: no such window\n", stderr);
      return 2;
    }
    std::wstring text;
    if (command == L"settext") {
      text = Unescaped(argv[4]);
    } else {
      FILE* in = _wfopen(argv[4], L"rb");
      if (in == nullptr) return Usage();
      std::string bytes;
      char chunk[4096];
      for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
        bytes.append(chunk, got);
      std::fclose(in);
      text = Widen(bytes);
    }
    // A long text takes the control a while to lay out.
    const UINT timeout = command == L"settext" ? 5000 : 120000;
    DWORD_PTR done = 0;
    const bool set =
        SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                            SMTO_ABORTIFHUNG, timeout, &done) &&
        done == TRUE;
    report = set ? "{\"set\": true}\n" : "{\"set\": false}\n";
  } else {
    return Usage();
  }
  FILE* out = _wfopen(argv[1], L"wb");
  if (out == nullptr) return 3;
  const bool written = std::fwrite(report.data(), 1, report.size(), out) == report.size();
  return std::fclose(out) == 0 && written ? 0 : 3;
}
