#pragma once
// The program's main window for a test program of the toolkit: made from its
// layout and shown before the first test, as the program starts, and ended
// as the program ends after the last. The exit codes the program asks for
// are kept in halts instead of ending the test program.
#include <gtest/gtest.h>

#include <vector>

#include "driver.h"
#include "gui.h"
#include "unit1.h"

namespace test_window {

inline std::vector<int> halts;

class MainWindow : public testing::Environment {
 public:
  void SetUp() override {
    Application->Initialize();
    Application->Halt = [](int code) { halts.push_back(code); };
    RequireDerivedFormResource = true;
    Application->CreateForm(Form1);
    ASSERT_NE(Form1, nullptr);
    ASSERT_EQ(Application->MainForm(), Form1);
    ASSERT_TRUE(driver::ShowAndWait(*Form1));
  }
  // The program's own end: the window goes, then the toolkit.
  void TearDown() override {
    Application->Terminate();
    Application->Run();
    Form1 = nullptr;
  }
};

}  // namespace test_window
