/*
 * Program entry: sets one global flag, then initializes, creates Form1 and runs.
 */
#include "gui.h"
#include "unit1.h"

int main() {
  RequireDerivedFormResource = true;
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
}
