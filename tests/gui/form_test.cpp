// The main window: its layout, texts, keyboard, the Start handler and the
// error box.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <cmath>
#include <vector>

#include "conversions.h"
#include "errors.h"
#include "forms.h"
#include "message_box.h"
#include "native.h"
#include "unit1.h"

namespace {

// Drives one shared Form1 through its Qt widgets and checks geometry, texts, keyboard handling,
// the calculation and the error box. The form is created and shown once; before each test or data
// row, init() empties the boxes and the result label, restores the Russian format and clears
// halts_. A test that changes something else, such as another caption, the window size or OnClick,
// has to put it back itself. The handler's numbers live in the globals A, B, C, D, M and V, which
// tests read with Stored() and preset with Store().
const TFormatSettings kRussian{",", "\u202F"};
const TFormatSettings kEnglish{".", ","};

// This and the next three helpers go through Form1 on each call, so they work only between
// initTestCase() and cleanupTestCase().
QWidget* Window() { return NativeWidget(*Form1); }
QLineEdit* Box(TEdit* edit) { return NativeWidget<QLineEdit>(*edit); }
QLabel* Label(TLabel* label) { return NativeWidget<QLabel>(*label); }
QPushButton* Button() { return NativeWidget<QPushButton>(*Form1->Button1); }

// One value for each of the six globals. Stored() and the data rows fill it by position, so
// reordering the fields would silently swap the expected values.
struct Numbers {
  double a, b, c, d, m, v;
};
Numbers Stored() { return {A, B, C, D, M, V}; }
void Store(const Numbers& n) { A = n.a, B = n.b, C = n.c, D = n.d, M = n.m, V = n.v; }

}  // namespace

// QTest::addColumn and QFETCH carry Numbers through Qt's meta-type system, which needs this
// declaration. The macro specialises a Qt template and so has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Numbers)

class FormTest : public QObject {
  Q_OBJECT

  std::vector<int> halts_;
  // What the error box last showed, and how it was answered.
  QString boxText_;

 private slots:
  void initTestCase() {
    Application->Initialize();
    // Notes the exit code instead of ending the process, so that a test can tell from an empty
    // halts_ that OK kept the program running.
    Application->Halt = [this](int code) { halts_.push_back(code); };
    RequireDerivedFormResource = true;
    Application->CreateForm(Form1);
    QVERIFY(Form1 != nullptr);
    QCOMPARE(Application->MainForm(), Form1);
    Form1->Show();
    QVERIFY(QTest::qWaitForWindowActive(Window()));
  }

  // Runs while the QApplication still exists, which the form's widgets need for their destruction.
  void cleanupTestCase() {
    delete Form1;
    Form1 = nullptr;
  }

  // The format is set anew for each row because handler() switches it to English for some. The six
  // numbers are not reset here, so a test that depends on their old values calls Store() first.
  void init() {
    for (TEdit* edit : {Form1->Edit1, Form1->Edit2, Form1->Edit3}) edit->SetText("");
    Form1->Label4->SetCaption("");
    FormatSettings = kRussian;
    halts_.clear();
  }

  // --- layout ---

  void window() {
    QWidget* w = Window();
    QCOMPARE(w->windowTitle(), QStringLiteral("Зорбинка"));
    QCOMPARE(w->size(), QSize(498, 520));
    QCOMPARE(w->pos(), QPoint(304, 116));
    QVERIFY(w->autoFillBackground());
    QCOMPARE(w->palette().color(QPalette::Window), QColor(181, 249, 243));
    QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(w->minimumSize() != w->maximumSize());  // sizeable
    QCOMPARE(Form1->Components().size(), size_t(8));
  }

  void controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("text");
    QTest::newRow("Label1_first_instruction")
        << "Label1" << QRect(46, 18, 434, 48)
        << "От суммы дня рождения и номера месяца отнимите ваш возраст.";
    QTest::newRow("Label2_second_instruction")
        << "Label2" << QRect(49, 111, 431, 73)
        << "От суммы дня рождения и возраста отнимите номер месяца рождения.";
    QTest::newRow("Label3_third_instruction")
        << "Label3" << QRect(46, 248, 434, 48)
        << "От суммы вашего возраста и номера месяца отнимите число дня рождения.";
    QTest::newRow("Edit1_empty") << "Edit1" << QRect(152, 73, 204, 23) << "";
    QTest::newRow("Edit2_not_aligned_with_Edit1") << "Edit2" << QRect(156, 207, 204, 23) << "";
    QTest::newRow("Edit3_empty") << "Edit3" << QRect(156, 315, 204, 23) << "";
    QTest::newRow("Button1_start") << "Button1" << QRect(176, 352, 161, 46) << "Старт";
    // The label ends at y = 416 + 112 = 528, 8 pixels below the 520 pixel high window. The
    // rectangle is expected as it is, not cut to the window.
    QTest::newRow("Label4_empty_reaching_below_client_area")
        << "Label4" << QRect(46, 416, 434, 112) << "";
  }

  void controls() {
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    QFETCH(QString, text);
    // Null stands for two failures: no component has this name, or the one that has it is not a
    // control.
    auto* control = dynamic_cast<TControl*>(Form1->FindComponent(name.toStdString()));
    QVERIFY(control != nullptr);
    QWidget* widget = NativeWidget(*control);
    QCOMPARE(widget->geometry(), rect);
    // geometry() is relative to the parent widget, so the rectangles above are window coordinates
    // only if the window itself is the direct parent.
    QCOMPARE(widget->parentWidget(), Window());
    // Each cast gives null for the other kinds of widget, so a row runs just the text check that
    // fits its control.
    if (auto* label = qobject_cast<QLabel*>(widget)) QCOMPARE(label->text(), text);
    if (auto* box = qobject_cast<QLineEdit*>(widget)) QCOMPARE(box->text(), text);
    if (auto* button = qobject_cast<QPushButton*>(widget)) QCOMPARE(button->text(), text);
  }

  void fieldsPointAtTheControls() {
    QCOMPARE(Form1->FindComponent("Label1"), Form1->Label1);
    QCOMPARE(Form1->FindComponent("Edit2"), Form1->Edit2);
    QCOMPARE(Form1->FindComponent("Button1"), Form1->Button1);
    QCOMPARE(Form1->FindComponent("Label4"), Form1->Label4);
    // Created in the layout's order.
    const std::vector<std::string> order = {"Label1", "Label2", "Label3", "Edit1",
                                            "Edit2",  "Edit3",  "Button1", "Label4"};
    // Compares only the first eight positions; that there are no further components is checked by
    // window().
    for (size_t i = 0; i < order.size(); ++i)
      QCOMPARE(Form1->Components()[i]->Name(), order[i]);
  }

  void labelStyle_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("wordWrap");
    QTest::newRow("Label1_wraps") << "Label1" << true;
    QTest::newRow("Label2_wraps") << "Label2" << true;
    QTest::newRow("Label3_wraps") << "Label3" << true;
    QTest::newRow("Label4_one_line") << "Label4" << false;
  }

  void labelStyle() {
    QFETCH(QString, name);
    QFETCH(bool, wordWrap);
    auto* label = qobject_cast<QLabel*>(
        NativeWidget(*dynamic_cast<TControl*>(Form1->FindComponent(name.toStdString()))));
    QVERIFY(label != nullptr);
    QCOMPARE(label->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    QCOMPARE(label->wordWrap(), wordWrap);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(!label->autoFillBackground());  // the window's colour shows through
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    QCOMPARE(label->font().pixelSize(), 19);
    // QFontInfo tells which font is really used, while font().family() would only repeat the one
    // asked for. Liberation Serif is accepted as it has the same metrics as Times New Roman and
    // commonly replaces it on Linux.
    const QString family = QFontInfo(label->font()).family();
    QVERIFY2(family == "Times New Roman" || family == "Liberation Serif", qPrintable(family));
  }

  void fixedSizeLabelKeepsItsRectangle() {
    Form1->Label4->SetCaption(std::string(300, 'W'));
    QCOMPARE(Label(Form1->Label4)->geometry(), QRect(46, 416, 434, 112));
    Form1->Label1->SetCaption("x");
    QCOMPARE(Label(Form1->Label1)->geometry(), QRect(46, 18, 434, 48));
    // init() clears only Label4, and accessibleNames() later expects this very text as the name of
    // Edit1, so the caption must be put back.
    Form1->Label1->SetCaption("От суммы дня рождения и номера месяца отнимите ваш возраст.");
  }

  void longResultIsCentredAndClippedOnBothSides() {
    Form1->Label4->SetCaption(std::string(120, 'W'));
    const QImage image = Label(Form1->Label4)->grab().toImage();
    // True if column x has a dark pixel within the top 25 rows, where the first line of the 19
    // pixel font lies.
    auto inked = [&](int x) {
      for (int y = 0; y < 25; ++y)
        if (qGray(image.pixel(x, y)) < 128) return true;
      return false;
    };
    // Text runs off both edges on the first line, and nothing wraps below it.
    int leftInk = 0, rightInk = 0;
    // Counts the inked columns among the outermost 20 on each side. Gaps between and inside the
    // letters leave some columns blank, so one inked column a side is enough. Left-aligned text
    // would also have ink at both edges; the alignment itself is checked in labelStyle().
    for (int x = 0; x < 20; ++x) leftInk += inked(x), rightInk += inked(image.width() - 1 - x);
    QVERIFY(leftInk > 0);
    QVERIFY(rightInk > 0);
    for (int y = 40; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) QVERIFY(qGray(image.pixel(x, y)) >= 128);
  }

  void button() {
    QPushButton* b = Button();
    QVERIFY(b->isDefault());
    QCOMPARE(b->palette().color(QPalette::Button), QColor(255, 0, 255));
    QVERIFY(b->toolTip().isEmpty());  // hints on, but no hint text
    // A platform's own style may ignore the palette's button colour, whereas Fusion paints from
    // it, so the colour checked above counts only together with the style.
    QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
  }

  void boxesHaveNoLengthLimit() {
    // Well beyond 32767, the maximum length a QLineEdit has by default: with that limit left in
    // place setText() would cut the text and the sizes below would differ.
    const QString longText(100000, QLatin1Char('7'));
    Box(Form1->Edit1)->setText(longText);
    QCOMPARE(Box(Form1->Edit1)->text().size(), longText.size());
    QCOMPARE(Form1->Edit1->Text().size(), size_t(100000));
    QVERIFY(Box(Form1->Edit1)->validator() == nullptr);
    QCOMPARE(Box(Form1->Edit1)->inputMask(), QString());
  }

  void resizingMovesNothing() {
    QWidget* w = Window();
    std::vector<QRect> before;
    for (TComponent* c : Form1->Components())
      before.push_back(NativeWidget(*dynamic_cast<TControl*>(c))->geometry());
    w->resize(900, 800);
    // The window system settles the size of a shown window in its own time, so this retries until
    // the new size is there. Comparing the controls earlier could pass simply because nothing had
    // been resized yet.
    QTRY_COMPARE(w->size(), QSize(900, 800));
    for (size_t i = 0; i < before.size(); ++i)
      QCOMPARE(NativeWidget(*dynamic_cast<TControl*>(Form1->Components()[i]))->geometry(),
               before[i]);
    w->resize(498, 520);
  }

  // --- screen readers ---

  void accessibleNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessibleName");
    QTest::newRow("Edit1_named_by_its_instruction")
        << "Edit1" << "От суммы дня рождения и номера месяца отнимите ваш возраст.";
    QTest::newRow("Edit2_named_by_its_instruction")
        << "Edit2" << "От суммы дня рождения и возраста отнимите номер месяца рождения.";
    QTest::newRow("Edit3_named_by_its_instruction")
        << "Edit3" << "От суммы вашего возраста и номера месяца отнимите число дня рождения.";
    QTest::newRow("Button1_named_by_its_caption") << "Button1" << "Старт";
  }

  void accessibleNames() {
    QFETCH(QString, name);
    QFETCH(QString, accessibleName);
    auto* control = dynamic_cast<TControl*>(Form1->FindComponent(name.toStdString()));
    // Asks for the interface that Qt offers to assistive tools, so the check holds however the
    // name came to be set on the widget.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(NativeWidget(*control));
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->text(QAccessible::Name), accessibleName);
  }

  // --- keyboard ---

  void focusStartsInEdit1AndTabCycles() {
    QCOMPARE(QApplication::focusWidget(), Box(Form1->Edit1));
    // The list ends in Edit1 again, which proves that Tab wraps round and also gives the backward
    // walk below its starting point.
    const std::vector<QWidget*> forward = {Box(Form1->Edit2), Box(Form1->Edit3), Button(),
                                           Box(Form1->Edit1)};
    for (QWidget* next : forward) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
    const std::vector<QWidget*> backward = {Button(), Box(Form1->Edit3), Box(Form1->Edit2),
                                            Box(Form1->Edit1)};
    for (QWidget* next : backward) {
      // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still set.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      QCOMPARE(QApplication::focusWidget(), next);
    }
  }

  void enter_data() {
    QTest::addColumn<int>("target");  // 0-2: a box, 3: the button, 4: the window
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("presses");
    for (int target = 0; target < 5; ++target) {
      const QByteArray where = QByteArray("in_") + QByteArray::number(target);
      QTest::newRow(where + "_return_presses_start")
          << target << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
      // Qt marks keys of the numeric pad with KeypadModifier. It must not count as a held modifier
      // here, while Alt added to it in the last row below must stop the press.
      QTest::newRow(where + "_keypad_enter_presses_start")
          << target << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
      QTest::newRow(where + "_shift_return_does_nothing")
          << target << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 0;
      QTest::newRow(where + "_ctrl_return_does_nothing")
          << target << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
      QTest::newRow(where + "_alt_enter_does_nothing")
          << target << int(Qt::Key_Enter) << int(Qt::AltModifier | Qt::KeypadModifier) << 0;
    }
  }

  void enter() {
    QFETCH(int, target);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, presses);
    QWidget* widgets[] = {Box(Form1->Edit1), Box(Form1->Edit2), Box(Form1->Edit3), Button(),
                          Window()};
    int count = 0;
    const TNotifyEvent original = Form1->Button1->OnClick;
    Form1->Button1->OnClick = [&](TObject* sender) {
      // On failure QCOMPARE returns from this lambda only, so count would stay 0 and the original
      // handler would not run; the enclosing test goes on.
      QCOMPARE(sender, static_cast<TObject*>(Form1->Button1));
      ++count;
      original(sender);
    };
    // Valid entries, giving 15, 6 and 30, so that a press which gets through leaves text in Label4
    // and raises no error box.
    Form1->Edit1->SetText("-9");
    Form1->Edit2->SetText("39");
    Form1->Edit3->SetText("21");
    QTest::keyClick(widgets[target], Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Put back before the comparisons: a failing QCOMPARE returns from the test at once, and
    // OnClick would keep a lambda that refers to locals which are gone.
    Form1->Button1->OnClick = original;
    QCOMPARE(count, presses);
    // init() has emptied the label, so it is still empty exactly when the handler did not run.
    QCOMPARE(Form1->Label4->Caption().empty(), presses == 0);
  }

  void clickRunsTheHandler() {
    Form1->Edit1->SetText("1");
    Form1->Edit2->SetText("2");
    Form1->Edit3->SetText("4");
    QTest::mouseClick(Button(), Qt::LeftButton);
    QCOMPARE(Label(Form1->Label4)->text(),
             QStringLiteral("   День рождения   1,5   Месяц    2,5   Ваш возраст   3"));
  }

  // --- the Start handler ---

  void handler_data() {
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QString>("e1");
    QTest::addColumn<QString>("e2");
    QTest::addColumn<QString>("e3");
    QTest::addColumn<QString>("result");  // the result line, or empty on error
    QTest::addColumn<QString>("error");
    QTest::addColumn<Numbers>("after");
    const Numbers old{101, 102, 103, 104, 105, 106};
    // A null string, which handler() takes to mean that the label still shows the caption it had
    // before the press.
    const QString unchanged;
    QTest::newRow("typical_person")
        << true << "-9" << "39" << "21"
        << "   День рождения   15   Месяц    6   Ваш возраст   30" << "" << Numbers{-9, 39, 21, 15, 6, 30};
    QTest::newRow("halves_shown_with_comma")
        << true << "1" << "2" << "4"
        << "   День рождения   1,5   Месяц    2,5   Ваш возраст   3" << "" << Numbers{1, 2, 4, 1.5, 2.5, 3};
    QTest::newRow("zeros")
        << true << "0" << "0" << "0"
        << "   День рождения   0   Месяц    0   Ваш возраст   0" << "" << Numbers{0, 0, 0, 0, 0, 0};
    QTest::newRow("negative_results_have_minus")
        << true << "-10" << "-2" << "0"
        << "   День рождения   -6   Месяц    -5   Ваш возраст   -1" << "" << Numbers{-10, -2, 0, -6, -5, -1};
    QTest::newRow("blanks_and_tabs_accepted")
        << true << " 12,5\t" << "\t1 " << "  0"
        << "   День рождения   6,75   Месяц    6,25   Ваш возраст   0,5" << "" << Numbers{12.5, 1, 0, 6.75, 6.25, 0.5};
    QTest::newRow("large_result_in_exponent_form")
        << true << "2E15" << "0" << "0"
        << "   День рождения   1E15   Месяц    1E15   Ваш возраст   0" << "" << Numbers{2e15, 0, 0, 1e15, 1e15, 0};
    QTest::newRow("english_point")
        << false << "12.5" << "1.5" << "0"
        << "   День рождения   7   Месяц    6.25   Ваш возраст   0.75" << "" << Numbers{12.5, 1.5, 0, 7, 6.25, 0.75};
    QTest::newRow("all_empty_fails_on_edit1")
        << true << "" << "" << "" << unchanged << "\"\" is an invalid float" << old;
    QTest::newRow("invalid_edit2_after_valid_edit1_updates_A_only")
        << true << "5" << "abc" << "1" << unchanged << "\"abc\" is an invalid float"
        << Numbers{5, 102, 103, 104, 105, 106};
    QTest::newRow("message_shows_blanks_as_typed")
        << true << "1" << "2" << " x\t" << unchanged << "\" x\t\" is an invalid float"
        << Numbers{1, 2, 103, 104, 105, 106};
    QTest::newRow("russian_point_invalid")
        << true << "12.5" << "1" << "1" << unchanged << "\"12.5\" is an invalid float" << old;
    QTest::newRow("english_comma_invalid")
        << false << "12,5" << "1" << "1" << unchanged << "\"12,5\" is an invalid float" << old;
    QTest::newRow("overflow_in_conversion")
        << true << "1e400" << "1" << "1" << unchanged << "Floating point overflow" << old;
    // Each entry fits a double, but their sum of 2e308 is above the largest one, about 1.8e308,
    // although its half would fit again. A, B and C are stored by then. In the next two rows the
    // failing sum comes later, so D, and then M as well, already hold 5e307.
    QTest::newRow("overflow_in_day_keeps_D_M_V")
        << true << "1e308" << "1e308" << "0" << unchanged << "Floating point overflow"
        << Numbers{1e308, 1e308, 0, 104, 105, 106};
    QTest::newRow("overflow_in_month_keeps_M_V")
        << true << "1e308" << "0" << "1e308" << unchanged << "Floating point overflow"
        << Numbers{1e308, 0, 1e308, 5e307, 105, 106};
    QTest::newRow("overflow_in_age_keeps_V")
        << true << "0" << "1e308" << "1e308" << unchanged << "Floating point overflow"
        << Numbers{0, 1e308, 1e308, 5e307, 5e307, 106};
  }

  void handler() {
    QFETCH(bool, russian);
    QFETCH(QString, e1);
    QFETCH(QString, e2);
    QFETCH(QString, e3);
    QFETCH(QString, result);
    QFETCH(QString, error);
    QFETCH(Numbers, after);
    FormatSettings = russian ? kRussian : kEnglish;
    Store({101, 102, 103, 104, 105, 106});
    const std::string before = "previous result";
    Form1->Label4->SetCaption(before);
    Form1->Edit1->SetText(e1.toStdString());
    Form1->Edit2->SetText(e2.toStdString());
    Form1->Edit3->SetText(e3.toStdString());
    QString raised;
    try {
      // Called directly and not through a click, so that the exception arrives in the catch below
      // instead of in the application's error box.
      Form1->Button1Click(Form1->Button1);
    } catch (const Exception& e) {
      raised = QString::fromStdString(e.Message());
    }
    QCOMPARE(raised, error);
    QCOMPARE(Form1->Label4->Caption(), result.isEmpty() ? before : result.toStdString());
    const Numbers got = Stored();
    // Numbers has no comparison of its own, and going field by field shows which value is wrong.
    // For doubles QCOMPARE allows a tiny relative difference.
    QCOMPARE(got.a, after.a);
    QCOMPARE(got.b, after.b);
    QCOMPARE(got.c, after.c);
    QCOMPARE(got.d, after.d);
    QCOMPARE(got.m, after.m);
    QCOMPARE(got.v, after.v);
  }

  // The second press must replace the line and start again from the boxes, without adding to the
  // first result. For 3, 8 and -1 the halves are 11 / 2 = 5.5, 2 / 2 = 1 and 7 / 2 = 3.5.
  void pressingTwiceGivesTheSameLine() {
    Form1->Edit1->SetText("3");
    Form1->Edit2->SetText("8");
    Form1->Edit3->SetText("-1");
    Form1->Button1->Click();
    const std::string first = Form1->Label4->Caption();
    Form1->Button1->Click();
    QCOMPARE(Form1->Label4->Caption(), first);
    QCOMPARE(first, std::string("   День рождения   5,5   Месяц    1   Ваш возраст   3,5"));
  }

  // --- the error box ---

  void errorBoxText_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("text");
    // ErrorBoxText() separates lines with a carriage return; the box on the screen has line feeds
    // in their place, as the tests further down expect.
    const QByteArray tail = "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
    QTest::newRow("full_stop_added") << QByteArray("\"x\" is an invalid float")
                                     << "\"x\" is an invalid float." + tail;
    QTest::newRow("no_second_full_stop") << QByteArray("Done.") << "Done." + tail;
    // No full stop is added to an empty message, so the text starts straight with the two line
    // breaks.
    QTest::newRow("empty_message_only_the_lines") << QByteArray() << tail;
    // The byte E9 opens a three-byte UTF-8 sequence, but nothing follows it, so the message is not
    // valid UTF-8. Read as Latin-1 it is é, which is C3 A9 in UTF-8, and the full stop is added
    // after the conversion.
    QTest::newRow("invalid_utf8_read_as_latin1")
        << QByteArray("caf\xE9") << QByteArray("caf\xC3\xA9.") + tail;
  }

  void errorBoxText() {
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, text);
    QCOMPARE(QByteArray::fromStdString(ErrorBoxText(message.toStdString())), text);
  }

  void errorBoxShowsTheMessageAndOkGoesBack_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("ok_button") << false;
    QTest::newRow("return_key_answers_ok") << true;
  }

  void errorBoxShowsTheMessageAndOkGoesBack() {
    QFETCH(bool, byKey);
    Form1->Edit1->SetText("1");
    Form1->Edit2->SetText("2");
    Form1->Edit3->SetText("4");
    Form1->Button1->Click();
    const std::string line = Form1->Label4->Caption();
    // Zeros replace the numbers of the successful press, so that afterwards A = 1 proves the
    // failing press stored the first box, and B = 0 that it stopped at the second.
    Store({0, 0, 0, 0, 0, 0});
    Form1->Edit2->SetText("дважды два");
    QString title, text, okText, cancelText, defaultText, escapeText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Everything to be compared is copied out while the box is up; once the key press below
    // returns, the box has been answered and can no longer be asked.
    OnNextMessageBox([&](QMessageBox& box) {
      title = box.windowTitle();
      text = box.text();
      icon = box.icon();
      QAbstractButton* ok = ButtonWithText(box, "&OK");
      QAbstractButton* cancel = ButtonWithText(box, "Cancel");
      okText = ok ? ok->text() : QString();
      cancelText = cancel ? cancel->text() : QString();
      defaultText = box.defaultButton() ? box.defaultButton()->text() : QString();
      // The escape button is the one that Escape and the title bar's close button stand for, so
      // both of them mean Cancel, not OK.
      escapeText = box.escapeButton() ? box.escapeButton()->text() : QString();
      QCOMPARE(box.buttons().size(), 2);
      QVERIFY(box.isModal());
      if (byKey)
        QTest::keyClick(&box, Qt::Key_Return);
      else
        ok->click();
    });
    QTest::keyClick(Box(Form1->Edit3), Qt::Key_Return);
    QCOMPARE(title, QString::fromStdString(Application->EffectiveTitle()));
    QCOMPARE(title, QStringLiteral("form_test"));  // this executable's name
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(text, QStringLiteral("\"дважды два\" is an invalid float.\n\nPress OK to ignore and "
                                  "risk data corruption.\nPress Cancel to kill the program."));
    QCOMPARE(okText, QStringLiteral("&OK"));
    QCOMPARE(cancelText, QStringLiteral("Cancel"));
    QCOMPARE(defaultText, QStringLiteral("&OK"));
    QCOMPARE(escapeText, QStringLiteral("Cancel"));
    QVERIFY(halts_.empty());
    // Back in the window as it was: the result line and the boxes.
    QCOMPARE(Form1->Label4->Caption(), line);
    QCOMPARE(Form1->Edit2->Text(), std::string("дважды два"));
    QCOMPARE(A, 1.0);  // stored before the failing box
    QCOMPARE(B, 0.0);
    // Corrected entries then work.
    Form1->Edit2->SetText("3");
    QTest::keyClick(Box(Form1->Edit3), Qt::Key_Return);
    QCOMPARE(Form1->Label4->Caption(),
             std::string("   День рождения   2   Месяц    2,5   Ваш возраст   3,5"));
  }

  void hostileEntryKeepsTheBoxOnTheScreen_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("shownStart");  // how the box's text begins
    QString lines;
    for (int i = 1; i <= 100; ++i) lines += QString::number(i) + QLatin1Char('\n');
    // The final x makes the entry no number at all. The opening quote and 79 digits fill a first
    // line of 80 characters, after which the text is broken and goes on with the next digit.
    QTest::newRow("200000_digits_middle_left_out")
        << QString(200000, QLatin1Char('9')) + QLatin1Char('x') << "\"" + QString(79, QLatin1Char('9')) + "\n9";
    QTest::newRow("100_lines_middle_lines_left_out") << lines << "\"1\n2\n3\n";
    QTest::newRow("tabs_shown_as_blanks") << QStringLiteral("\tб").repeated(5000) << "\" б б б";
    // The zero character in the middle must not end the text early: what follows it has to appear
    // too, with 0, 1 and 7F each replaced by its visible control picture.
    QTest::newRow("nul_and_controls_shown_as_pictures")
        << QStringLiteral("12") + QChar(0) + QStringLiteral("ab\x01\x7f") << "\"12␀ab␁␡\" is an invalid float.";
  }

  void hostileEntryKeepsTheBoxOnTheScreen() {
    QFETCH(QString, entry);
    QFETCH(QString, shownStart);
    Box(Form1->Edit1)->setText(entry);
    // Makes sure the edit control took the entry unchanged, line breaks and control characters
    // included, so that the checks below are about the error box and not about what the control
    // dropped.
    QCOMPARE(Box(Form1->Edit1)->text(), entry);
    QRect boxGeometry, screen;
    // Starts as false so that the test fails if no box comes up; the callback sets it to true and
    // lets each button that is hidden or out of place turn it back.
    bool buttonsReachable = false;
    QString shown;
    OnNextMessageBox([&](QMessageBox& box) {
      boxGeometry = box.frameGeometry();
      screen = box.screen()->availableGeometry();
      shown = box.text();
      buttonsReachable = true;
      for (QAbstractButton* b : box.buttons())
        buttonsReachable &= b->isVisible() && box.rect().contains(b->geometry());
      ButtonWithText(box, "&OK")->click();
    });
    QTest::keyClick(Box(Form1->Edit1), Qt::Key_Return);
    QVERIFY(boxGeometry.isValid());
    // The frame includes the title bar, and the available geometry leaves out areas such as a task
    // bar, so the whole window has to fit into the usable part of the screen.
    QVERIFY2(screen.contains(boxGeometry), qPrintable(QStringLiteral("box %1x%2 on %3x%4")
                                                          .arg(boxGeometry.width())
                                                          .arg(boxGeometry.height())
                                                          .arg(screen.width())
                                                          .arg(screen.height())));
    QVERIFY(buttonsReachable);
    QVERIFY2(shown.startsWith(shownStart), qPrintable(shown.left(100)));
    QVERIFY(shown.endsWith(QStringLiteral(
        "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.")));
    // The closing lines account for three of the line breaks, which leaves at most 16 for the
    // message, even when the entry has 100 lines.
    QVERIFY(shown.count(QLatin1Char('\n')) < 20);
    QVERIFY(halts_.empty());
  }

  void markupInAnEntryIsShownAsTyped() {
    Form1->Edit1->SetText("<b>bold</b>");
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    OnNextMessageBox([&](QMessageBox& box) {
      text = box.text();
      format = box.textFormat();
      ButtonWithText(box, "&OK")->click();
    });
    QTest::keyClick(Box(Form1->Edit1), Qt::Key_Return);
    // text() returns the tags as typed in either case, so only the format shows that they are not
    // interpreted: with AutoText, Qt would recognise the markup and display the word in bold. The
    // variable starts as AutoText, so a box that never came fails here too.
    QCOMPARE(format, Qt::PlainText);
    QVERIFY(text.startsWith(QStringLiteral("\"<b>bold</b>\" is an invalid float.")));
  }
};

// Supplies main(), which creates the QApplication and runs the private slots. The include below is
// needed because the Q_OBJECT class is defined in a source file, so its moc output has to be
// compiled along with it.
QTEST_MAIN(FormTest)
#include "form_test.moc"
