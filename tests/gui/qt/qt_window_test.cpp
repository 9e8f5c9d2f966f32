// The main window as Qt draws it and tells screen readers of it: colours and
// pixels, fonts as resolved, accessible names, and the message box's widget.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "driver.h"
#include "expected_texts.h"
#include "gui.h"
#include "message_box.h"
#include "native.h"
#include "unit1.h"

namespace {

QWidget* Window() {
  return NativeWidget(Form1->Peer());
}
QLabel* Label(TLabel* label) {
  return NativeWidget<QLabel>(label->Peer());
}

QAccessibleInterface* AccessibleOf(const TControl& control) {
  return QAccessible::queryAccessibleInterface(NativeWidget(control.Peer()));
}

// Pixels of a widget's image that are (nearly) the colour.
double ShareOf(const QImage& image, QColor colour) {
  int hits = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) < 24 && std::abs(c.green() - colour.green()) < 24 &&
          std::abs(c.blue() - colour.blue()) < 24)
        ++hits;
    }
  return double(hits) / (image.width() * image.height());
}

// The texts of the labels an assistive tool meets walking down from a
// widget, showing or not.
void LabelTexts(QAccessibleInterface* node, QStringList& texts) {
  if (node == nullptr) return;
  if (node->role() == QAccessible::StaticText) texts << node->text(QAccessible::Name);
  for (int i = 0; i < node->childCount(); ++i) LabelTexts(node->child(i), texts);
}

}  // namespace

class QtWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    Application->Initialize();
    Application->Halt = [](int) {};
    RequireDerivedFormResource = true;
    Application->CreateForm(Form1);
    QVERIFY(driver::ShowAndWait(*Form1));
  }

  void cleanupTestCase() {
    delete Form1;
    Form1 = nullptr;
  }

  void windowIsFilledWithItsColour() {
    const QImage image = Window()->grab().toImage();
    // Most of the client area is the pale aqua, controls and text aside.
    QVERIFY2(ShareOf(image, QColor(181, 249, 243)) > 0.6,
             qPrintable(QString::number(ShareOf(image, QColor(181, 249, 243)))));
  }

  void labelsAreTransparentPlainTextInASerifFont_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < 4; ++i) QTest::newRow(QByteArray("Label") + QByteArray::number(i + 1)) << i;
  }

  void labelsAreTransparentPlainTextInASerifFont() {
    QFETCH(int, index);
    TLabel* labels[] = {Form1->Label1, Form1->Label2, Form1->Label3, Form1->Label4};
    QLabel* label = Label(labels[index]);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    QCOMPARE(label->font().pixelSize(), 19);
    const QString family = QFontInfo(label->font()).family();
    QVERIFY2(family == "Times New Roman" || family == "Liberation Serif", qPrintable(family));
    // The window's colour shows around the text.
    const QImage image = Window()->grab(label->geometry()).toImage();
    QVERIFY(ShareOf(image, QColor(181, 249, 243)) > 0.5);
  }

  void startIsPaintedFuchsia() {
    const QImage face = NativeWidget(Form1->Button1->Peer())->grab().toImage();
    // The style shades the face: count the pixels of a fuchsia hue.
    int fuchsia = 0;
    for (int y = 0; y < face.height(); ++y)
      for (int x = 0; x < face.width(); ++x) {
        const QColor c = face.pixelColor(x, y);
        fuchsia += c.red() > 200 && c.blue() > 200 && c.green() < std::min(c.red(), c.blue()) - 60;
      }
    const double share = double(fuchsia) / (face.width() * face.height());
    QVERIFY2(share > 0.7, qPrintable(QString::number(share)));
  }

  void longResultIsCentredAndClippedOnBothSides() {
    Form1->Label4->SetCaption(std::string(120, 'W'));
    const QImage image = Label(Form1->Label4)->grab().toImage();
    auto inked = [&](int x) {
      for (int y = 0; y < 25; ++y)
        if (qGray(image.pixel(x, y)) < 128) return true;
      return false;
    };
    // Text runs off both edges on the first line, and nothing wraps below it.
    int leftInk = 0, rightInk = 0;
    for (int x = 0; x < 20; ++x) leftInk += inked(x), rightInk += inked(image.width() - 1 - x);
    QVERIFY(leftInk > 0);
    QVERIFY(rightInk > 0);
    for (int y = 40; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) QVERIFY(qGray(image.pixel(x, y)) >= 128);
    Form1->Label4->SetCaption("");
  }

  void accessibleNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessibleName");
    QTest::newRow("Edit1_named_by_its_instruction") << "Edit1" << kInstruction1;
    QTest::newRow("Edit2_named_by_its_instruction") << "Edit2" << kInstruction2;
    QTest::newRow("Edit3_named_by_its_instruction") << "Edit3" << kInstruction3;
    QTest::newRow("Button1_named_by_its_caption") << "Button1"
                                                  << "Старт";
  }

  void accessibleNames() {
    QFETCH(QString, name);
    QFETCH(QString, accessibleName);
    auto* control = dynamic_cast<TControl*>(Form1->FindComponent(name.toStdString()));
    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(NativeWidget(control->Peer()));
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->text(QAccessible::Name), accessibleName);
  }

  // Screen readers take a frame for a window and read its title; Qt's own
  // interface of a plain top-level widget is a filler.
  void windowIsAFrameNamedByItsTitle() {
    QAccessibleInterface* accessible = AccessibleOf(*Form1);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), QAccessible::Window);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Зорбинка"));
    QCOMPARE(accessible->childCount(), 8);
  }

  void labelsAreStaticTextButTheResultLine_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("role");
    QTest::newRow("Label1_instruction") << 0 << int(QAccessible::StaticText);
    QTest::newRow("Label2_instruction") << 1 << int(QAccessible::StaticText);
    QTest::newRow("Label3_instruction") << 2 << int(QAccessible::StaticText);
    QTest::newRow("Label4_result_a_notification") << 3 << int(QAccessible::Notification);
  }

  void labelsAreStaticTextButTheResultLine() {
    QFETCH(int, index);
    QFETCH(int, role);
    TLabel* labels[] = {Form1->Label1, Form1->Label2, Form1->Label3, Form1->Label4};
    QCOMPARE(int(AccessibleOf(*labels[index])->role()), role);
  }

  // The notification is named by the result, which is what a screen reader
  // reads out when it is shown anew (on Qt's offscreen platform no event
  // leaves the program: the screen reader test hears it).
  void resultNamesTheNotification() {
    Form1->Edit1->SetText("-9");
    Form1->Edit2->SetText("39");
    Form1->Edit3->SetText("21");
    driver::PressKey(*Form1->Edit1, driver::Key::Return);
    QCOMPARE(AccessibleOf(*Form1->Label4)->text(QAccessible::Name),
             QString::fromStdString(ExpectedLine("15", "6", "30")));
    Form1->Label4->SetCaption("");
    Form1->Edit1->SetText("");
    Form1->Edit2->SetText("");
    Form1->Edit3->SetText("");
  }

  // Screen readers join a box's attribute runs into its text: one run of
  // the whole text, wherever they ask, has them read it whole.
  void boxTextIsOneRunOfAttributes_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("digits") << "-9";
    QTest::newRow("letters") << "abc";
    QTest::newRow("one_character") << "x";
    QTest::newRow("empty") << "";
  }

  void boxTextIsOneRunOfAttributes() {
    QFETCH(QString, text);
    Form1->Edit1->SetText(text.toStdString());
    QAccessibleInterface* accessible = AccessibleOf(*Form1->Edit1);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QAccessibleTextInterface* textInterface = accessible->textInterface();
    QVERIFY(textInterface != nullptr);
    QVERIFY(accessible->editableTextInterface() != nullptr);
    QCOMPARE(textInterface->characterCount(), text.size());
    QCOMPARE(textInterface->text(0, textInterface->characterCount()), text);
    QCOMPARE(accessible->text(QAccessible::Value), text);
    for (int offset = 0; offset <= text.size(); ++offset) {
      int start = -2, end = -2;
      QCOMPARE(textInterface->attributes(offset, &start, &end), QString());
      QCOMPARE(start, 0);
      QCOMPARE(end, int(text.size()));
    }
    QVERIFY(accessible->state().editable);
    Form1->Edit1->SetText("");
  }

  // Qt's boxes can hold a NUL, and the message keeps it, and what follows.
  void nulInAnEntryIsKeptInTheBoxText() {
    NativeWidget<QLineEdit>(Form1->Edit1->Peer())->setText(QStringLiteral("12") + QChar(0) + "ab");
    QString shown;
    OnNextMessageBox([&](QMessageBox& box) {
      shown = box.text();
      ButtonWithText(box, "&OK")->click();
    });
    driver::PressKey(*Form1->Edit1, driver::Key::Return);
    const QString typed =
        QStringLiteral("\"12") + QChar(0) + QStringLiteral("ab\" is an invalid float.");
    QCOMPARE(shown, typed + QString::fromUtf8(kErrorBoxTail.data(), kErrorBoxTail.size()));
  }

  // A screen reader walking the box meets its text once, in the label that
  // shows it.
  void boxTextIsInTheAccessibilityTreeOnce() {
    QStringList texts;
    QString text;
    OnNextMessageBox([&](QMessageBox& box) {
      text = box.text();
      LabelTexts(QAccessible::queryAccessibleInterface(&box), texts);
      ButtonWithText(box, "&OK")->click();
    });
    Application->ShowMessageBox("line one\rline two", "box", TMessageBoxStyle::OkCancel);
    QCOMPARE(text, QStringLiteral("line one\rline two"));
    QCOMPARE(texts.count(text), 1);
  }

  // The box takes its text as plain text and stays on the screen, buttons
  // and all, whatever the entry.
  void errorBoxFitsTheScreen_data() {
    QTest::addColumn<QString>("entry");
    QString lines;
    for (int i = 1; i <= 100; ++i) lines += QString::number(i) + QLatin1Char('\n');
    QTest::newRow("markup") << "<b>bold</b>";
    QTest::newRow("digits_200000") << QString(200000, QLatin1Char('9')) + QLatin1Char('x');
    QTest::newRow("lines_100") << lines;
    QTest::newRow("tabs_10000") << QStringLiteral("\tб").repeated(5000);
  }

  void errorBoxFitsTheScreen() {
    QFETCH(QString, entry);
    Form1->Edit1->SetText(entry.toStdString());
    QRect boxGeometry, screen;
    bool buttonsReachable = false;
    Qt::TextFormat format = Qt::AutoText;
    OnNextMessageBox([&](QMessageBox& box) {
      boxGeometry = box.frameGeometry();
      screen = box.screen()->availableGeometry();
      format = box.textFormat();
      buttonsReachable = true;
      for (QAbstractButton* b : box.buttons())
        buttonsReachable &= b->isVisible() && box.rect().contains(b->geometry());
      ButtonWithText(box, "&OK")->click();
    });
    driver::PressKey(*Form1->Edit1, driver::Key::Return);
    QCOMPARE(format, Qt::PlainText);
    QVERIFY(boxGeometry.isValid());
    QVERIFY2(screen.contains(boxGeometry), qPrintable(QStringLiteral("box %1x%2 on %3x%4")
                                                          .arg(boxGeometry.width())
                                                          .arg(boxGeometry.height())
                                                          .arg(screen.width())
                                                          .arg(screen.height())));
    QVERIFY(buttonsReachable);
  }
};

QTEST_MAIN(QtWindowTest)
#include "qt_window_test.moc"
