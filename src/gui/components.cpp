// Components, and the controls over their peers.
#include "names.h"
#include "peers.h"

// --- components ---

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
  // Appending keeps the list in creation order, so deleting from its back destroys the last
  // created first.
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  // The owned components go while this list still exists, since each erases itself from it.
  DestroyComponents();
  if (owner_ != nullptr) std::erase(owner_->components_, this);
}

// The destructor that delete runs removes the entry; popping it here as well would drop a second
// component undeleted.
void TComponent::DestroyComponents() {
  while (!components_.empty()) delete components_.back();  // each leaves the list
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  // Only directly owned components are searched, and of two with the same name the one created
  // first is found.
  for (TComponent* component : components_)
    if (SameName(component->Name(), name)) return component;
  return nullptr;
}

// --- controls ---

TControl::TControl(TComponent* AOwner, std::unique_ptr<TControlPeer> peer)
    : TComponent(AOwner), peer_(std::move(peer)) {}

TControl::~TControl() = default;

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
TFontResource TControl::Font() const {
  return peer_->Font();
}
void TControl::SetFont(const TFontResource& font) {
  peer_->SetFont(font);
}
bool TControl::Focused() const {
  return peer_->Focused();
}
void TControl::SetFocus() {
  peer_->SetFocus();
}

// --- label ---

TLabel::TLabel(TForm* AOwner) : TControl(AOwner, AOwner->WindowPeer().NewLabel()) {}

TLabelPeer& TLabel::LabelPeer() const {
  // The unchecked cast rests on the constructor having passed NewLabel's peer to the base.
  return static_cast<TLabelPeer&>(Peer());
}

std::string TLabel::Caption() const {
  return LabelPeer().Caption();
}

void TLabel::SetCaption(const std::string& caption) {
  LabelPeer().SetCaption(caption);
  // Fitting comes after the peer has the new caption; the other way round it would measure the old
  // text.
  if (autoSize_) LabelPeer().FitToCaption();
}

TAlignment TLabel::Alignment() const {
  return LabelPeer().Alignment();
}
void TLabel::SetAlignment(TAlignment alignment) {
  LabelPeer().SetAlignment(alignment);
}
bool TLabel::WordWrap() const {
  return LabelPeer().WordWrap();
}
void TLabel::SetWordWrap(bool wordWrap) {
  LabelPeer().SetWordWrap(wordWrap);
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  // Switching on fits the label at once; switching off leaves its present size.
  if (autoSize_) LabelPeer().FitToCaption();
}

TColor TLabel::Color() const {
  return LabelPeer().Color();
}
void TLabel::SetColor(TColor color) {
  LabelPeer().SetColor(color);
}

void TLabel::SetFocusControl(TControl* control) {
  LabelPeer().SetFocusControl(control != nullptr ? &control->Peer() : nullptr);
}

// --- edit box ---

TEdit::TEdit(TForm* AOwner) : TControl(AOwner, AOwner->WindowPeer().NewEdit()) {
  SetMaxLength(0);
}

TEditPeer& TEdit::EditPeer() const {
  return static_cast<TEditPeer&>(Peer());
}
std::string TEdit::Text() const {
  return EditPeer().Text();
}
void TEdit::SetText(const std::string& text) {
  EditPeer().SetText(text);
}
int TEdit::MaxLength() const {
  return EditPeer().MaxLength();
}
void TEdit::SetMaxLength(int maxLength) {
  // A negative length is passed on as 0, so -5 becomes 0 while 20 stays 20.
  EditPeer().SetMaxLength(maxLength < 0 ? 0 : maxLength);
}

// --- button ---

TButton::TButton(TForm* AOwner) : TControl(AOwner, AOwner->WindowPeer().NewButton()) {
  // CallFromToolkit is noexcept, so an exception from OnClick does not travel on into the
  // toolkit's own code.
  ButtonPeer().SetOnClick([this] { Application->CallFromToolkit([this] { Click(); }); });
}

// Runs while the button is still in its owner's list and its peer is alive; the base destructors
// end both.
TButton::~TButton() {
  // The window must not press a button that is gone.
  if (Default()) SetDefault(false);
}

TButtonPeer& TButton::ButtonPeer() const {
  return static_cast<TButtonPeer&>(Peer());
}
std::string TButton::Caption() const {
  return ButtonPeer().Caption();
}
void TButton::SetCaption(const std::string& caption) {
  ButtonPeer().SetCaption(caption);
}
TColor TButton::Color() const {
  return ButtonPeer().Color();
}
void TButton::SetColor(TColor color) {
  ButtonPeer().SetColor(color);
}
std::string TButton::ShownHint() const {
  return ButtonPeer().Hint();
}

void TButton::SetHint(const std::string& hint, bool showHint) {
  // A hint that is not to be shown is sent as an empty string, and its text is kept nowhere here.
  ButtonPeer().SetHint(showHint ? hint : std::string());
}

bool TButton::Default() const {
  return ButtonPeer().Default();
}

void TButton::SetDefault(bool isDefault) {
  // The peer's flag changes first, because DefaultButton looks for it. With two default buttons,
  // clearing the first hands the role to the second; clearing the last one passes null to the
  // window.
  ButtonPeer().SetDefault(isDefault);
  if (auto* form = dynamic_cast<TForm*>(Owner())) {
    TButton* pressed = form->DefaultButton();
    form->WindowPeer().SetDefaultButton(pressed != nullptr ? &pressed->ButtonPeer() : nullptr);
  }
}

void TButton::Click() {
  // Calling an empty std::function throws, so a button without a handler does nothing.
  if (OnClick) OnClick(this);
}
