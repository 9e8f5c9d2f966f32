// Creating windows from their stored layout, and the ways that can fail.
#include <gtest/gtest.h>

#include <string>

#include "driver.h"
#include "gui.h"

namespace {

// Creates windows through Application->CreateForm and checks either the finished window or the
// message of the exception thrown. Each window class publishes a table of its name, fields and
// handlers; the layouts registered below are found by that name in upper case and supply the
// controls. The toolkit is initialized once for the whole program, so the tests share one
// Application and its list of windows. A test that creates a window therefore deletes it again,
// because others expect that list to be empty.
class ToolkitEnvironment : public testing::Environment {
 public:
  void SetUp() override { Application->Initialize(); }
  void TearDown() override {
    // Terminate comes before Run, so that the loop has an end to reach; no test calls Run itself.
    Application->Terminate();
    Application->Run();
  }
};
// Registered during static initialization, before the tests run. GoogleTest owns the object from
// then on, so it must not be deleted here.
const auto* const environment = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// A window class with no layout of its own.
class TForm2 : public TForm {
 public:
  using TForm::TForm;
  const TPublishedTable& Published() const override {
    static constexpr TPublishedTable table{.ClassName = "TForm2"};
    return table;
  }
};

// A window class whose layout is found by the name in its table.
class TPlain : public TForm {
 public:
  using TForm::TForm;
  // Stays null unless creating the window binds the layout's control of this name to it.
  TLabel* Caption1 = nullptr;

  const TPublishedTable& Published() const override {
    // The member is given as a template argument and the string is the name looked for in the
    // layout. Both arrays are static because the table is returned by reference and must outlive
    // the call.
    static constexpr TPublishedField fields[] = {PublishField<&TPlain::Caption1>("Caption1")};
    static constexpr TPublishedTable table{"TPlain", fields, {}};
    return table;
  }
};

// A window class whose table leaves its name out.
class TNameless : public TForm {
 public:
  using TForm::TForm;
  const TPublishedTable& Published() const override {
    // With no ClassName there is nothing to look a layout up by, and creation fails with an error
    // of its own.
    static constexpr TPublishedTable table{};
    return table;
  }
};

// Layouts that cannot be read: a handler that is not published, a control
// whose class differs from its field's, two controls of one name, fields
// with no control, a click handler on a control that cannot be clicked.
// Each class publishes the fields and handler of TBroken under its own name.
class TBroken : public TForm {
 public:
  using TForm::TForm;
  TLabel* Caption1 = nullptr;
  TEdit* Edit1 = nullptr;
  // The body is empty because only its being published matters: kClickOnLabel names it, while
  // kUnknownHandler names Missing, which is in no table.
  void Known(TObject*) {}
};
constexpr TPublishedField kBrokenFields[] = {PublishField<&TBroken::Caption1>("Caption1"),
                                             PublishField<&TBroken::Edit1>("Edit1")};
constexpr TPublishedMethod kBrokenMethods[] = {PublishMethod<&TBroken::Known>("Known")};
// The class name is a template argument, so each name makes a separate window class with its own
// table over the same fields and handler.
template <const char* kClassName>
class TBrokenAs : public TBroken {
 public:
  using TBroken::TBroken;
  const TPublishedTable& Published() const override {
    static constexpr TPublishedTable table{kClassName, kBrokenFields, kBrokenMethods};
    return table;
  }
};
// A named array, because a string literal cannot be a template argument for a pointer parameter.
constexpr char kUnknownHandlerName[] = "TUnknownHandler";
constexpr char kWrongClassName[] = "TWrongClass";
constexpr char kDuplicateName[] = "TDuplicate";
constexpr char kMissingFieldsName[] = "TMissingFields";
using TUnknownHandler = TBrokenAs<kUnknownHandlerName>;
using TWrongClass = TBrokenAs<kWrongClassName>;
using TDuplicate = TBrokenAs<kDuplicateName>;
using TMissingFields = TBrokenAs<kMissingFieldsName>;
constexpr char kClickOnLabelName[] = "TClickOnLabel";
using TClickOnLabel = TBrokenAs<kClickOnLabelName>;

// A default button followed by a plain one: each keeps its own state.
class TTwoButtons : public TForm {
 public:
  using TForm::TForm;
  TEdit* Box = nullptr;
  TButton* Start = nullptr;
  TButton* Other = nullptr;

  const TPublishedTable& Published() const override {
    static constexpr TPublishedField fields[] = {PublishField<&TTwoButtons::Box>("Box"),
                                                 PublishField<&TTwoButtons::Start>("Start"),
                                                 PublishField<&TTwoButtons::Other>("Other")};
    static constexpr TPublishedTable table{"TTwoButtons", fields, {}};
    return table;
  }
};

// The reference as the window's constructor saw it.
class TSelfAware;
// Declared ahead of the class so that the constructor can read it while the window is still being
// made.
TSelfAware* SelfAware = nullptr;
void* seenWhileConstructing = nullptr;
class TSelfAware : public TForm {
 public:
  // The body runs before CreateForm returns, so it sees the window's address only if the reference
  // is set ahead of the constructor's end.
  explicit TSelfAware(TComponent* owner) : TForm(owner) { seenWhileConstructing = SelfAware; }
  const TPublishedTable& Published() const override {
    static constexpr TPublishedTable table{.ClassName = "TSelfAware"};
    return table;
  }
};

class TFailing : public TForm {
 public:
  // Throws once the TForm part is complete, so that part is destroyed again and must take itself
  // off Application's list. No layout TFAILING is registered, yet the test gets "no window": the
  // constructor's error comes before any complaint about the layout.
  explicit TFailing(TComponent* owner) : TForm(owner) { throw Exception("no window"); }
  const TPublishedTable& Published() const override {
    static constexpr TPublishedTable table{.ClassName = "TFailing"};
    return table;
  }
};

constexpr TControlResource kPlain[] = {
    {.Kind = TControlKind::Label, .Name = "Caption1", .Caption = "found"}};
// Caption1 and Edit1 match their fields, which leaves the handler Missing as the only thing wrong.
constexpr TControlResource kUnknownHandler[] = {
    {.Kind = TControlKind::Label, .Name = "Caption1"},
    {.Kind = TControlKind::Edit, .Name = "Edit1"},
    {.Kind = TControlKind::Button, .Name = "Button1", .OnClick = "Missing"}};
// An edit where the field is a TLabel*. Edit1 has no control here either, but the mismatch is the
// error expected, so it is reported ahead of missing fields.
constexpr TControlResource kWrongClass[] = {{.Kind = TControlKind::Edit, .Name = "Caption1"}};
// The names differ only in case and still collide; the error quotes the second one, "twice".
constexpr TControlResource kDuplicate[] = {{.Kind = TControlKind::Label, .Name = "Twice"},
                                           {.Kind = TControlKind::Label, .Name = "twice"}};
// Other belongs to no field, which is not the error here; the two fields left without a control
// are both named in one message.
constexpr TControlResource kMissingFields[] = {{.Kind = TControlKind::Label, .Name = "Other"}};
// Known is published, so the refusal can only come from the label having no click event.
constexpr TControlResource kClickOnLabel[] = {
    {.Kind = TControlKind::Label, .Name = "Caption1", .OnClick = "Known"},
    {.Kind = TControlKind::Edit, .Name = "Edit1"}};
// The tab order runs Box, Start, Other. Only Start sets Default; Other leaves it out and must not
// inherit or cancel it.
constexpr TControlResource kTwoButtons[] = {{.Kind = TControlKind::Edit,
                                             .Name = "Box",
                                             .Left = 8,
                                             .Top = 8,
                                             .Width = 120,
                                             .Height = 23,
                                             .TabOrder = 0},
                                            {.Kind = TControlKind::Button,
                                             .Name = "Start",
                                             .Left = 8,
                                             .Top = 40,
                                             .Width = 80,
                                             .Height = 30,
                                             .TabOrder = 1,
                                             .Caption = "Start",
                                             .Default = true},
                                            {.Kind = TControlKind::Button,
                                             .Name = "Other",
                                             .Left = 96,
                                             .Top = 40,
                                             .Width = 80,
                                             .Height = 30,
                                             .TabOrder = 2,
                                             .Caption = "Other"}};
// The names are the class names in upper case, as TPlain finds TPLAIN. TSELFAWARE has no controls
// but must be listed, because LayoutTest requires a layout for derived classes.
constexpr TFormResource kLayouts[] = {
    {.Name = "TPLAIN", .Controls = kPlain},
    {.Name = "TUNKNOWNHANDLER", .Controls = kUnknownHandler},
    {.Name = "TWRONGCLASS", .Controls = kWrongClass},
    {.Name = "TDUPLICATE", .Controls = kDuplicate},
    {.Name = "TMISSINGFIELDS", .Controls = kMissingFields},
    {.Name = "TSELFAWARE", .Controls = {}},
    {.Name = "TCLICKONLABEL", .Controls = kClickOnLabel},
    {.Name = "TTWOBUTTONS",
     .Left = 200,
     .Top = 200,
     .ClientWidth = 200,
     .ClientHeight = 80,
     .Controls = kTwoButtons},
};
// One registration for each entry of kLayouts, by index; a layout added there also needs a line
// here to be found.
const TFormResourceRegistration registrations[] = {
    TFormResourceRegistration(kLayouts[0]), TFormResourceRegistration(kLayouts[1]),
    TFormResourceRegistration(kLayouts[2]), TFormResourceRegistration(kLayouts[3]),
    TFormResourceRegistration(kLayouts[4]), TFormResourceRegistration(kLayouts[5]),
    TFormResourceRegistration(kLayouts[6]), TFormResourceRegistration(kLayouts[7])};

// Takes the pointer by reference so that the caller sees what CreateForm leaves in it. Success
// gives an empty string; exceptions other than Exception pass through to GoogleTest.
template <class T>
std::string CreationError(T*& reference) {
  try {
    Application->CreateForm(reference);
  } catch (const Exception& e) {
    return e.Message();
  }
  return {};
}

// The error creating a T gave; the reference must be cleared again.
template <class T>
std::string FailedCreation() {
  T* form = nullptr;
  const std::string error = CreationError(form);
  // No row expects "created", so a reference left set fails the test whether or not there was an
  // error.
  if (form != nullptr) return "created";
  return error;
}

class LayoutTest : public testing::Test {
 protected:
  // Set before every test, because one of them switches it off and does not restore it.
  void SetUp() override { RequireDerivedFormResource = true; }
};

TEST_F(LayoutTest, MissingLayoutFailsWhenRequired) {
  // A non-null value that is never dereferenced: starting from null, the check below could not
  // tell a cleared reference from an untouched one.
  TForm2* form = reinterpret_cast<TForm2*>(0x1);
  EXPECT_EQ(CreationError(form), "The window class TForm2 has no layout TFORM2");
  EXPECT_EQ(form, nullptr);  // cleared again
  EXPECT_TRUE(Application->Components().empty());
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(LayoutTest, MissingLayoutGivesAnEmptyWindowWhenNotRequired) {
  RequireDerivedFormResource = false;
  TForm2* form = nullptr;
  EXPECT_EQ(CreationError(form), "");
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Components().empty());
  // The first window created becomes the main one, which holds here only because earlier tests
  // deleted theirs.
  EXPECT_EQ(Application->MainForm(), form);
  delete form;
  EXPECT_TRUE(Application->Components().empty());
}

// The layout is still required by SetUp, so this shows that TForm itself is exempt and only
// classes derived from it need one.
TEST_F(LayoutTest, PlainWindowNeedsNoLayout) {
  TForm* form = nullptr;
  EXPECT_EQ(CreationError(form), "");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->ClassName(), "TForm");
  delete form;
}

TEST_F(LayoutTest, LayoutIsFoundByThePublishedClassName) {
  TPlain* form = nullptr;
  EXPECT_EQ(CreationError(form), "");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->ClassName(), "TPlain");
  ASSERT_NE(form->Caption1, nullptr);
  EXPECT_EQ(form->Caption1->Caption(), "found");
  delete form;
}

TEST_F(LayoutTest, ReferenceHoldsTheWindowWhileItIsConstructedAndAfter) {
  EXPECT_EQ(CreationError(SelfAware), "");
  ASSERT_NE(SelfAware, nullptr);
  EXPECT_EQ(seenWhileConstructing, static_cast<void*>(SelfAware));
  EXPECT_EQ(Application->MainForm(), SelfAware);
  delete SelfAware;
  // The reference is global and would otherwise keep pointing at the deleted window.
  SelfAware = nullptr;
}

TEST_F(LayoutTest, ReferenceIsClearedWhenConstructionFails) {
  TFailing* form = reinterpret_cast<TFailing*>(0x1);
  EXPECT_EQ(CreationError(form), "no window");
  EXPECT_EQ(form, nullptr);
  EXPECT_TRUE(Application->Components().empty());
}

TEST_F(LayoutTest, ADefaultButtonStaysSoWhenAPlainOneFollowsIt) {
  TTwoButtons* form = nullptr;
  ASSERT_EQ(CreationError(form), "");
  ASSERT_TRUE(driver::ShowAndWait(*form));
  int pressed = 0;
  form->Start->OnClick = [&](TObject*) { ++pressed; };
  EXPECT_TRUE(driver::ShownAsDefault(*form->Start));
  EXPECT_FALSE(driver::ShownAsDefault(*form->Other));
  // Through the plain button and back to the box: the focus moving does not
  // take the default away either.
  driver::PressKey(*form->Box, driver::Key::Tab);
  // PressKey focuses the control it is given, so each Tab leaves from the control named, whatever
  // the one before it did.
  driver::PressKey(*form->Start, driver::Key::Tab);
  driver::PressKey(*form->Other, driver::Key::Tab);
  driver::ProcessEvents();
  EXPECT_TRUE(driver::ShownAsDefault(*form->Start));
  EXPECT_FALSE(driver::ShownAsDefault(*form->Other));
  // Return is typed in the edit, not on a button, so the count can go from 0 to 1 only through the
  // default button.
  driver::PressKey(*form->Box, driver::Key::Return);
  driver::ProcessEvents();
  EXPECT_EQ(pressed, 1);
  delete form;
}

struct UnreadableRow {
  const char* rule;
  // A plain function pointer, so that rows for different window classes fit in one table.
  std::string (*create)();
  const char* error;
};
// GoogleTest prints the parameter of a failed test with this.
std::ostream& operator<<(std::ostream& os, const UnreadableRow& r) {
  return os << r.rule;
}

class UnreadableLayoutTest : public LayoutTest,
                             public testing::WithParamInterface<UnreadableRow> {};

TEST_P(UnreadableLayoutTest, FailsAndLeavesNothingBehind) {
  EXPECT_EQ(GetParam().create(), GetParam().error);
  EXPECT_TRUE(Application->Components().empty());
}

const UnreadableRow kUnreadable[] = {
    {"handler_not_published", FailedCreation<TUnknownHandler>,
     "The method Missing of Button1 is not published"},
    {"control_class_differs_from_field", FailedCreation<TWrongClass>,
     "The control Caption1 does not match the class of its field"},
    {"two_controls_one_name", FailedCreation<TDuplicate>, "A control named twice already exists"},
    {"published_fields_without_control_named_all", FailedCreation<TMissingFields>,
     "The layout TMISSINGFIELDS has no control for Caption1, Edit1"},
    {"no_class_name_published", FailedCreation<TNameless>,
     "A window class has no name in its published table"},
    {"click_handler_on_a_label_refused", FailedCreation<TClickOnLabel>,
     "The control Caption1 has no OnClick event for Known"},
};
// The rule becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, UnreadableLayoutTest, testing::ValuesIn(kUnreadable),
                         [](const auto& info) { return std::string(info.param.rule); });

}  // namespace
