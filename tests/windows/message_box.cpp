// A standard error box, for checking the end-to-end tools against one and
// for comparing the program's boxes with the system's own:
//   message_box CAPTION [TEXT]
// shows MessageBoxW with OK and Cancel and the error icon (style 17), the
// caption given and the text given, or else a text of three lines parted by
// carriage returns only, and ends with the answer as its exit code (IDOK 1,
// IDCANCEL 2).
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  const wchar_t* caption = argv != nullptr && argc > 1 ? argv[1] : L"message_box";
  const wchar_t* text = argv != nullptr && argc > 2
                            ? argv[2]
                            : L"\"абв\" is an invalid float.\r\rPress OK to ignore and risk data "
                              L"corruption.\rPress Cancel to kill the program.";
  return MessageBoxW(nullptr, text, caption, MB_OKCANCEL | MB_ICONERROR);
}
