// The window toolkit's backend on Qt Widgets.
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <limits>

#include "message_text.h"
#include "native.h"
#include "peers.h"
#include "window_icon.h"

namespace {

QString ToQt(const std::string& text) {
  return QString::fromStdString(text);
}
std::string FromQt(const QString& text) {
  return text.toStdString();
}

QColor ToQColor(TColor color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor FromQColor(const QColor& color) {
  return RGBToColor(color.red(), color.green(), color.blue());
}

// The colour of text drawn on a colour the layout gives a window or control:
// the layout's default font colour, which is the window-text colour of a
// light desktop. The layout's colours are chosen to go with it; a dark
// desktop's light text would not read on them.
const QColor kLayoutFontColor = Qt::black;

// Gives a widget a colour of its own, on the face role, with text in the
// layout's font colour; for filled widgets the face is the background. Only
// those two roles are set: the others (a box's, a selection's) are the
// desktop's. clDefault: no colour of its own, and no background of its own
// either; the widget takes every colour from its window, and a window from
// the desktop.
void ApplyColor(QWidget& widget, QPalette::ColorRole face, QPalette::ColorRole text, TColor color,
                bool fill) {
  QPalette palette;  // no role set
  if (color != clDefault) {
    palette.setColor(face, ToQColor(color));
    palette.setColor(text, kLayoutFontColor);
  }
  widget.setPalette(palette);
  widget.setAutoFillBackground(fill && color != clDefault);
}

// The colour a widget was given for a role, or clDefault.
TColor ColorOf(const QWidget& widget, QPalette::ColorRole role) {
  if (!widget.palette().isBrushSet(QPalette::Active, role)) return clDefault;
  return FromQColor(widget.palette().color(role));
}

QFont ToQFont(const TFontResource& resource) {
  QFont font = QApplication::font();
  // The family alone: where the system lacks it, fontconfig's metric aliases
  // find its stand-in (Times New Roman: Liberation Serif). Naming the
  // stand-in too, by a Qt font substitution, draws the same glyphs but makes
  // Qt look up every script's fallback fonts for both names.
  if (std::string_view(resource.Name) != "default") font.setFamilies({ToQt(resource.Name)});
  if (resource.Height < 0) {
    font.setPixelSize(-resource.Height);
  } else if (resource.Height > 0) {
    // A cell height includes the internal leading: scale the character
    // height so that the line comes out at the height asked for.
    font.setPixelSize(resource.Height);
    const int cell = QFontMetrics(font).height();
    if (cell > 0)
      // Rounded to the nearest pixel in integers: no maths library at run time.
      font.setPixelSize(std::max(
          1, static_cast<int>((2LL * resource.Height * resource.Height + cell) / (2LL * cell))));
  }
  if (resource.Pitch == TFontPitch::fpFixed) {
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
  } else if (resource.Pitch == TFontPitch::fpVariable) {
    font.setFixedPitch(false);
  }
  // Draft and proof quality choose how raster fonts are scaled, which
  // scalable fonts do not need; the character set only steers the choice of
  // font on systems that store fonts per script, and glyphs are found here by
  // the text itself.
  if (resource.Quality == TFontQuality::fqNonAntialiased)
    font.setStyleStrategy(QFont::NoAntialias);
  else if (resource.Quality == TFontQuality::fqAntialiased)
    font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

bool IsEnterKey(const QKeyEvent& event) {
  return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

bool IsPlainEnter(const QKeyEvent& event) {
  return IsEnterKey(event) && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// What every control's peer does with its widget, which it owns. The font it
// keeps is the one asked for: Qt has no character sets or font qualities.
template <class Interface, class W>
class ControlPeer : public Interface, public TQtPeer {
 public:
  explicit ControlPeer(W* widget) : widget_(widget) {}
  ~ControlPeer() override { delete widget_; }
  ControlPeer(const ControlPeer&) = delete;
  ControlPeer& operator=(const ControlPeer&) = delete;

  QWidget* Widget() const override { return widget_; }

  void SetBounds(const TBounds& b) override {
    widget_->setGeometry(b.Left, b.Top, b.Width, b.Height);
  }
  TBounds Bounds() const override {
    const QRect g = widget_->geometry();
    return {g.x(), g.y(), g.width(), g.height()};
  }
  void SetFont(const TFontResource& font) override {
    font_ = font;
    widget_->setFont(ToQFont(font));
  }
  TFontResource Font() const override {
    TFontResource shown = font_;
    const int pixels = widget_->font().pixelSize();
    shown.Height = pixels > 0 ? -pixels : 0;
    return shown;
  }
  void SetFocus() override { widget_->setFocus(); }
  bool Focused() const override { return widget_->hasFocus(); }

 protected:
  W* const widget_;

 private:
  TFontResource font_{};
};

class LabelPeer final : public ControlPeer<TLabelPeer, QLabel> {
 public:
  explicit LabelPeer(QWidget* window) : ControlPeer(new QLabel(window)) {
    widget_->setTextFormat(Qt::PlainText);
    widget_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  void SetCaption(const std::string& caption) override { widget_->setText(ToQt(caption)); }
  std::string Caption() const override { return FromQt(widget_->text()); }
  void SetAlignment(TAlignment alignment) override {
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (alignment == TAlignment::taCenter) horizontal = Qt::AlignHCenter;
    if (alignment == TAlignment::taRightJustify) horizontal = Qt::AlignRight;
    widget_->setAlignment(horizontal | Qt::AlignTop);
  }
  TAlignment Alignment() const override {
    const Qt::Alignment a = widget_->alignment();
    if (a & Qt::AlignHCenter) return TAlignment::taCenter;
    if (a & Qt::AlignRight) return TAlignment::taRightJustify;
    return TAlignment::taLeftJustify;
  }
  void SetWordWrap(bool wordWrap) override { widget_->setWordWrap(wordWrap); }
  bool WordWrap() const override { return widget_->wordWrap(); }
  void SetColor(TColor color) override {
    ApplyColor(*widget_, QPalette::Window, QPalette::WindowText, color, true);
  }
  TColor Color() const override {
    return widget_->autoFillBackground() ? ColorOf(*widget_, QPalette::Window) : clDefault;
  }
  void SetFocusControl(TControlPeer* control) override {
    widget_->setBuddy(control != nullptr ? dynamic_cast<TQtPeer&>(*control).Widget() : nullptr);
  }
  void FitToCaption() override { widget_->adjustSize(); }
  // Labels never take the focus; Qt would give it even to a widget that
  // asks for none.
  void SetFocus() override {}
};

class EditPeer final : public ControlPeer<TEditPeer, QLineEdit> {
 public:
  explicit EditPeer(QWidget* window) : ControlPeer(new QLineEdit(window)) {}
  void SetText(const std::string& text) override { widget_->setText(ToQt(text)); }
  std::string Text() const override { return FromQt(widget_->text()); }
  void SetMaxLength(int maxLength) override {
    // Qt's own default stops at 32767 characters.
    widget_->setMaxLength(maxLength > 0 ? maxLength : std::numeric_limits<int>::max());
  }
  int MaxLength() const override {
    const int limit = widget_->maxLength();
    return limit == std::numeric_limits<int>::max() ? 0 : limit;
  }
};

class ButtonPeer final : public ControlPeer<TButtonPeer, QPushButton> {
 public:
  explicit ButtonPeer(QWidget* window) : ControlPeer(new QPushButton(window)) {
    QObject::connect(widget_, &QPushButton::clicked, widget_, [this] {
      if (onClick_) onClick_();
    });
  }
  void SetCaption(const std::string& caption) override { widget_->setText(ToQt(caption)); }
  std::string Caption() const override { return FromQt(widget_->text()); }
  void SetColor(TColor color) override {
    ApplyColor(*widget_, QPalette::Button, QPalette::ButtonText, color, false);
  }
  TColor Color() const override { return ColorOf(*widget_, QPalette::Button); }
  void SetHint(const std::string& hint) override { widget_->setToolTip(ToQt(hint)); }
  std::string Hint() const override { return FromQt(widget_->toolTip()); }
  void SetDefault(bool isDefault) override { widget_->setDefault(isDefault); }
  bool Default() const override { return widget_->isDefault(); }
  void SetOnClick(TPeerEvent onClick) override { onClick_ = std::move(onClick); }

  // The window's Enter: a button that cannot be pressed is not.
  void Press() {
    if (widget_->isEnabled() && onClick_) onClick_();
  }

 private:
  TPeerEvent onClick_;
};

// The window's widget: Enter anywhere in it presses the default button, and
// closing it tells the window peer.
class FormWidget final : public QWidget {
 public:
  // Installed on every control of the window, so that Enter reaches the
  // default button before a control can act on it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && HandleEnter(*static_cast<QKeyEvent*>(event)))
      return true;
    return QWidget::eventFilter(watched, event);
  }

  ButtonPeer* defaultButton = nullptr;
  TPeerEvent onClose;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (!HandleEnter(*event)) QWidget::keyPressEvent(event);
  }

  void closeEvent(QCloseEvent* event) override {
    event->accept();
    if (onClose) onClose();
  }

 private:
  // Plain Enter presses the default button once; with Shift, Ctrl or Alt it
  // does nothing. Either way the key goes no further.
  bool HandleEnter(QKeyEvent& event) {
    if (!IsEnterKey(event) || defaultButton == nullptr) return false;
    event.accept();
    if (IsPlainEnter(event)) defaultButton->Press();
    return true;
  }
};

class WindowPeer final : public ControlPeer<TWindowPeer, FormWidget> {
 public:
  WindowPeer() : ControlPeer(new FormWidget) {}

  template <class Peer>
  std::unique_ptr<Peer> NewControl() {
    auto peer = std::make_unique<Peer>(widget_);
    peer->Widget()->installEventFilter(widget_);
    return peer;
  }
  std::unique_ptr<TLabelPeer> NewLabel() override { return NewControl<LabelPeer>(); }
  std::unique_ptr<TEditPeer> NewEdit() override { return NewControl<EditPeer>(); }
  std::unique_ptr<TButtonPeer> NewButton() override { return NewControl<ButtonPeer>(); }

  // The frame's place and the client area's size.
  void SetBounds(const TBounds& b) override {
    widget_->move(b.Left, b.Top);
    widget_->resize(b.Width, b.Height);
  }
  TBounds Bounds() const override {
    return {widget_->x(), widget_->y(), widget_->width(), widget_->height()};
  }

  void SetCaption(const std::string& caption) override { widget_->setWindowTitle(ToQt(caption)); }
  std::string Caption() const override { return FromQt(widget_->windowTitle()); }
  void SetColor(TColor color) override {
    ApplyColor(*widget_, QPalette::Window, QPalette::WindowText, color, true);
  }
  TColor Color() const override { return ColorOf(*widget_, QPalette::Window); }

  void SetBorder(TFormBorderStyle style, unsigned borderIcons) override {
    style_ = style;
    icons_ = borderIcons;
    const unsigned allIcons = biSystemMenu | biMinimize | biMaximize;
    if (borderIcons != allIcons) {
      Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (borderIcons & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (borderIcons & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
      if (borderIcons & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
      widget_->setWindowFlags(flags);
    }
    if (style == TFormBorderStyle::bsSingle) widget_->setFixedSize(widget_->size());
  }
  TFormBorderStyle BorderStyle() const override { return style_; }
  unsigned BorderIcons() const override { return icons_; }

  void SetWindowState(TWindowState state) override {
    if (state == TWindowState::wsMaximized)
      widget_->setWindowState(Qt::WindowMaximized);
    else if (state == TWindowState::wsMinimized)
      widget_->setWindowState(Qt::WindowMinimized);
    else
      widget_->setWindowState(Qt::WindowNoState);
  }
  TWindowState WindowState() const override {
    const Qt::WindowStates state = widget_->windowState();
    if (state & Qt::WindowMinimized) return TWindowState::wsMinimized;
    if (state & Qt::WindowMaximized) return TWindowState::wsMaximized;
    return TWindowState::wsNormal;
  }

  void Show() override {
    widget_->show();
    widget_->activateWindow();
  }
  void Close() override { widget_->close(); }
  bool ContainsFocus() const override {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && widget_->isAncestorOf(focus);
  }

  void SetTabOrder(std::span<TControlPeer* const> controls) override {
    for (size_t i = 1; i < controls.size(); ++i)
      QWidget::setTabOrder(dynamic_cast<TQtPeer&>(*controls[i - 1]).Widget(),
                           dynamic_cast<TQtPeer&>(*controls[i]).Widget());
  }
  void SetDefaultButton(TButtonPeer* button) override {
    widget_->defaultButton = dynamic_cast<ButtonPeer*>(button);
  }
  void SetOnClose(TPeerEvent onClose) override { widget_->onClose = std::move(onClose); }

 private:
  TFormBorderStyle style_ = TFormBorderStyle::bsSizeable;
  unsigned icons_ = biSystemMenu | biMinimize | biMaximize;
};

// QApplication keeps its arguments for as long as it lives. The program
// passes only its own path, so the toolkit takes no options from the command
// line.
std::string qtProgram;
char* qtArgv[] = {nullptr, nullptr};
int qtArgc = 1;
QApplication* qtApplication = nullptr;

}  // namespace

namespace backend {

void Initialize(const std::string& programPath) {
  qtProgram = programPath;
  if (QApplication::instance() == nullptr) {
    qtArgv[0] = qtProgram.data();
    qtApplication = new QApplication(qtArgc, qtArgv);
  }
  // A style that paints buttons in their palette colour.
  QApplication::setStyle(QStringLiteral("Fusion"));
  // Closing the main window ends the program; other windows never do.
  QApplication::setQuitOnLastWindowClosed(false);
  // The window's icon. Its files are PNG: read with Qt's own PNG reader,
  // without first loading every image format plugin to ask whether it reads
  // PNG too. A file that cannot be read is passed over.
  QIcon icon;
  for (int size : kWindowIconSizes) {
    QFile file(QStringLiteral(":/icons/%1.png").arg(size));
    if (!file.open(QIODevice::ReadOnly)) continue;
    QImageReader reader(&file, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  if (!icon.availableSizes().isEmpty()) QApplication::setWindowIcon(icon);
}

bool Initialized() {
  return QApplication::instance() != nullptr;
}

std::unique_ptr<TWindowPeer> NewWindow() {
  if (QApplication::instance() == nullptr)
    throw Exception("Windows can only be created once the application is initialised");
  return std::make_unique<WindowPeer>();
}

void RunLoop() {
  QApplication::exec();
}

void ProcessMessages() {
  QCoreApplication::processEvents();
}

void Quit() {
  QCoreApplication::quit();
}

void Finalize() {
  delete qtApplication;
  qtApplication = nullptr;
}

void ReleaseMouseCapture() {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}

TMessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                                 TMessageBoxStyle style) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(ToQt(caption));
  box.setTextFormat(Qt::PlainText);  // the text may hold what the user typed
  box.setText(ToQt(FitMessageText(text, "\n")));
  if (HasStyle(style, TMessageBoxStyle::IconError)) box.setIcon(QMessageBox::Critical);
  QPushButton* ok = box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
  QPushButton* cancel = nullptr;
  if ((static_cast<unsigned>(style) & 0x0F) == static_cast<unsigned>(TMessageBoxStyle::OkCancel))
    cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
  box.setDefaultButton(ok);
  // Esc and the close button answer Cancel where there is one.
  box.setEscapeButton(cancel != nullptr ? cancel : ok);
  box.exec();
  if (box.clickedButton() == ok || cancel == nullptr) return TMessageBoxAnswer::Ok;
  return TMessageBoxAnswer::Cancel;
}

}  // namespace backend
