// The program's start-up, ended after its first frame: the same statements as
// project1.cpp on the same libraries and icon resource, with one event filter
// put in after Initialize that quits once the main window has been painted.
#include <QApplication>

#include "first_frame.h"
#include "gui.h"
#include "unit1.h"

int main() {
  RequireDerivedFormResource = true;
  Application->Initialize();
  FirstFrameQuit firstFrame;
  qApp->installEventFilter(&firstFrame);
  Application->CreateForm(Form1);
  Application->Run();
}
