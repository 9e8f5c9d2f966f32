// Windows: their properties, the focus and the default button.
#include "form.h"

#include <algorithm>

#include "application.h"
#include "peer_values.h"
#include "peers.h"
#include "toolkit_calls.h"

bool RequireDerivedFormResource = false;

TForm::TForm(TComponent* AOwner) : TControl(AOwner, Application->Toolkit().NewWindow()) {
  WindowPeer().SetOnCloseRequest([this] { CallFromToolkit([this] { Close(); }); });
  WindowPeer().SetOnKey([this](const TPeerKeyPress& key) { return KeyPressed(key); });
  WindowPeer().SetOnActivate([this] { CallFromToolkit([this] { FocusActiveControl(); }); });
  WindowPeer().SetFrame(ToPeerFrame(borderStyle_, borderIcons_));
}

TForm::~TForm() {
  // The controls' native objects go before the window's own.
  DestroyComponents();
  Application->FormGone(*this);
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
  for (TControl* control : TabChain())
    if (control->Enabled()) return control;
  return nullptr;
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

bool TForm::KeyPressed(const TPeerKeyPress& key) {
  switch (key.Key) {
    case TPeerKey::Enter:
      // With Shift, Ctrl or Alt, Enter means nothing to the window or its
      // controls; the Meta key is none of them.
      if ((key.Modifiers & (pmShift | pmCtrl | pmAlt)) != 0) return true;
      return PressDefaultButton();
    case TPeerKey::Tab:
      // Ctrl+Tab, Alt+Tab and Meta+Tab are the system's.
      if ((key.Modifiers & (pmCtrl | pmAlt | pmMeta)) != 0) return false;
      FocusNextInTabChain((key.Modifiers & pmShift) != 0);
      return true;
  }
  return false;
}

std::vector<TControl*> TForm::TabChain() const {
  std::vector<TControl*> chain;
  for (TComponent* component : Components())
    if (auto* control = dynamic_cast<TControl*>(component);
        control != nullptr && control->CanFocus() && control->TabOrder >= 0)
      chain.push_back(control);
  std::stable_sort(chain.begin(), chain.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder < b->TabOrder; });
  return chain;
}

// From the control with the focus to the next enabled one, round; with none
// focused, to the first (or, backwards, the last).
void TForm::FocusNextInTabChain(bool backwards) {
  const std::vector<TControl*> chain = TabChain();
  const auto count = static_cast<std::ptrdiff_t>(chain.size());
  const auto at = std::find_if(chain.begin(), chain.end(),
                               [](const TControl* control) { return control->Focused(); });
  std::ptrdiff_t index = at == chain.end() ? (backwards ? 0 : -1) : at - chain.begin();
  for (std::ptrdiff_t step = 0; step < count; ++step) {
    index = (index + (backwards ? count - 1 : 1)) % count;
    if (TControl* next = chain[static_cast<std::size_t>(index)]; next->Enabled()) {
      next->SetFocus();
      return;
    }
  }
}

bool TForm::PressDefaultButton() {
  TButton* button = DefaultButton();
  if (button == nullptr) return false;
  // The key is the window's whatever the button does; a button that cannot
  // be pressed is not.
  if (button->Enabled()) CallFromToolkit([button] { button->Click(); });
  return true;
}
