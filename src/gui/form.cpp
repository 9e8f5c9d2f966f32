// Windows: their properties, the focus and the default button.
#include "form.h"

#include "application.h"
#include "peer_values.h"
#include "peers.h"

bool RequireDerivedFormResource = false;

TForm::TForm(TComponent* AOwner) : TControl(AOwner, Application->Toolkit().NewWindow()) {
  WindowPeer().SetOnCloseRequest([this] { Application->CallFromToolkit([this] { Close(); }); });
  WindowPeer().SetOnEnter([this] { return PressDefaultButton(); });
  WindowPeer().SetOnActivate(
      [this] { Application->CallFromToolkit([this] { FocusActiveControl(); }); });
  WindowPeer().SetFrame(ToPeerFrame(borderStyle_, borderIcons_));
}

TForm::~TForm() {
  // The controls' native objects go before the window's own.
  DestroyComponents();
  if (Application->MainForm() == this) Application->mainForm_ = nullptr;
}

TWindowPeer& TForm::WindowPeer() const {
  return static_cast<TWindowPeer&>(Peer());
}

const TPublishedTable& TForm::Published() const {
  static constexpr TPublishedTable none{.ClassName = "TForm"};
  return none;
}

void TForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  WindowPeer().SetCaption(caption);
}

void TForm::SetColor(TColor color) {
  color_ = color;
  WindowPeer().SetColors(ColorsOn(color));
  for (TComponent* component : Components())
    if (auto* label = dynamic_cast<TLabel*>(component)) label->WindowColorChanged();
}

void TForm::SetBorder(TFormBorderStyle style, unsigned borderIcons) {
  borderStyle_ = style;
  borderIcons_ = borderIcons;
  WindowPeer().SetFrame(ToPeerFrame(style, borderIcons));
}

TWindowState TForm::WindowState() const {
  return WindowPeer().WindowState();
}

void TForm::SetWindowState(TWindowState state) {
  WindowPeer().SetWindowState(state);
}

void TForm::Show() {
  visible_ = true;
  WindowPeer().Show();
  // Focus asked for while the window was hidden is given now.
  FocusActiveControl();
}

void TForm::Close() {
  if (visible_) {
    visible_ = false;
    WindowPeer().Hide();
  }
  if (Application->MainForm() == this) Application->Terminate();
}

TControl* TForm::ActiveControl() const {
  if (activeControl_ != nullptr) return activeControl_;
  TControl* first = nullptr;
  for (TComponent* component : Components())
    if (auto* control = dynamic_cast<TControl*>(component);
        control != nullptr && control->CanFocus() && control->Enabled() && control->TabOrder >= 0 &&
        (first == nullptr || control->TabOrder < first->TabOrder))
      first = control;
  return first;
}

void TForm::Focus(TControl& control) {
  activeControl_ = &control;
  if (visible_) control.FocusPeer()->SetFocus();
}

void TForm::FocusActiveControl() {
  TControl* active = ActiveControl();
  if (active != nullptr && visible_ && !active->Focused()) active->FocusPeer()->SetFocus();
}

TButton* TForm::DefaultButton() const {
  for (TComponent* component : Components())
    if (auto* button = dynamic_cast<TButton*>(component); button != nullptr && button->Default())
      return button;
  return nullptr;
}

bool TForm::PressDefaultButton() {
  TButton* button = DefaultButton();
  if (button == nullptr) return false;
  // The key is the window's whatever the button does; a button that cannot
  // be pressed is not.
  if (button->Enabled()) Application->CallFromToolkit([button] { button->Click(); });
  return true;
}
