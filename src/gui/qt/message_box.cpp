// The message box: a QMessageBox of plain text with the request's buttons.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "qt_toolkit.h"
#include "text.h"

namespace qt {

namespace {

// The box's text as shown. QMessageBox's own label breaks lines at CRs but
// lets a word longer than the box run off its edge; this one breaks such a
// word anywhere. Its text is the text as given, which screen readers read;
// it draws the request's shown text, broken into lines.
class BoxText final : public QLabel {
 public:
  BoxText(const TBoxRequest& request, QWidget* parent)
      : QLabel(parent),
        shown_(ToQt(request.Shown)),
        lineCells_(request.LineCells),
        tabCells_(request.TabCells) {
    const QString text = ToQt(request.Text);
    setTextFormat(Qt::PlainText);
    setText(text);
    // The accessibility bus carries no NUL: there it is named by its picture,
    // so that a screen reader reads the whole text.
    if (text.contains(QChar(0))) setAccessibleName(QString(text).replace(QChar(0), QChar(0x2400)));
    // CR, LF and CR LF each end a line.
    shown_.replace(QStringLiteral("\r\n"), QChar(QChar::LineSeparator));
    shown_.replace(QLatin1Char('\r'), QChar(QChar::LineSeparator));
    shown_.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    QTextLayout layout;
    return static_cast<int>(std::ceil(LayOut(layout, width)));
  }
  // As wide as its longest line, up to the request's line of characters.
  QSize sizeHint() const override {
    QTextLayout layout;
    LayOut(layout, 1e6);
    qreal natural = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
      natural = std::max(natural, layout.lineAt(i).naturalTextWidth());
    int widest = lineCells_ * QFontMetrics(font()).averageCharWidth();
    if (const QScreen* screen = this->screen())
      widest = std::min(widest, screen->availableSize().width() / 2);
    const int width = std::min(widest, static_cast<int>(std::ceil(natural)) + 1);
    return {width, heightForWidth(width)};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QTextLayout layout;
    LayOut(layout, width());
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    layout.draw(&painter, QPointF(0, 0));
  }

 private:
  // Lays the text out in lines of that width; returns the height.
  qreal LayOut(QTextLayout& layout, qreal width) const {
    layout.setText(shown_);
    layout.setFont(font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(tabCells_ * QFontMetricsF(font()).averageCharWidth());
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      line.setPosition(QPointF(0, y));
      y += line.height();
    }
    layout.endLayout();
    return y;
  }

  QString shown_;
  const int lineCells_;
  const int tabCells_;
};

}  // namespace

std::size_t ShowMessageBox(const TBoxRequest& request) {
  // The box's own label, once taken out of the box: the box still sets and
  // reads its text (Ctrl+C copies it), so it lives as long as the box.
  std::unique_ptr<QLabel> ownLabel;
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(ToQt(request.Caption));
  box.setTextFormat(Qt::PlainText);  // the text may hold what the user typed
  box.setText(ToQt(request.Text));   // also what Ctrl+C copies
  if (request.Icon == TBoxIcon::Error) box.setIcon(QMessageBox::Critical);
  // The text shown in place of the box's own label, which leaves the box
  // altogether, so that a screen reader walking the box meets the text once.
  // Should Qt name that label otherwise one day, its own shows it, long words
  // unbroken.
  if (auto* own = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
    auto* shown = new BoxText(request, &box);
    if (QLayoutItem* replaced = box.layout()->replaceWidget(own, shown)) {
      delete replaced;  // the item; the label is taken out below
      own->hide();
      own->setParent(nullptr);
      ownLabel.reset(own);
    } else {
      delete shown;
    }
  }
  std::vector<QPushButton*> buttons;
  for (const TBoxButton& button : request.Buttons)
    buttons.push_back(box.addButton(ToQt(button.Caption), button.Role == TBoxButtonRole::Cancel
                                                              ? QMessageBox::RejectRole
                                                              : QMessageBox::AcceptRole));
  if (request.DefaultButton < buttons.size()) box.setDefaultButton(buttons[request.DefaultButton]);
  if (request.EscapeButton < buttons.size()) box.setEscapeButton(buttons[request.EscapeButton]);
  box.exec();
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) return i;
  return request.EscapeButton;
}

}  // namespace qt
