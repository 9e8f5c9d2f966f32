#include "forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <unistd.h>

#include "native.h"
#include "utf8.h"

bool RequireDerivedFormResource = false;

namespace {

QString ToQt(const std::string& text) { return QString::fromStdString(text); }
std::string FromQt(const QString& text) { return text.toStdString(); }

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

std::vector<const TFormResource*>& Registry() {
  static std::vector<const TFormResource*> registry;
  return registry;
}

QColor ToQColor(TColor color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Sets a widget's background role to a colour; clDefault gives the toolkit's
// own and, for labels, no background at all.
void ApplyColor(QWidget& widget, QPalette::ColorRole role, TColor color, bool fill) {
  if (color == clDefault) {
    widget.setPalette(QPalette());
    widget.setAutoFillBackground(false);
    return;
  }
  QPalette palette = widget.palette();
  palette.setColor(role, ToQColor(color));
  widget.setPalette(palette);
  widget.setAutoFillBackground(fill);
}

QFont ToQFont(const TFontResource& resource) {
  QFont font = QApplication::font();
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

// The window itself: Enter anywhere in it presses the default button, and
// closing it tells the form.
class FormWidget final : public QWidget {
 public:
  explicit FormWidget(TForm& form) : form_(form) {}

  // Installed on every control of the window, so that Enter reaches the
  // default button before a control can act on it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && HandleEnter(*static_cast<QKeyEvent*>(event)))
      return true;
    return QWidget::eventFilter(watched, event);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (!HandleEnter(*event)) QWidget::keyPressEvent(event);
  }

  void closeEvent(QCloseEvent* event) override {
    event->accept();
    Application->CallFromToolkit([this] { form_.DoClose(); });
  }

 private:
  // Plain Enter presses the default button once; with Shift, Ctrl or Alt it
  // does nothing. Either way the key goes no further.
  bool HandleEnter(QKeyEvent& event) {
    if (!IsEnterKey(event)) return false;
    TButton* button = form_.DefaultButton();
    if (button == nullptr) return false;
    event.accept();
    if (IsPlainEnter(event) && NativeWidget(*button)->isEnabled())
      Application->CallFromToolkit([button] { button->Click(); });
    return true;
  }

  TForm& form_;
};

QWidget* NewFormWidget(TForm& form) {
  if (QApplication::instance() == nullptr)
    throw Exception("Windows can only be created once the application is initialised");
  return new FormWidget(form);
}

// A new control widget on its form, with the form's key handling.
template <class W>
W* NewControlWidget(TForm* form) {
  QWidget* window = NativeWidget(*form);
  auto* widget = new W(window);
  widget->installEventFilter(window);
  return widget;
}

std::string ExecutablePath() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length > 0 && static_cast<size_t>(length) < sizeof path) return std::string(path, length);
  return program_invocation_name;
}

// The file name without folder and extension.
std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// QApplication keeps its arguments for as long as it lives. The program
// passes only its own path, so the toolkit takes no options from the command
// line.
std::string qtProgram;
char* qtArgv[] = {nullptr, nullptr};
int qtArgc = 1;
QApplication* qtApplication = nullptr;

// The text as the box shows it, so that the box fits on any screen: each CR
// a line break; tabs as blanks and other control characters as their
// pictures (an entry may hold any); an overlong text cut in the middle; runs
// without blanks broken every 80 characters; and at most 20 lines, the middle
// ones left out. The text itself stays as it is.
QString ErrorBoxDisplayText(const std::string& text) {
  constexpr qsizetype kHead = 600, kTail = 300, kRun = 80;
  constexpr qsizetype kHeadLines = 12, kTailLines = 7;
  QString display = ToQt(text);
  for (QChar& c : display) {
    const char16_t u = c.unicode();
    if (u == u'\r' || u == u'\n')
      c = u'\n';
    else if (u == u'\t' || u == 0x2028 || u == 0x2029)
      c = u' ';
    else if (u < 0x20)
      c = QChar(0x2400 + u);  // the control pictures: ␀, ␁, ...
    else if (u == 0x7F)
      c = QChar(0x2421);
  }
  if (display.size() > kHead + kTail + 100) {
    qsizetype head = kHead, tail = display.size() - kTail;
    if (display[head - 1].isHighSurrogate()) --head;
    if (display[tail].isLowSurrogate()) ++tail;
    display = display.left(head) + QStringLiteral(" … ") + display.mid(tail);
  }
  QString wrapped;
  wrapped.reserve(display.size() + display.size() / kRun);
  qsizetype run = 0;
  for (const QChar c : display) {
    if (c.isSpace()) {
      run = 0;
    } else if (++run > kRun && !c.isLowSurrogate()) {
      wrapped += u'\n';
      run = 1;
    }
    wrapped += c;
  }
  QStringList lines = wrapped.split(u'\n');
  if (lines.size() > kHeadLines + kTailLines + 1)
    lines = lines.mid(0, kHeadLines) + QStringList{QStringLiteral("…")} +
            lines.mid(lines.size() - kTailLines);
  return lines.join(u'\n');
}

}  // namespace

// --- form descriptions ---

TFormResourceRegistration::TFormResourceRegistration(const TFormResource& resource) {
  Registry().push_back(&resource);
}

const TFormResource* FindFormResource(const char* name) {
  for (const TFormResource* resource : Registry())
    if (SameName(resource->Name, name)) return resource;
  return nullptr;
}

namespace detail {
void RaiseFieldClass(const std::string& name) {
  throw EReadError("The control " + name + " does not match the class of its field");
}
}  // namespace detail

// --- components ---

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_ != nullptr) std::erase(owner_->components_, this);
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) delete components_.back();  // each leaves the list
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  for (TComponent* component : components_)
    if (SameName(component->Name(), name)) return component;
  return nullptr;
}

TControl::TControl(TComponent* AOwner, void* handle) : TComponent(AOwner), handle_(handle) {}

TControl::~TControl() { delete NativeWidget(*this); }

void TControl::SetBounds(int left, int top, int width, int height) {
  NativeWidget(*this)->setGeometry(left, top, width, height);
}
int TControl::Left() const { return NativeWidget(*this)->x(); }
int TControl::Top() const { return NativeWidget(*this)->y(); }
int TControl::Width() const { return NativeWidget(*this)->width(); }
int TControl::Height() const { return NativeWidget(*this)->height(); }

// --- label ---

TLabel::TLabel(TForm* AOwner) : TControl(AOwner, NewControlWidget<QLabel>(AOwner)) {
  auto* label = NativeWidget<QLabel>(*this);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

std::string TLabel::Caption() const { return FromQt(NativeWidget<QLabel>(*this)->text()); }

void TLabel::SetCaption(const std::string& caption) {
  auto* label = NativeWidget<QLabel>(*this);
  label->setText(ToQt(caption));
  if (autoSize_) label->adjustSize();
}

void TLabel::SetAlignment(TAlignment alignment) {
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (alignment == TAlignment::taCenter) horizontal = Qt::AlignHCenter;
  if (alignment == TAlignment::taRightJustify) horizontal = Qt::AlignRight;
  NativeWidget<QLabel>(*this)->setAlignment(horizontal | Qt::AlignTop);
}

void TLabel::SetWordWrap(bool wordWrap) { NativeWidget<QLabel>(*this)->setWordWrap(wordWrap); }

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  if (autoSize_) NativeWidget(*this)->adjustSize();
}

void TLabel::SetFont(const TFontResource& font) { NativeWidget(*this)->setFont(ToQFont(font)); }

void TLabel::SetColor(TColor color) {
  ApplyColor(*NativeWidget(*this), QPalette::Window, color, true);
}

void TLabel::SetFocusControl(TControl* control) {
  NativeWidget<QLabel>(*this)->setBuddy(control != nullptr ? NativeWidget(*control) : nullptr);
}

// --- edit box ---

TEdit::TEdit(TForm* AOwner) : TControl(AOwner, NewControlWidget<QLineEdit>(AOwner)) {
  SetMaxLength(0);
}

std::string TEdit::Text() const { return FromQt(NativeWidget<QLineEdit>(*this)->text()); }

void TEdit::SetText(const std::string& text) { NativeWidget<QLineEdit>(*this)->setText(ToQt(text)); }

void TEdit::SetMaxLength(int maxLength) {
  // The toolkit's own default stops at 32767 characters.
  NativeWidget<QLineEdit>(*this)->setMaxLength(maxLength > 0 ? maxLength
                                                             : std::numeric_limits<int>::max());
}

// --- button ---

TButton::TButton(TForm* AOwner) : TControl(AOwner, NewControlWidget<QPushButton>(AOwner)) {
  auto* button = NativeWidget<QPushButton>(*this);
  QObject::connect(button, &QPushButton::clicked, button,
                   [this] { Application->CallFromToolkit([this] { Click(); }); });
}

std::string TButton::Caption() const { return FromQt(NativeWidget<QPushButton>(*this)->text()); }

void TButton::SetCaption(const std::string& caption) {
  NativeWidget<QPushButton>(*this)->setText(ToQt(caption));
}

void TButton::SetColor(TColor color) {
  ApplyColor(*NativeWidget(*this), QPalette::Button, color, false);
}

void TButton::SetHint(const std::string& hint, bool showHint) {
  NativeWidget(*this)->setToolTip(showHint ? ToQt(hint) : QString());
}

bool TButton::Default() const { return NativeWidget<QPushButton>(*this)->isDefault(); }

void TButton::SetDefault(bool isDefault) { NativeWidget<QPushButton>(*this)->setDefault(isDefault); }

void TButton::Click() {
  if (OnClick) OnClick(this);
}

// --- form ---

TForm::TForm(TComponent* AOwner) : TControl(AOwner, NewFormWidget(*this)) {}

TForm::~TForm() {
  // The controls' widgets go before the window's own.
  DestroyComponents();
}

const TPublishedTable& TForm::Published() const {
  static constexpr TPublishedTable none{};
  return none;
}

std::string TForm::Caption() const { return FromQt(NativeWidget(*this)->windowTitle()); }

void TForm::SetCaption(const std::string& caption) {
  NativeWidget(*this)->setWindowTitle(ToQt(caption));
}

void TForm::SetColor(TColor color) {
  ApplyColor(*NativeWidget(*this), QPalette::Window, color, true);
}

void TForm::Show() {
  QWidget* window = NativeWidget(*this);
  if (QApplication::focusWidget() == nullptr || !window->isAncestorOf(QApplication::focusWidget()))
    FocusFirstControl();
  window->show();
  window->activateWindow();
}

void TForm::Close() { NativeWidget(*this)->close(); }

void TForm::DoClose() {
  if (Application->MainForm() == this) Application->Terminate();
}

TButton* TForm::DefaultButton() const {
  for (TComponent* component : Components())
    if (auto* button = dynamic_cast<TButton*>(component); button != nullptr && button->Default())
      return button;
  return nullptr;
}

void TForm::FocusFirstControl() {
  TControl* first = nullptr;
  for (TComponent* component : Components())
    if (auto* control = dynamic_cast<TControl*>(component);
        control != nullptr && control->TabOrder >= 0 &&
        (first == nullptr || control->TabOrder < first->TabOrder))
      first = control;
  if (first != nullptr) NativeWidget(*first)->setFocus();
}

TControl* TForm::CreateControl(const TControlResource& r) {
  switch (r.Kind) {
    case TControlKind::Label: {
      auto* label = new TLabel(this);
      label->SetAutoSize(false);
      label->SetBounds(r.Left, r.Top, r.Width, r.Height);
      label->SetAlignment(r.Alignment);
      label->SetWordWrap(r.WordWrap);
      if (!r.ParentFont) label->SetFont(r.Font);
      if (!r.ParentColor) label->SetColor(r.Color);
      label->SetCaption(r.Caption);
      label->SetAutoSize(r.AutoSize);
      return label;
    }
    case TControlKind::Edit: {
      auto* edit = new TEdit(this);
      edit->SetBounds(r.Left, r.Top, r.Width, r.Height);
      if (!r.ParentFont) NativeWidget(*edit)->setFont(ToQFont(r.Font));
      edit->SetText(r.Caption);
      return edit;
    }
    case TControlKind::Button: {
      auto* button = new TButton(this);
      button->SetBounds(r.Left, r.Top, r.Width, r.Height);
      if (!r.ParentFont) NativeWidget(*button)->setFont(ToQFont(r.Font));
      button->SetCaption(r.Caption);
      button->SetColor(r.Color);
      button->SetDefault(r.Default);
      // With ParentShowHint the window's setting counts, and windows show no
      // hints.
      button->SetHint(r.Hint, !r.ParentShowHint && r.ShowHint);
      return button;
    }
  }
  throw EReadError(std::string("Unknown kind of control ") + r.Name);
}

void TForm::ReadLayout(const TFormResource& resource) {
  QWidget* window = NativeWidget(*this);
  SetCaption(resource.Caption);
  window->move(resource.Left, resource.Top);
  window->resize(resource.ClientWidth > 0 ? resource.ClientWidth : resource.Width,
                 resource.ClientHeight > 0 ? resource.ClientHeight : resource.Height);
  SetColor(resource.Color);
  const unsigned allIcons = biSystemMenu | biMinimize | biMaximize;
  if (resource.BorderIcons != allIcons) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (resource.BorderIcons & biSystemMenu)
      flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (resource.BorderIcons & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
    if (resource.BorderIcons & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
    window->setWindowFlags(flags);
  }
  if (resource.BorderStyle == TFormBorderStyle::bsSingle) window->setFixedSize(window->size());
  if (resource.WindowState == TWindowState::wsMaximized)
    window->setWindowState(Qt::WindowMaximized);
  else if (resource.WindowState == TWindowState::wsMinimized)
    window->setWindowState(Qt::WindowMinimized);

  const TPublishedTable& published = Published();
  std::vector<TControl*> focusable;
  for (const TControlResource& r : resource.Controls) {
    if (FindComponent(r.Name) != nullptr)
      throw EReadError(std::string("A control named ") + r.Name + " already exists");
    TControl* control = CreateControl(r);
    control->SetName(r.Name);
    control->TabOrder = r.TabOrder;
    if (r.TabOrder >= 0) focusable.push_back(control);
    for (const TPublishedField& field : published.Fields)
      if (SameName(field.Name, r.Name)) field.Assign(*this, *control);
    if (r.OnClick != nullptr) {
      const auto method = std::find_if(
          published.Methods.begin(), published.Methods.end(),
          [&](const TPublishedMethod& m) { return SameName(m.Name, r.OnClick); });
      if (method == published.Methods.end())
        throw EReadError(std::string("The method ") + r.OnClick + " of " + r.Name +
                         " is not published");
      if (auto* button = dynamic_cast<TButton*>(control))
        button->OnClick = [this, invoke = method->Invoke](TObject* sender) {
          invoke(*this, sender);
        };
    }
  }
  for (const TControlResource& r : resource.Controls) {
    if (r.FocusControl == nullptr) continue;
    auto* label = dynamic_cast<TLabel*>(FindComponent(r.Name));
    auto* target = dynamic_cast<TControl*>(FindComponent(r.FocusControl));
    if (label == nullptr || target == nullptr)
      throw EReadError(std::string("The control ") + r.FocusControl + " named by " + r.Name +
                       " does not exist");
    label->SetFocusControl(target);
  }
  std::stable_sort(focusable.begin(), focusable.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder < b->TabOrder; });
  for (size_t i = 1; i < focusable.size(); ++i)
    QWidget::setTabOrder(NativeWidget(*focusable[i - 1]), NativeWidget(*focusable[i]));
}

// --- application ---

namespace {
TApplication theApplication;
}  // namespace

TApplication* const Application = &theApplication;

TApplication::TApplication() : TComponent(nullptr) {}

void TApplication::EndProcess(int exitCode) {
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

TApplication::~TApplication() = default;

void TApplication::Initialize() {
  if (initialized_) return;
  // Read once: the kernel renames the link once the file is replaced.
  qtProgram = ExecutablePath();
  programName_ = BaseName(qtProgram);
  if (QApplication::instance() == nullptr) {
    qtArgv[0] = qtProgram.data();
    qtApplication = new QApplication(qtArgc, qtArgv);
  }
  // A style that paints buttons in their palette colour.
  QApplication::setStyle(QStringLiteral("Fusion"));
  // Closing the main window ends the program; other windows never do.
  QApplication::setQuitOnLastWindowClosed(false);
  // Metric-compatible stand-ins for fonts the windows may name.
  QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
  // addFile passes over a file it cannot read, and the icon then has no size.
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
  if (!icon.availableSizes().isEmpty()) QApplication::setWindowIcon(icon);
  initialized_ = true;
}

void TApplication::AddForm(TForm& form) {
  const char* className = form.ClassName();
  if (const TFormResource* resource = FindFormResource(className)) {
    form.ReadLayout(*resource);
  } else if (RequireDerivedFormResource && std::string_view(className) != "TForm") {
    std::string name(className);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    throw EResNotFound("The window class " + std::string(className) + " has no layout " + name);
  }
  if (mainForm_ == nullptr) mainForm_ = &form;
}

void TApplication::Run() {
  if (mainForm_ != nullptr && !terminated_) {
    mainForm_->Show();
    QApplication::exec();
  }
  terminated_ = true;
  mainForm_ = nullptr;
  DestroyComponents();
  delete qtApplication;
  qtApplication = nullptr;
}

void TApplication::Terminate() {
  terminated_ = true;
  QCoreApplication::quit();
}

std::string TApplication::EffectiveTitle() const {
  return title_.empty() ? programName_ : title_;
}

std::string ErrorBoxText(std::string message) {
  if (!IsValidUtf8(message)) message = Latin1ToUtf8(message);
  if (!message.empty() && message.back() != '.') message += '.';
  return message + "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
}

void TApplication::HandleException(std::exception_ptr error) {
  if (reporting_) {  // an error while one is being reported
    Halt(0);
    return;
  }
  reporting_ = true;
  // The box must be able to take the mouse.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  std::string message;
  bool silent = false;
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
    silent = true;
  } catch (const Exception& e) {
    message = e.Message();  // may hold a NUL typed into a box
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "Unknown error";
  }
  int answer = IDOK;
  if (!silent && !messagesOff_ && initialized_ && !terminated_)
    answer = MessageBox(ErrorBoxText(message), EffectiveTitle(), MB_OKCANCEL | MB_ICONERROR);
  if (answer != IDOK) {
    messagesOff_ = true;
    Halt(0);
    return;
  }
  reporting_ = false;
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(ToQt(caption));
  box.setTextFormat(Qt::PlainText);  // the text may hold what the user typed
  box.setText(ErrorBoxDisplayText(text));
  if (flags & MB_ICONERROR) box.setIcon(QMessageBox::Critical);
  QPushButton* ok = box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
  QPushButton* cancel = nullptr;
  if ((flags & 0x0F) == MB_OKCANCEL)
    cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
  box.setDefaultButton(ok);
  // Esc and the close button answer Cancel where there is one.
  box.setEscapeButton(cancel != nullptr ? cancel : ok);
  box.exec();
  if (box.clickedButton() == ok || cancel == nullptr) return IDOK;
  return IDCANCEL;
}
