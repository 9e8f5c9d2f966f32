// The controls over their peers: each keeps its properties and hands the
// peer plain values.
#include "controls.h"

#include "form.h"
#include "peer_values.h"
#include "peers.h"
#include "toolkit_calls.h"

// --- control ---

TControl::TControl(TComponent* AOwner, std::unique_ptr<TControlPeer> peer)
    : TComponent(AOwner), peer_(std::move(peer)) {
  // The peer itself is tested because the virtual FocusPeer() still resolves to TControl's version
  // during construction and would return null for every control.
  if (TFocusPeer* focus = dynamic_cast<TFocusPeer*>(peer_.get()))
    focus->SetOnFocus([this] {
      if (TForm* form = Form()) form->ControlFocused(*this);
    });
}

TControl::~TControl() {
  if (TForm* form = Form()) form->ControlGone(*this);
}

// Null without an owner, or when the owner is no TForm. A window deletes its controls in ~TForm,
// where this cast still finds it; once only ~TComponent is running, it would not.
TForm* TControl::Form() const {
  return dynamic_cast<TForm*>(Owner());
}

void TControl::SetBounds(int left, int top, int width, int height) {
  peer_->SetBounds({left, top, width, height});
}
int TControl::Left() const {
  return peer_->Bounds().Left;
}
int TControl::Top() const {
  return peer_->Bounds().Top;
}
int TControl::Width() const {
  return peer_->Bounds().Width;
}
int TControl::Height() const {
  return peer_->Bounds().Height;
}

void TControl::SetFont(const TFont& font) {
  // The font is kept as given, so Font() returns what was set and not the converted value the peer
  // receives.
  font_ = font;
  peer_->SetFont(ToPeerFont(font));
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  // The flag is stored even for a control without a focus peer; only the native call is skipped.
  if (TFocusPeer* focus = FocusPeer()) focus->SetEnabled(enabled);
}

bool TControl::Focused() const {
  TFocusPeer* focus = FocusPeer();
  return focus != nullptr && focus->Focused();
}

void TControl::SetFocus() {
  TFocusPeer* focus = FocusPeer();
  if (focus == nullptr) return;
  // The window records the control as its active one and, while hidden, leaves the native focus
  // until Show.
  if (TForm* form = Form())
    form->Focus(*this);
  else
    focus->SetFocus();
}

TPeerColors TControl::ColorsOn(TColor face) {
  // The layout's colours go with its default font colour, black, which is
  // the text colour of a light desktop; a dark desktop's light text would
  // not read on them.
  if (face == clDefault) return {};
  return {ToRgb(face), ToRgb(clBlack)};
}

// --- label ---

TLabel::TLabel(TForm* AOwner) : TControl(AOwner, AOwner->WindowPeer().NewLabel()) {
  // A new label is transparent, so it takes its text colour from the window now; otherwise one
  // made after the window was coloured would miss that colour.
  ApplyColors();
}

TLabelPeer& TLabel::LabelPeer() const {
  return static_cast<TLabelPeer&>(Peer());
}

void TLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  LabelPeer().SetCaption(caption);
  // The caption must reach the peer before the fit, which measures it.
  if (autoSize_) LabelPeer().FitToCaption();
}

void TLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  LabelPeer().SetAlignment(alignment);
}

void TLabel::SetWordWrap(bool wordWrap) {
  wordWrap_ = wordWrap;
  LabelPeer().SetWordWrap(wordWrap);
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  if (autoSize_) LabelPeer().FitToCaption();
}

void TLabel::SetColor(TColor color) {
  color_ = color;
  ApplyColors();
}

void TLabel::WindowColorChanged() {
  ApplyColors();
}

void TLabel::ApplyColors() {
  // A transparent label's text is on its window's colour.
  if (color_ != clDefault) {
    LabelPeer().SetColors(ColorsOn(color_));
  } else {
    TPeerColors colors;
    // Only the text colour is taken over, so the label gets no face of its own. On a window with
    // clDefault, ColorsOn returns an empty set and the text colour stays unset too.
    colors.Text = ColorsOn(Form() != nullptr ? Form()->Color() : clDefault).Text;
    LabelPeer().SetColors(colors);
  }
}

void TLabel::SetFocusControl(TControl* control) {
  TFocusPeer* named = nullptr;
  // A control whose peer is no TFocusPeer is treated like a null one: the label then names
  // nothing.
  if (control != nullptr) named = dynamic_cast<TFocusPeer*>(&control->Peer());
  LabelPeer().SetFocusControl(named);
}

void TLabel::SetAnnounceChanges(bool announce) {
  announceChanges_ = announce;
  LabelPeer().SetAnnounceChanges(announce);
}

// --- edit box ---

TEdit::TEdit(TForm* AOwner) : TControl(AOwner, AOwner->WindowPeer().NewEdit()) {}

TEditPeer& TEdit::EditPeer() const {
  return static_cast<TEditPeer&>(Peer());
}
TFocusPeer* TEdit::FocusPeer() const {
  // Returning a peer here makes CanFocus() true, which the window's Tab chain requires along with
  // a TabOrder of 0 or more.
  return &EditPeer();
}
std::string TEdit::Text() const {
  return EditPeer().Text();
}
void TEdit::SetText(const std::string& text) {
  EditPeer().SetText(text);
}

// --- button ---

TButton::TButton(TForm* AOwner) : TControl(AOwner, AOwner->WindowPeer().NewButton()) {
  // Enabled() is read at each press, not when the callback is set. A direct call to Click() passes
  // neither this test nor CallFromToolkit.
  ButtonPeer().SetOnClick([this] {
    // A button that cannot be pressed is not, whatever the system says.
    if (Enabled()) CallFromToolkit([this] { Click(); });
  });
}

TButtonPeer& TButton::ButtonPeer() const {
  return static_cast<TButtonPeer&>(Peer());
}
TFocusPeer* TButton::FocusPeer() const {
  return &ButtonPeer();
}

void TButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  ButtonPeer().SetCaption(caption);
}

void TButton::SetColor(TColor color) {
  color_ = color;
  ButtonPeer().SetColors(ColorsOn(color));
}

void TButton::SetHint(const std::string& hint, bool showHint) {
  // SetHint("Save", false) stores an empty string, so showing the hint later needs its text again.
  shownHint_ = showHint ? hint : std::string();
  ButtonPeer().SetHint(shownHint_);
}

void TButton::SetDefault(bool isDefault) {
  // Other buttons keep their flags. If several are set, the window's DefaultButton takes the one
  // created first.
  default_ = isDefault;
  ButtonPeer().ShowAsDefault(isDefault);
}

void TButton::Click() {
  // The handler is optional; calling an empty std::function would throw.
  if (OnClick) OnClick(this);
}
