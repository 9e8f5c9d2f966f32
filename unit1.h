#pragma once

#include "gui.h"

// The main window: three instructions, three boxes, Start and the result
// line. It reckons on Start; it does not report errors, which leave
// Button1Click for the application's error box.
class TForm1 : public TForm {
 public:
  TButton* Button1 = nullptr;
  TEdit* Edit1 = nullptr;
  TEdit* Edit2 = nullptr;
  TEdit* Edit3 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TLabel* Label4 = nullptr;
  void Button1Click(TObject* Sender);

  using TForm::TForm;

  const TPublishedTable& Published() const override;
};

extern TForm1* Form1;

// The three entries (A, B, C) and the day, month and age worked out from
// them (D, M, V); each is stored as soon as it is known.
extern double A, B, C, D, M, V;
