// A standard error box, for checking the end-to-end tools against one:
//   message_box CAPTION
// shows MessageBoxW with OK and Cancel and the error icon (style 17), a text
// of three lines parted by carriage returns only, and the caption given, and
// ends with the answer as its exit code (IDOK 1, IDCANCEL 2).
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  const wchar_t* caption = argv != nullptr && argc > 1 ? argv[1] : L"message_box";
  return MessageBoxW(nullptr,
                     L"\"абв\" is an invalid float.\r\rPress OK to ignore and risk data "
                     L"corruption.\rPress Cancel to kill the program.",
                     caption, MB_OKCANCEL | MB_ICONERROR);
}
