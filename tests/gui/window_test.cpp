// The main window through the toolkit's public interface, on whichever
// backend the tests are built with: its layout, keyboard, the Start handler
// and the error box with its answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "conversions.h"
#include "driver.h"
#include "errors.h"
#include "expected_texts.h"
#include "gui.h"
#include "main_window.h"
#include "test_formats.h"
#include "unit1.h"

namespace driver {
// Rows of answers print as what the user does.
void PrintTo(Answer answer, std::ostream* os) {
  // googletest finds PrintTo through the namespace of its argument, so it has to stay in driver.
  // The name is picked by the enumerator's integer value: the list must follow the order in which
  // Answer is declared, and a new answer needs a name here, or the index runs past the array.
  const char* names[] = {"OK button", "Return key", "Cancel button", "Esc key", "close button"};
  *os << names[static_cast<int>(answer)];
}
}  // namespace driver

namespace {

using test_window::halts;
// The call matters, not the variable: initialising it registers the environment before main runs,
// so that it is set up ahead of the first test. googletest takes ownership of the object, which
// must not be deleted here.
const auto* const environment = testing::AddGlobalTestEnvironment(new test_window::MainWindow);

// A copy of the six global numbers, for setting and comparing them together. The first three are
// the entries and the last three the results: -9, 39, 21 give 15, 6, 30, the halves of a + b, a +
// c and b + c. Rows fill it by position, so the order of the fields matters.
struct Numbers {
  double a, b, c, d, m, v;
};
Numbers Stored() {
  return {A, B, C, D, M, V};
}
void Store(const Numbers& n) {
  A = n.a, B = n.b, C = n.c, D = n.d, M = n.m, V = n.v;
}

void Fill(const std::string& e1, const std::string& e2, const std::string& e3) {
  Form1->Edit1->SetText(e1);
  Form1->Edit2->SetText(e2);
  Form1->Edit3->SetText(e3);
}

// The result is null when the component found is not a control, so the tests that look controls up
// by name assert on it before going on.
TControl* Control(const std::string& name) {
  return dynamic_cast<TControl*>(Form1->FindComponent(name));
}

// Left, top, width, height.
using Rect = std::array<int, 4>;

// The component must be a control: the cast is used unchecked. This holds for the form's own
// components, which are labels, boxes and a button.
Rect BoundsOf(const TComponent* component) {
  auto* control = dynamic_cast<const TControl*>(component);
  return {control->Left(), control->Top(), control->Width(), control->Height()};
}

// Asks the form's components in turn and gives the first that has the focus. The form itself is
// not among them, so null means that no control in it is focused, even if the window is.
TControl* FocusedControl() {
  for (TComponent* component : Form1->Components())
    if (auto* control = dynamic_cast<TControl*>(component); control && control->Focused())
      return control;
  return nullptr;
}

class WindowTest : public testing::Test {
 protected:
  // Sets what the tests rely on: empty boxes and result line, the Russian decimal comma, and no
  // recorded halts. The global numbers are not reset, so a test that checks them stores its own
  // starting values first. The instruction captions, the window's size and the enabled state are
  // not reset either, so tests that change them put them back.
  void SetUp() override {
    Fill("", "", "");
    Form1->Label4->SetCaption("");
    FormatSettings = kRussian;
    halts.clear();
  }
};

// --- layout ---

TEST_F(WindowTest, WindowHasItsDesignedPlaceSizeColourAndBorder) {
  EXPECT_EQ(Form1->Caption(), "Зорбинка");
  EXPECT_EQ(Form1->Left(), 304);
  EXPECT_EQ(Form1->Top(), 116);
  EXPECT_EQ(Form1->Width(), 498);  // the client area
  EXPECT_EQ(Form1->Height(), 520);
  EXPECT_EQ(Form1->Color(), RGBToColor(181, 249, 243));
  // Sizeable, with system menu, minimise and maximise buttons, as the system
  // has the frame.
  EXPECT_EQ(driver::FrameOf(*Form1), (driver::ShownFrame{true, true, true, true}));
  EXPECT_EQ(Form1->WindowState(), TWindowState::wsNormal);
  EXPECT_EQ(Form1->ClassName(), "TForm1");
}

TEST_F(WindowTest, ControlsAreCreatedInLayoutOrderAndBoundToTheFields) {
  const std::vector<std::string> order = {"Label1", "Label2", "Label3",  "Edit1",
                                          "Edit2",  "Edit3",  "Button1", "Label4"};
  // An assertion that stops the test, as the loop below indexes the components by the positions in
  // the expected list.
  ASSERT_EQ(Form1->Components().size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(Form1->Components()[i]->Name(), order[i]);
  const std::vector<std::pair<std::string, TComponent*>> fields = {
      {"Button1", Form1->Button1}, {"Edit1", Form1->Edit1},   {"Edit2", Form1->Edit2},
      {"Edit3", Form1->Edit3},     {"Label1", Form1->Label1}, {"Label2", Form1->Label2},
      {"Label3", Form1->Label3},   {"Label4", Form1->Label4}};
  // Compares pointers, not names: the field must hold the very object that the form finds under
  // that name.
  for (const auto& [name, field] : fields) EXPECT_EQ(Form1->FindComponent(name), field) << name;
}

// The rule serves as the test's name as well as its printed form, so it must be unique in its
// table and hold only letters, digits and underscores. A tabOrder of -1 stands for a control
// outside the tab order, as the labels are.
struct ControlRow {
  const char* rule;
  const char* name;
  Rect bounds;
  const char* text;
  int tabOrder;
};
// googletest uses this operator to print the parameter of a failing case; without it the row would
// show as raw bytes. The other row types below have one for the same reason.
std::ostream& operator<<(std::ostream& os, const ControlRow& r) {
  return os << r.rule;
}

class ControlLayoutTest : public WindowTest, public testing::WithParamInterface<ControlRow> {};

TEST_P(ControlLayoutTest, HasItsRectangleTextAndTabOrder) {
  const ControlRow& r = GetParam();
  TControl* control = Control(r.name);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(BoundsOf(control), r.bounds);
  EXPECT_EQ(control->TabOrder, r.tabOrder);
  // Labels and buttons keep their text in a caption and boxes in their text, so the cast that
  // succeeds decides which is read. A control of another kind would leave the string empty and
  // pass only against an empty expected text.
  std::string text;
  if (auto* label = dynamic_cast<TLabel*>(control)) text = label->Caption();
  if (auto* edit = dynamic_cast<TEdit*>(control)) text = edit->Text();
  if (auto* button = dynamic_cast<TButton*>(control)) text = button->Caption();
  EXPECT_EQ(text, r.text);
}

// Rectangles are relative to the client area. Label4 ends at 416 + 112 = 528, which is 8 pixels
// below the client height of 520. Edit1 starts at 152 and the other two boxes at 156; the
// difference is expected and not to be evened out.
const ControlRow kControlRows[] = {
    {"Label1_first_instruction", "Label1", {46, 18, 434, 48}, kInstruction1, -1},
    {"Label2_second_instruction", "Label2", {49, 111, 431, 73}, kInstruction2, -1},
    {"Label3_third_instruction", "Label3", {46, 248, 434, 48}, kInstruction3, -1},
    {"Edit1_empty_first_in_tab_order", "Edit1", {152, 73, 204, 23}, "", 0},
    {"Edit2_not_aligned_with_Edit1", "Edit2", {156, 207, 204, 23}, "", 1},
    {"Edit3_empty", "Edit3", {156, 315, 204, 23}, "", 2},
    {"Button1_start_last_in_tab_order", "Button1", {176, 352, 161, 46}, "Старт", 3},
    {"Label4_empty_reaching_below_client_area", "Label4", {46, 416, 434, 112}, "", -1},
};
INSTANTIATE_TEST_SUITE_P(Layout, ControlLayoutTest, testing::ValuesIn(kControlRows),
                         [](const auto& info) { return std::string(info.param.rule); });

struct LabelRow {
  const char* rule;
  const char* name;
  bool wordWrap;
};
std::ostream& operator<<(std::ostream& os, const LabelRow& r) {
  return os << r.rule;
}

class LabelStyleTest : public WindowTest, public testing::WithParamInterface<LabelRow> {};

TEST_P(LabelStyleTest, CentredTransparentFixedSizeInTimesNewRoman) {
  const LabelRow& r = GetParam();
  auto* label = dynamic_cast<TLabel*>(Control(r.name));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->WordWrap(), r.wordWrap);
  EXPECT_EQ(label->Alignment(), TAlignment::taCenter);
  EXPECT_FALSE(label->AutoSize());
  EXPECT_EQ(label->Color(), clDefault);  // the window's colour shows behind
  // The font as the system resolved it: Times New Roman or a metric-compatible
  // stand-in, 19 pixels high without the leading, for Cyrillic text, of
  // variable pitch; in draft quality where the system knows of qualities.
  const driver::ShownFont font = driver::FontOf(*label);
  // One match is enough, since the family found depends on the fonts installed where the tests
  // run. On failure the family that was really used is printed.
  const std::vector<std::string> families = {"Times New Roman", "Liberation Serif", "Tinos"};
  EXPECT_NE(std::find(families.begin(), families.end(), font.family), families.end())
      << font.family;
  EXPECT_EQ(font.characterHeight, 19);
  EXPECT_TRUE(font.cyrillic);
  EXPECT_FALSE(font.fixedPitch);
  // The quality is optional: a backend that cannot tell it leaves it empty, and the check is then
  // skipped rather than failed.
  if (font.quality) {
    EXPECT_EQ(*font.quality, TFontQuality::fqDraft);
  }
}

const LabelRow kLabelRows[] = {
    {"Label1_wraps", "Label1", true},
    {"Label2_wraps", "Label2", true},
    {"Label3_wraps", "Label3", true},
    {"Label4_one_line", "Label4", false},
};
INSTANTIATE_TEST_SUITE_P(Layout, LabelStyleTest, testing::ValuesIn(kLabelRows),
                         [](const auto& info) { return std::string(info.param.rule); });

// The result line is read out to a screen reader's user as it comes (the
// focus stays in a box or on Start); the instructions are read with their
// boxes, and never of themselves.
struct AnnounceRow {
  const char* rule;
  const char* name;
  bool announced;
};
std::ostream& operator<<(std::ostream& os, const AnnounceRow& r) {
  return os << r.rule;
}

class LabelAnnounceTest : public WindowTest, public testing::WithParamInterface<AnnounceRow> {};

TEST_P(LabelAnnounceTest, NewCaptionsAreReadOutOnlyOnTheResultLine) {
  const AnnounceRow& r = GetParam();
  auto* label = dynamic_cast<TLabel*>(Control(r.name));
  ASSERT_NE(label, nullptr);
  // Two views of the same setting: the label's own property, and what the driver finds for the
  // shown label. A property that is stored but never passed on would fail only the second check.
  EXPECT_EQ(label->AnnounceChanges(), r.announced);
  EXPECT_EQ(driver::AnnouncesChanges(*label), r.announced);
}

const AnnounceRow kAnnounceRows[] = {
    {"Label1_instruction_silent", "Label1", false},
    {"Label2_instruction_silent", "Label2", false},
    {"Label3_instruction_silent", "Label3", false},
    {"Label4_result_announced", "Label4", true},
};
INSTANTIATE_TEST_SUITE_P(Layout, LabelAnnounceTest, testing::ValuesIn(kAnnounceRows),
                         [](const auto& info) { return std::string(info.param.rule); });

TEST_F(WindowTest, StartIsTheFuchsiaDefaultButtonWithNoHintShown) {
  EXPECT_EQ(Form1->Button1->Color(), clFuchsia);
  EXPECT_TRUE(Form1->Button1->Default());
  EXPECT_EQ(Form1->DefaultButton(), Form1->Button1);
  EXPECT_EQ(Form1->Button1->ShownHint(), "");         // hints on, but no hint text
  EXPECT_EQ(Form1->Button1->Font().Name, "default");  // the window's font
}

TEST_F(WindowTest, BoxesHaveNoLengthLimit) {
  // Letters, not digits: Wine's edit control lays out a long line of digits
  // in quadratic time (40 s for these three boxes), and a line of letters in
  // under one; the length is what this case is about.
  const std::string longText(100000, 'x');
  // Reading the text back and comparing it whole catches a box that silently cuts the text at a
  // limit.
  for (TEdit* edit : {Form1->Edit1, Form1->Edit2, Form1->Edit3}) {
    edit->SetText(longText);
    EXPECT_EQ(edit->Text(), longText) << edit->Name();
  }
}

TEST_F(WindowTest, FixedSizeLabelsKeepTheirRectangleWhateverTheText) {
  // 300 wide letters cannot fit on one line of 434 pixels, so a label that sized itself to its
  // text would have to grow. The one-letter caption below tries the opposite case, shrinking.
  Form1->Label4->SetCaption(std::string(300, 'W'));
  EXPECT_EQ(Form1->Label4->Width(), 434);
  EXPECT_EQ(Form1->Label4->Height(), 112);
  Form1->Label1->SetCaption("x");
  EXPECT_EQ(Form1->Label1->Width(), 434);
  EXPECT_EQ(Form1->Label1->Height(), 48);
  // SetUp clears only Label4, so the instruction has to be put back here.
  Form1->Label1->SetCaption(kInstruction1);
}

TEST_F(WindowTest, ResizingTheWindowMovesNothing) {
  // The rectangles are taken before the resize and compared by index afterwards, which relies on
  // the components keeping their order.
  std::vector<Rect> before;
  for (TComponent* c : Form1->Components()) before.push_back(BoundsOf(c));
  Form1->SetBounds(Form1->Left(), Form1->Top(), 900, 800);
  // Events are handled before anything is measured, so that layout work waiting in the queue has
  // its chance to move a control.
  driver::ProcessEvents();
  EXPECT_EQ(Form1->Width(), 900);
  EXPECT_EQ(Form1->Height(), 800);
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(BoundsOf(Form1->Components()[i]), before[i]) << Form1->Components()[i]->Name();
  // Back to the designed client size, which SetUp does not restore.
  Form1->SetBounds(Form1->Left(), Form1->Top(), 498, 520);
  driver::ProcessEvents();
}

// --- keyboard ---

TEST_F(WindowTest, FocusStartsInEdit1AndTabCyclesBothWays) {
  // Each test has a window of its own, freshly shown: nothing has moved the
  // focus yet.
  driver::ProcessEvents();
  ASSERT_EQ(FocusedControl(), Form1->Edit1);
  // The list ends with Edit1, which proves that Tab wraps round from Start and leaves the focus
  // where the backward round has to begin.
  const std::vector<TControl*> forward = {Form1->Edit2, Form1->Edit3, Form1->Button1, Form1->Edit1};
  for (TControl* next : forward) {
    driver::PressKey(*FocusedControl(), driver::Key::Tab);
    // This has to stop the test on failure: the next key is sent to whichever control is focused,
    // and the pointer is dereferenced without a check.
    ASSERT_EQ(FocusedControl(), next) << "Tab to " << next->Name();
  }
  const std::vector<TControl*> backward = {Form1->Button1, Form1->Edit3, Form1->Edit2,
                                           Form1->Edit1};
  for (TControl* next : backward) {
    driver::PressKey(*FocusedControl(), driver::Key::Tab, driver::kShift);
    ASSERT_EQ(FocusedControl(), next) << "Shift+Tab to " << next->Name();
  }
}

TEST_F(WindowTest, TabPassesOverADisabledBoxBothWays) {
  // With Edit2 out of the way, Tab must go from Edit1 straight to Edit3, and Shift+Tab the same
  // way back.
  Form1->Edit2->SetEnabled(false);
  driver::PressKey(*Form1->Edit1, driver::Key::Tab);
  EXPECT_EQ(FocusedControl(), Form1->Edit3);
  driver::PressKey(*Form1->Edit3, driver::Key::Tab, driver::kShift);
  EXPECT_EQ(FocusedControl(), Form1->Edit1);
  Form1->Edit2->SetEnabled(true);
}

// The window gives the focus back to the control that had it when it is
// restored after being minimised.
struct RestoreRow {
  const char* rule;
  int tabs;  // from Edit1
  const char* focused;
};
std::ostream& operator<<(std::ostream& os, const RestoreRow& r) {
  return os << r.rule;
}

class RestoreTest : public WindowTest, public testing::WithParamInterface<RestoreRow> {};

TEST_P(RestoreTest, FocusComesBackToTheControlThatHadIt) {
  const RestoreRow& r = GetParam();
  // The first Tab goes to Edit1 by name, the rest to whatever has the focus by then, so the loop
  // starts at 1 and a row needs at least one tab. With tabs = 3 the focus goes to Edit2, Edit3 and
  // then Button1.
  driver::PressKey(*Form1->Edit1, driver::Key::Tab, driver::kNone);
  for (int i = 1; i < r.tabs; ++i) driver::PressKey(*FocusedControl(), driver::Key::Tab);
  TControl* before = FocusedControl();
  ASSERT_NE(before, nullptr);
  ASSERT_EQ(before->Name(), r.focused);
  if (auto* edit = dynamic_cast<TEdit*>(before)) edit->SetText("15");
  driver::MinimizeAndRestore(*Form1);
  driver::ProcessEvents();
  // Checked apart from the name, as a window that comes back without a focused control would
  // otherwise lead to a null pointer on the next line.
  ASSERT_NE(FocusedControl(), nullptr) << "no control has the focus";
  EXPECT_EQ(FocusedControl()->Name(), r.focused);
}

const RestoreRow kRestoreRows[] = {
    {"Edit2_keeps_the_focus", 1, "Edit2"},
    {"Edit3_keeps_the_focus", 2, "Edit3"},
    {"Button1_keeps_the_focus", 3, "Button1"},
};
INSTANTIATE_TEST_SUITE_P(Keyboard, RestoreTest, testing::ValuesIn(kRestoreRows),
                         [](const auto& info) { return std::string(info.param.rule); });

TEST_F(WindowTest, LabelsNeverTakeTheFocus) {
  for (TLabel* label : {Form1->Label1, Form1->Label2, Form1->Label3, Form1->Label4}) {
    // The focus is asked for outright, which is stronger than checking that Tab passes the labels
    // by.
    label->SetFocus();
    driver::ProcessEvents();
    EXPECT_FALSE(label->Focused()) << label->Name();
  }
}

// The rule is a std::string here, not a pointer to a literal, because EnterRows puts the names
// together at run time and each row has to own its own.
struct EnterRow {
  std::string rule;
  int target;  // 0-2: a box, 3: the button, 4: the window
  driver::Key key;
  unsigned modifiers;
  int presses;
};
std::ostream& operator<<(std::ostream& os, const EnterRow& r) {
  return os << r.rule;
}

// Builds every pairing of five places with eight key combinations, 40 cases in all. The places
// must stand in the same order as the targets in the test below, since both are picked by the same
// index.
std::vector<EnterRow> EnterRows() {
  const char* places[] = {"in_Edit1", "in_Edit2", "in_Edit3", "on_Button1", "on_the_window"};
  std::vector<EnterRow> rows;
  for (int target = 0; target < 5; ++target) {
    const std::string where = places[target];
    using driver::Key;
    rows.push_back({where + "_return_presses_start", target, Key::Return, driver::kNone, 1});
    rows.push_back(
        {where + "_keypad_enter_presses_start", target, Key::KeypadEnter, driver::kNone, 1});
    rows.push_back({where + "_shift_return_does_nothing", target, Key::Return, driver::kShift, 0});
    rows.push_back({where + "_ctrl_return_does_nothing", target, Key::Return, driver::kCtrl, 0});
    rows.push_back({where + "_alt_enter_does_nothing", target, Key::KeypadEnter, driver::kAlt, 0});
    rows.push_back({where + "_ctrl_alt_return_does_nothing", target, Key::Return,
                    driver::kCtrl | driver::kAlt, 0});
    // The Meta (Windows) key is not one of Shift, Ctrl and Alt.
    rows.push_back({where + "_meta_return_presses_start", target, Key::Return, driver::kMeta, 1});
    rows.push_back({where + "_shift_meta_return_does_nothing", target, Key::Return,
                    driver::kShift | driver::kMeta, 0});
  }
  return rows;
}

class EnterTest : public WindowTest, public testing::WithParamInterface<EnterRow> {};

TEST_P(EnterTest, PlainEnterPressesStartOnce) {
  const EnterRow& r = GetParam();
  TControl* targets[] = {Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Button1, Form1};
  int count = 0;
  // The real handler is kept and called from the counting one, so the test sees both how often
  // Start was pressed and what it wrote. The replacement refers to local variables and must be
  // taken off before the test returns; for that reason nothing between here and the restoring line
  // may leave the test early.
  const TNotifyEvent original = Form1->Button1->OnClick;
  Form1->Button1->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, static_cast<TObject*>(Form1->Button1));
    ++count;
    original(sender);
  };
  Fill("-9", "39", "21");
  driver::PressKey(*targets[r.target], r.key, r.modifiers);
  driver::ProcessEvents();
  Form1->Button1->OnClick = original;
  EXPECT_EQ(count, r.presses);
  // With no press the line is still the empty one from SetUp. With a press it holds the halves of
  // -9 + 39, -9 + 21 and 39 + 21.
  EXPECT_EQ(Form1->Label4->Caption(), r.presses ? ExpectedLine("15", "6", "30") : "");
}

INSTANTIATE_TEST_SUITE_P(Keyboard, EnterTest, testing::ValuesIn(EnterRows()),
                         [](const auto& info) { return info.param.rule; });

TEST_F(WindowTest, ClickingStartRunsTheHandler) {
  Fill("1", "2", "4");
  driver::Click(*Form1->Button1);
  driver::ProcessEvents();
  EXPECT_EQ(Form1->Label4->Caption(), ExpectedLine("1,5", "2,5", "3"));
}

// --- the Start handler ---

struct HandlerRow {
  // A row expects either a result line or an error message, and the other one is empty. The after
  // field gives all six numbers, so that a failing row also shows how far the handler got.
  const char* rule;
  bool russian;
  const char* e1;
  const char* e2;
  const char* e3;
  std::string result;  // the result line, or empty on error
  std::string error;
  Numbers after;
};
std::ostream& operator<<(std::ostream& os, const HandlerRow& r) {
  return os << r.rule;
}

class HandlerTest : public WindowTest, public testing::WithParamInterface<HandlerRow> {};

TEST_P(HandlerTest, ReckonsOrRaisesLeavingTheRestAsItWas) {
  const HandlerRow& r = GetParam();
  FormatSettings = r.russian ? kRussian : kEnglish;
  // Six different marks that no row produces as a result: one still in place afterwards shows that
  // the handler did not write that number. They must stay equal to kOld.
  Store({101, 102, 103, 104, 105, 106});
  const std::string before = "previous result";
  Form1->Label4->SetCaption(before);
  Fill(r.e1, r.e2, r.e3);
  std::string raised;
  try {
    // The handler is called directly, not through a click, so the exception arrives here with its
    // bare message and no error box comes up.
    Form1->Button1Click(Form1->Button1);
  } catch (const Exception& e) {
    raised = e.Message();
  }
  EXPECT_EQ(raised, r.error);
  EXPECT_EQ(Form1->Label4->Caption(), r.result.empty() ? before : r.result);
  const Numbers got = Stored();
  // Exact comparison is right here: halving a double of this size loses nothing, even for 1e308,
  // whose half is the same double as the literal 5e307.
  EXPECT_EQ(got.a, r.after.a);
  EXPECT_EQ(got.b, r.after.b);
  EXPECT_EQ(got.c, r.after.c);
  EXPECT_EQ(got.d, r.after.d);
  EXPECT_EQ(got.m, r.after.m);
  EXPECT_EQ(got.v, r.after.v);
}

// Expected by the rows that fail before anything is stored. It must stay above the table, which
// copies it while being initialised.
const Numbers kOld{101, 102, 103, 104, 105, 106};
// The failing rows pin the order of the steps. A is stored before Edit2 is converted, so "abc"
// there leaves A = 5 and the rest old. In the month row the day is stored first, as 1e308 / 2 =
// 5e307, and then 1e308 + 1e308 passes the largest double, about 1.8e308, so M and V stay old.
const HandlerRow kHandlerRows[] = {
    {"typical_person",
     true,
     "-9",
     "39",
     "21",
     ExpectedLine("15", "6", "30"),
     "",
     {-9, 39, 21, 15, 6, 30}},
    {"halves_shown_with_comma",
     true,
     "1",
     "2",
     "4",
     ExpectedLine("1,5", "2,5", "3"),
     "",
     {1, 2, 4, 1.5, 2.5, 3}},
    {"zeros", true, "0", "0", "0", ExpectedLine("0", "0", "0"), "", {0, 0, 0, 0, 0, 0}},
    {"negative_results_have_minus",
     true,
     "-10",
     "-2",
     "0",
     ExpectedLine("-6", "-5", "-1"),
     "",
     {-10, -2, 0, -6, -5, -1}},
    {"blanks_and_tabs_accepted",
     true,
     " 12,5\t",
     "\t1 ",
     "  0",
     ExpectedLine("6,75", "6,25", "0,5"),
     "",
     {12.5, 1, 0, 6.75, 6.25, 0.5}},
    {"large_result_in_exponent_form",
     true,
     "2E15",
     "0",
     "0",
     ExpectedLine("1E15", "1E15", "0"),
     "",
     {2e15, 0, 0, 1e15, 1e15, 0}},
    {"english_point",
     false,
     "12.5",
     "1.5",
     "0",
     ExpectedLine("7", "6.25", "0.75"),
     "",
     {12.5, 1.5, 0, 7, 6.25, 0.75}},
    {"all_empty_fails_on_edit1", true, "", "", "", "", "\"\" is an invalid float", kOld},
    {"invalid_edit2_after_valid_edit1_updates_A_only",
     true,
     "5",
     "abc",
     "1",
     "",
     "\"abc\" is an invalid float",
     {5, 102, 103, 104, 105, 106}},
    {"message_shows_blanks_as_typed",
     true,
     "1",
     "2",
     " x\t",
     "",
     "\" x\t\" is an invalid float",
     {1, 2, 103, 104, 105, 106}},
    {"russian_point_invalid", true, "12.5", "1", "1", "", "\"12.5\" is an invalid float", kOld},
    {"english_comma_invalid", false, "12,5", "1", "1", "", "\"12,5\" is an invalid float", kOld},
    {"overflow_in_conversion", true, "1e400", "1", "1", "", "Floating point overflow", kOld},
    {"overflow_in_day_keeps_D_M_V",
     true,
     "1e308",
     "1e308",
     "0",
     "",
     "Floating point overflow",
     {1e308, 1e308, 0, 104, 105, 106}},
    {"overflow_in_month_keeps_M_V",
     true,
     "1e308",
     "0",
     "1e308",
     "",
     "Floating point overflow",
     {1e308, 0, 1e308, 5e307, 105, 106}},
    {"overflow_in_age_keeps_V",
     true,
     "0",
     "1e308",
     "1e308",
     "",
     "Floating point overflow",
     {0, 1e308, 1e308, 5e307, 5e307, 106}},
};
INSTANTIATE_TEST_SUITE_P(Start, HandlerTest, testing::ValuesIn(kHandlerRows),
                         [](const auto& info) { return std::string(info.param.rule); });

TEST_F(WindowTest, PressingStartTwiceGivesTheSameLine) {
  Fill("3", "8", "-1");
  Form1->Button1->Click();
  // The first line is kept and also checked against the expected one at the end; two equal but
  // wrong lines would otherwise pass.
  const std::string first = Form1->Label4->Caption();
  Form1->Button1->Click();
  EXPECT_EQ(Form1->Label4->Caption(), first);
  EXPECT_EQ(first, ExpectedLine("5,5", "1", "3,5"));
}

// --- the error box ---

class OkGoesBackTest : public WindowTest, public testing::WithParamInterface<driver::Answer> {};

TEST_P(OkGoesBackTest, BoxShowsTheMessageAndOkLeavesTheWindowAsItWas) {
  Fill("1", "2", "4");
  Form1->Button1->Click();
  const std::string line = Form1->Label4->Caption();
  // Zeroes the numbers after the good run, so that the checks on A and B below can tell a value
  // stored by the failing run from one left over from the first.
  Store({0, 0, 0, 0, 0, 0});
  Form1->Edit2->SetText("дважды два");
  driver::ShownBox box;
  // The answer has to be arranged before the key is pressed: the box is modal, and nothing after
  // the key press could answer it. What the box showed is written into the local variable.
  driver::OnNextMessageBox(GetParam(), &box);
  driver::PressKey(*Form1->Edit3, driver::Key::Return);
  driver::ProcessEvents();
  EXPECT_EQ(box.caption, Application->EffectiveTitle());
  EXPECT_EQ(box.caption, "window_test");  // this executable's name
  EXPECT_TRUE(box.errorIcon);
  EXPECT_TRUE(box.modal);
  // The box ends the message with a full stop, which the exception's own message does not have, as
  // the handler rows show.
  EXPECT_EQ(box.text, ExpectedErrorBoxText("\"дважды два\" is an invalid float."));
  EXPECT_EQ(box.buttons, (std::vector<std::string>{"&OK", "Cancel"}));
  EXPECT_EQ(box.defaultButton, "&OK");
  EXPECT_TRUE(halts.empty());
  // Back in the window as it was: the result line and the boxes.
  EXPECT_EQ(Form1->Label4->Caption(), line);
  EXPECT_EQ(Form1->Edit2->Text(), "дважды два");
  EXPECT_EQ(A, 1.0);  // stored before the failing box
  EXPECT_EQ(B, 0.0);
  // Corrected entries then work.
  Form1->Edit2->SetText("3");
  // The entries are now 1, 3 and 4, giving 4 / 2 = 2, 5 / 2 = 2,5 and 7 / 2 = 3,5.
  driver::PressKey(*Form1->Edit3, driver::Key::Return);
  driver::ProcessEvents();
  EXPECT_EQ(Form1->Label4->Caption(), ExpectedLine("2", "2,5", "3,5"));
}

INSTANTIATE_TEST_SUITE_P(ErrorBox, OkGoesBackTest,
                         testing::Values(driver::Answer::OkButton, driver::Answer::ReturnKey),
                         [](const auto& info) {
                           return std::string(info.param == driver::Answer::OkButton
                                                  ? "ok_button"
                                                  : "return_key_answers_ok");
                         });

// Answers that end the program. Each test runs in a process of its own, as
// the program does not come back from them.
struct EndRow {
  // When secondErrorWhileUp is set, the answer is OK, which by itself would not end the program,
  // so the recorded halt can only come from the second error.
  const char* rule;
  driver::Answer answer;
  bool secondErrorWhileUp;
};
std::ostream& operator<<(std::ostream& os, const EndRow& r) {
  return os << r.rule;
}

class EndingAnswerTest : public WindowTest, public testing::WithParamInterface<EndRow> {};

TEST_P(EndingAnswerTest, EndsTheProgramWithCodeZero) {
  const EndRow& r = GetParam();
  Form1->Edit1->SetText("x");
  Form1->Label4->SetCaption("before");
  size_t haltsWhileUp = 0;
  driver::ShownBox box;
  // The callback runs while the box is still up. It reports another exception in the way an
  // unhandled one is reported, and notes the number of halts before the box is answered.
  driver::OnNextMessageBox(r.answer, &box, [&] {
    if (!r.secondErrorWhileUp) return;
    Application->HandleException(std::make_exception_ptr(Exception("again")));
    haltsWhileUp = halts.size();
  });
  driver::PressKey(*Form1->Edit1, driver::Key::Return);
  driver::ProcessEvents();
  // A caption proves that a box was shown; without this check a missing box would show up only as
  // a confusing failure further down.
  EXPECT_FALSE(box.caption.empty()) << "no box came";
  // The second error ends the program at once, with the box still up.
  if (r.secondErrorWhileUp) {
    EXPECT_EQ(haltsWhileUp, 1u);
  }
  // Exactly one halt with code 0: answering the box after the second error must not add another.
  EXPECT_EQ(halts, std::vector<int>{0});
  EXPECT_EQ(Form1->Label4->Caption(), "before");
}

const EndRow kEndRows[] = {
    {"cancel_button", driver::Answer::CancelButton, false},
    {"escape_key", driver::Answer::EscapeKey, false},
    {"close_button", driver::Answer::CloseButton, false},
    {"second_error_while_reporting", driver::Answer::OkButton, true},
};
INSTANTIATE_TEST_SUITE_P(ErrorBox, EndingAnswerTest, testing::ValuesIn(kEndRows),
                         [](const auto& info) { return std::string(info.param.rule); });

// Whatever an entry holds, the box holds the message as typed where the box
// fits on the screen; a text too long for it is cut in its middle, keeping
// its start and its end.
struct HostileRow {
  // The cut field tells which of the two sets of checks applies: the exact text, or only the
  // start, the end and the size.
  const char* rule;
  std::string entry;
  bool cut;
};
std::ostream& operator<<(std::ostream& os, const HostileRow& r) {
  return os << r.rule;
}

class HostileEntryTest : public WindowTest, public testing::WithParamInterface<HostileRow> {};

TEST_P(HostileEntryTest, BoxHoldsTheTextAsTypedOrCutInTheMiddle) {
  const HostileRow& r = GetParam();
  Form1->Edit1->SetText(r.entry);
  // The expected text is built from the entry, so the box must first have kept it unchanged, tabs,
  // line breaks and control characters included.
  ASSERT_EQ(Form1->Edit1->Text(), r.entry);
  driver::ShownBox box;
  driver::OnNextMessageBox(driver::Answer::OkButton, &box);
  driver::PressKey(*Form1->Edit1, driver::Key::Return);
  driver::ProcessEvents();
  const std::string whole = ExpectedErrorBoxText("\"" + r.entry + "\" is an invalid float.");
  EXPECT_TRUE(halts.empty());
  if (!r.cut) {
    EXPECT_EQ(box.text, whole);
    return;
  }
  // Where exactly the cut falls depends on the screen and the font, so only what holds everywhere
  // is checked: much shorter, an ellipsis, and the same start and end.
  EXPECT_LT(box.text.size(), whole.size() / 2);
  EXPECT_NE(box.text.find("…"), std::string::npos);
  EXPECT_EQ(box.text.substr(0, 12), whole.substr(0, 12));
  EXPECT_TRUE(box.text.ends_with("\" is an invalid float." + std::string(kErrorBoxTail)));
  // Carriage returns and line feeds are both counted, so a pair counts as two. The entry of 100
  // lines alone would bring 100 breaks.
  const auto breaks = std::count(box.text.begin(), box.text.end(), '\r') +
                      std::count(box.text.begin(), box.text.end(), '\n');
  EXPECT_LT(breaks, 20);
}

std::vector<HostileRow> HostileRows() {
  std::string lines, tabs;
  for (int i = 1; i <= 100; ++i) lines += std::to_string(i) + "\n";
  // Each round adds a tab and a Cyrillic letter of two bytes, so the entry has 10000 characters in
  // 15000 bytes, and a cut made by bytes could split a letter.
  for (int i = 0; i < 5000; ++i) tabs += "\tб";
  std::string words;
  for (int i = 0; i < 30; ++i) words += "abc ";
  // The x after the 5000 digits makes the entry invalid; digits alone would be a number too large
  // for a double and bring the overflow message instead. The control characters are split over
  // several literals because a hex escape takes in all the hex digits after it: \x01 followed
  // directly by ab would be read as one escape.
  return {
      {"digits_5000_cut_in_the_middle", std::string(5000, '9') + "x", true},
      {"lines_100_middle_lines_left_out", lines, true},
      {"tabs_10000_cut_in_the_middle", tabs, true},
      {"tabs_as_typed", "a\tб\tc", false},
      {"control_characters_as_typed",
       "12\x01"
       "ab\x1f"
       "\x7f",
       false},
      {"markup_as_typed", "<b>bold</b>", false},
      // Longer than one of the box's lines, and the box still fits it: the
      // system wraps it, the text holds no break the program put in.
      {"line_of_120_cells_as_typed", words, false},
  };
}
INSTANTIATE_TEST_SUITE_P(ErrorBox, HostileEntryTest, testing::ValuesIn(HostileRows()),
                         [](const auto& info) { return std::string(info.param.rule); });

}  // namespace
