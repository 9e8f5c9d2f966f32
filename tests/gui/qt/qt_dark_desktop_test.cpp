// The main window on a dark desktop, whose palette Qt takes from the desktop
// theme: the layout fixes the window's colour, so the text drawn on it keeps
// the layout's own font colour, black; the boxes and the button follow the
// desktop, and Start's caption reads on its fuchsia face.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "driver.h"
#include "expected_texts.h"
#include "gui.h"
#include "native.h"
#include "unit1.h"

namespace {

const QColor kWindowColour(181, 249, 243);
const QColor kFuchsia(255, 0, 255);

// A dark desktop's colours, as GTK's Adwaita dark gives them to Qt.
QPalette DarkPalette() {
  QPalette palette(QColor(0xee, 0xee, 0xec), QColor(0x35, 0x35, 0x35));  // text, window
  palette.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xec));
  palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
  palette.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xec));
  palette.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
  palette.setColor(QPalette::Text, QColor(0xff, 0xff, 0xff));
  return palette;
}

// WCAG 2 relative luminance and contrast ratio.
double Luminance(QColor c) {
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
double Contrast(QColor a, QColor b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The most common colour of each row of an image: the face that text is
// drawn on, also where a style shades it from top to bottom.
std::vector<QColor> RowFaces(const QImage& image) {
  std::vector<QColor> faces;
  for (int y = 0; y < image.height(); ++y) {
    std::map<QRgb, int> count;
    for (int x = 0; x < image.width(); ++x) ++count[image.pixel(x, y)];
    faces.push_back(QColor(std::max_element(count.begin(), count.end(), [](auto& a, auto& b) {
                             return a.second < b.second;
                           })->first));
  }
  return faces;
}

// The contrast of text's ink against the face it is drawn on (each row's
// own, or one colour for all): of the pixels that differ from the face, the
// 90th percentile, which is the strokes' cores and not the anti-aliased
// fringes around them. 0 when fewer than minInk pixels differ (no text).
double InkContrast(const QImage& image, std::vector<QColor> faces, int minInk) {
  std::vector<double> ink;
  for (int y = 0; y < image.height(); ++y) {
    const QColor face = faces[faces.size() == 1 ? 0 : y];
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - face.red()) + std::abs(c.green() - face.green()) +
              std::abs(c.blue() - face.blue()) >
          24)
        ink.push_back(Contrast(c, face));
    }
  }
  if (static_cast<int>(ink.size()) < minInk) return 0;
  std::sort(ink.begin(), ink.end());
  return ink[ink.size() * 9 / 10];
}

QWidget* Window() {
  return NativeWidget(Form1->Peer());
}
QLabel* Label(int index) {
  TLabel* labels[] = {Form1->Label1, Form1->Label2, Form1->Label3, Form1->Label4};
  return NativeWidget<QLabel>(labels[index]->Peer());
}
QImage Grab(QWidget* widget) {
  return Window()->grab(QRect(widget->mapTo(Window(), QPoint(0, 0)), widget->size())).toImage();
}

}  // namespace

class QtDarkDesktopTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    Application->Initialize();
    Application->Halt = [](int) {};
    RequireDerivedFormResource = true;
    // The desktop's palette is in place before the window is made, as a
    // platform theme puts it.
    QApplication::setPalette(DarkPalette());
    Application->CreateForm(Form1);
    QVERIFY(driver::ShowAndWait(*Form1));
    // A result in the result line.
    Form1->Edit1->SetText("-9");
    Form1->Edit2->SetText("39");
    Form1->Edit3->SetText("21");
    driver::PressKey(*Form1->Edit1, driver::Key::Return);
    QCOMPARE(Form1->Label4->Caption(), ExpectedLine("15", "6", "30"));
  }

  void cleanupTestCase() {
    delete Form1;
    Form1 = nullptr;
  }

  void labelsKeepTheLayoutsFontColour_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("Label1_instruction") << 0;
    QTest::newRow("Label2_instruction") << 1;
    QTest::newRow("Label3_instruction") << 2;
    QTest::newRow("Label4_result_line") << 3;
  }

  void labelsKeepTheLayoutsFontColour() {
    QFETCH(int, index);
    QLabel* label = Label(index);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    // Transparent still: the window's colour shows behind the text.
    QVERIFY(!label->autoFillBackground());
    QCOMPARE(label->palette().color(QPalette::Window), kWindowColour);
    const double contrast = InkContrast(Grab(label), {kWindowColour}, 200);
    QVERIFY2(contrast >= 7, qPrintable(QString::number(contrast)));
  }

  void startCaptionReadsOnItsFace() {
    auto* button = NativeWidget<QPushButton>(Form1->Button1->Peer());
    QCOMPARE(button->palette().color(QPalette::Button), kFuchsia);
    // Inside the style's frame.
    const QImage caption = Grab(button).copy(button->rect().adjusted(4, 4, -4, -4));
    const double contrast = InkContrast(caption, RowFaces(caption), 50);
    QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
  }

  void boxesFollowTheDesktop() {
    for (TEdit* edit : {Form1->Edit1, Form1->Edit2, Form1->Edit3}) {
      auto* box = NativeWidget<QLineEdit>(edit->Peer());
      QCOMPARE(box->palette().color(QPalette::Base), DarkPalette().color(QPalette::Base));
      QCOMPARE(box->palette().color(QPalette::Text), DarkPalette().color(QPalette::Text));
    }
  }

  // A label with a colour of its own keeps the layout's font colour on it;
  // given clDefault again, it is transparent and takes the window's colours.
  void labelColourOfItsOwnAndBack() {
    QLabel* label = Label(0);
    Form1->Label1->SetColor(RGBToColor(255, 255, 0));
    QVERIFY(label->autoFillBackground());
    QCOMPARE(label->palette().color(QPalette::Window), QColor(255, 255, 0));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    Form1->Label1->SetColor(clDefault);
    QCOMPARE(Form1->Label1->Color(), clDefault);
    QVERIFY(!label->autoFillBackground());
    QCOMPARE(label->palette().color(QPalette::Window), kWindowColour);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
  }

  // Where the window takes the desktop's colour, its text takes the
  // desktop's too; given its own colour back, black again.
  void windowWithTheDesktopsColour() {
    Form1->SetColor(clDefault);
    QCOMPARE(Form1->Color(), clDefault);
    QCOMPARE(Window()->palette().color(QPalette::Window), DarkPalette().color(QPalette::Window));
    for (int i = 0; i < 4; ++i)
      QCOMPARE(Label(i)->palette().color(QPalette::WindowText),
               DarkPalette().color(QPalette::WindowText));
    Form1->SetColor(RGBToColor(181, 249, 243));
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(Label(i)->palette().color(QPalette::Window), kWindowColour);
      QCOMPARE(Label(i)->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
  }
};

QTEST_MAIN(QtDarkDesktopTest)
#include "qt_dark_desktop_test.moc"
