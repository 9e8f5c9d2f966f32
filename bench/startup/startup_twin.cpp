// The same window written directly in Qt Widgets, as the yardstick for the
// program's start-up: the same eight controls, texts, font, geometry and
// colours, ended after the first frame in the same way. Built twice:
// startup_twin also sets the program's window icon and style (TWIN_ICON_AND_STYLE),
// startup_bare_twin sets neither and is what plain Qt costs.
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include "first_frame.h"
#if TWIN_ICON_AND_STYLE
#include "window_icon.h"
#endif

namespace {

QLabel* NewLabel(QWidget* window, const QFont& font, int left, int top, int width, int height,
                 const char* text, bool wordWrap) {
  auto* label = new QLabel(QString::fromUtf8(text), window);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setWordWrap(wordWrap);
  label->setFont(font);
  label->setGeometry(left, top, width, height);
  return label;
}

QLineEdit* NewEdit(QWidget* window, int left, int top) {
  auto* edit = new QLineEdit(window);
  edit->setGeometry(left, top, 204, 23);
  return edit;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
#if TWIN_ICON_AND_STYLE
  QApplication::setStyle(QStringLiteral("Fusion"));
  QIcon icon;
  for (int size : kWindowIconSizes)
    icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
  QApplication::setWindowIcon(icon);
#endif
  FirstFrameQuit firstFrame;
  app.installEventFilter(&firstFrame);

  QWidget window;
  window.setWindowTitle(QStringLiteral("Зорбинка"));
  window.move(304, 116);
  window.resize(498, 520);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(181, 249, 243));
  palette.setColor(QPalette::WindowText, Qt::black);
  window.setPalette(palette);
  window.setAutoFillBackground(true);

  // Times New Roman alone: fontconfig's metric aliases find Liberation Serif.
  QFont font;
  font.setFamilies({QStringLiteral("Times New Roman")});
  font.setPixelSize(19);

  QLabel* label1 = NewLabel(&window, font, 46, 18, 434, 48,
                            "От суммы дня рождения и номера месяца отнимите ваш возраст.", true);
  QLabel* label2 =
      NewLabel(&window, font, 49, 111, 431, 73,
               "От суммы дня рождения и возраста отнимите номер месяца рождения.", true);
  QLabel* label3 =
      NewLabel(&window, font, 46, 248, 434, 48,
               "От суммы вашего возраста и номера месяца отнимите число дня рождения.", true);
  QLineEdit* edit1 = NewEdit(&window, 152, 73);
  QLineEdit* edit2 = NewEdit(&window, 156, 207);
  QLineEdit* edit3 = NewEdit(&window, 156, 315);
  auto* button = new QPushButton(QStringLiteral("Старт"), &window);
  button->setGeometry(176, 352, 161, 46);
  QPalette buttonPalette = button->palette();
  buttonPalette.setColor(QPalette::Button, QColor(255, 0, 255));
  buttonPalette.setColor(QPalette::ButtonText, Qt::black);
  button->setPalette(buttonPalette);
  button->setDefault(true);
  NewLabel(&window, font, 46, 416, 434, 112, "", false);
  label1->setBuddy(edit1);
  label2->setBuddy(edit2);
  label3->setBuddy(edit3);

  edit1->setFocus();
  window.show();
  window.activateWindow();
  return QApplication::exec();
}
