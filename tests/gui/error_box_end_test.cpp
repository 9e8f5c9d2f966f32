// Answers that end the program: each row runs in a process of its own, as the
// program does not come back from them.
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <vector>

#include "forms.h"
#include "message_box.h"
#include "native.h"
#include "unit1.h"

// Starts a failing calculation by pressing Return on an entry that is no number, answers the error
// box in the way the row names, and checks the exit code that reaches Application->Halt. Halt is
// replaced by a lambda that notes the code in halts_, so the process lives on to be checked. Once
// an answer has ended the program, the static flag ended makes later rows in the same process
// skip.
class ErrorBoxEndTest : public QObject {
  Q_OBJECT

  std::vector<int> halts_;

 private slots:
  void initTestCase() {
    Application->Initialize();
    Application->Halt = [this](int code) { halts_.push_back(code); };
    Application->CreateForm(Form1);
    Form1->Show();
    QVERIFY(QTest::qWaitForWindowActive(NativeWidget(*Form1)));
  }

  void cleanupTestCase() {
    delete Form1;
    Form1 = nullptr;
  }

  void endsTheProgram_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("cancel_button") << 0;
    QTest::newRow("escape_key") << 1;
    QTest::newRow("close_button") << 2;
    QTest::newRow("second_error_while_reporting") << 3;
  }

  void endsTheProgram() {
    static bool ended = false;
    if (ended) QSKIP("the program has ended: run each row on its own");
    QFETCH(int, answer);
    Form1->Edit1->SetText("x");
    Form1->Label4->SetCaption("before");
    // Taken inside the callback, before OK is clicked: a halt that came only after the box had
    // closed would leave this at 0 and fail the row.
    size_t haltsWhileUp = 0;
    bool boxShown = false;
    OnNextMessageBox([&](QMessageBox& box) {
      boxShown = true;
      switch (answer) {
        case 0: ButtonWithText(box, "Cancel")->click(); break;
        case 1: QTest::keyClick(&box, Qt::Key_Escape); break;
        case 2: box.close(); break;
        case 3:
          Application->HandleException(std::make_exception_ptr(Exception("again")));
          haltsWhileUp = halts_.size();
          ButtonWithText(box, "&OK")->click();
          break;
      }
    });
    QTest::keyClick(NativeWidget(*Form1->Edit1), Qt::Key_Return);
    ended = answer != 3;
    QVERIFY(boxShown);
    if (answer == 3) {
      // The second error ends the program at once, with the box still up.
      QCOMPARE(haltsWhileUp, size_t(1));
      QCOMPARE(halts_, std::vector<int>{0});
      return;
    }
    QCOMPARE(halts_, std::vector<int>{0});
    QCOMPARE(Form1->Label4->Caption(), std::string("before"));
  }
};

QTEST_MAIN(ErrorBoxEndTest)
#include "error_box_end_test.moc"
