/*
 * Turns three numbers typed by the user into a day, a month and an age, and describes the window
 * in which this happens. The layout is constant data, built by small helper functions and handed
 * over by a static registration object. It names controls and the click handler by strings, and
 * the published table pairs those same strings with the class's members. A click reads the three
 * boxes, works out the results in globals and writes them to Label4.
 */
#include "unit1.h"

#include "conversions.h"
#include "reckoning.h"

TForm1* Form1 = nullptr;
double A = 0, B = 0, C = 0, D = 0, M = 0, V = 0;

void TForm1::Button1Click(TObject* /*Sender*/) {
  // Entries are read in order, so if the second is rejected, A is already new while the other
  // globals and Label4 keep their earlier values.
  A = StrToFloat(Edit1->Text());
  B = StrToFloat(Edit2->Text());
  C = StrToFloat(Edit3->Text());
  // Adding two entries cancels two of the unknowns. For day 10, month 5 and age 30 the entries are
  // -15, 35 and 25: A + B = 20 gives 10, A + C = 10 gives 5, B + C = 60 gives 30.
  D = HalfSum(A, B);
  M = HalfSum(A, C);
  V = HalfSum(B, C);
  Label4->SetCaption(ResultLine(D, M, V));
}

const TPublishedTable& TForm1::Published() const {
  // Renaming a member means changing its string here and in kControls too.
  static constexpr TPublishedField fields[] = {
      PublishField<&TForm1::Button1>("Button1"), PublishField<&TForm1::Edit1>("Edit1"),
      PublishField<&TForm1::Edit2>("Edit2"),     PublishField<&TForm1::Edit3>("Edit3"),
      PublishField<&TForm1::Label1>("Label1"),   PublishField<&TForm1::Label2>("Label2"),
      PublishField<&TForm1::Label3>("Label3"),   PublishField<&TForm1::Label4>("Label4"),
  };
  static constexpr TPublishedMethod methods[] = {
      PublishMethod<&TForm1::Button1Click>("Button1Click"),
  };
  // Static because the function returns a reference to it.
  static constexpr TPublishedTable table{"TForm1", fields, methods};
  return table;
}

// The window's layout.
namespace {

constexpr TFontResource kLabelFont{
    .Name = "Times New Roman",
    .Height = -19,
    .CharSet = TFontCharset::Russian,
    .Pitch = TFontPitch::fpVariable,
    .Quality = TFontQuality::fqDraft,
};

constexpr TControlResource kLabel{
    .Kind = TControlKind::Label,
    .Alignment = TAlignment::taCenter,
    .AutoSize = false,
    .WordWrap = true,
    .ParentFont = false,
    .Font = kLabelFont,
    .ParentColor = false,
};

constexpr TControlResource Label(const char* name, int left, int top, int width, int height,
                                 const char* caption, const char* focusControl,
                                 bool wordWrap = true) {
  // A copy, so kLabel stays as it is for the next label.
  TControlResource label = kLabel;
  label.Name = name;
  label.Left = left;
  label.Top = top;
  label.Width = width;
  label.Height = height;
  label.Caption = caption;
  label.WordWrap = wordWrap;
  label.FocusControl = focusControl;
  return label;
}

// The line that shows the answer: read out to a screen reader's user as it
// comes, since the focus stays where it was.
constexpr TControlResource Announced(TControlResource label) {
  label.AnnounceChanges = true;
  return label;
}

constexpr TControlResource Edit(const char* name, int left, int top, int tabOrder) {
  return {.Kind = TControlKind::Edit,
          .Name = name,
          .Left = left,
          .Top = top,
          .Width = 204,
          .Height = 23,
          .TabOrder = tabOrder};
}

// Tab order is set by the numbers given, not by position in this array; the labels are given none.
constexpr TControlResource kControls[] = {
    Label("Label1", 46, 18, 434, 48,
          "От суммы дня рождения и номера месяца отнимите ваш возраст.", "Edit1"),
    Label("Label2", 49, 111, 431, 73,
          "От суммы дня рождения и возраста отнимите номер месяца рождения.", "Edit2"),
    Label("Label3", 46, 248, 434, 48,
          "От суммы вашего возраста и номера месяца отнимите число дня рождения.", "Edit3"),
    Edit("Edit1", 152, 73, 0),
    Edit("Edit2", 156, 207, 1),
    Edit("Edit3", 156, 315, 2),
    {.Kind = TControlKind::Button,
     .Name = "Button1",
     .Left = 176,
     .Top = 352,
     .Width = 161,
     .Height = 46,
     .TabOrder = 3,
     .Caption = "Старт",
     .Color = clFuchsia,
     .Default = true,
     .ShowHint = true,
     .ParentShowHint = false,
     .OnClick = "Button1Click"},
    Announced(Label("Label4", 46, 416, 434, 112, "", nullptr, false)),
};

constexpr TFormResource TFORM1{
    .Name = "TFORM1",
    .Caption = "Зорбинка",
    .Left = 304,
    .Top = 116,
    .Width = 498,
    .Height = 520,
    .ClientWidth = 498,
    .ClientHeight = 520,
    .Color = 15989173,  // RGB 181, 249, 243
    .Controls = kControls,
};

// Runs during static initialisation; TFORM1 is constexpr, so it is complete by then.
const TFormResourceRegistration registerForm1(TFORM1);

}  // namespace
