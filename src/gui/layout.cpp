// Reading a stored description into a window.
#include <algorithm>
#include <cctype>

#include "form.h"
#include "form_registry.h"
#include "names.h"
#include "peers.h"

void TForm::ReadLayoutOfClass(std::string_view className, bool derived) {
  className_ = className;
  if (const TFormResource* resource = FindFormResource(className_.c_str())) {
    ReadLayout(*resource);
  } else if (RequireDerivedFormResource && derived) {
    std::string name = className_;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    throw EResNotFound("The window class " + className_ + " has no layout " + name);
  }
}

TControl* TForm::CreateControl(const TControlResource& r) {
  switch (r.Kind) {
    case TControlKind::Label: {
      auto* label = new TLabel(this);
      label->SetAutoSize(false);
      label->SetBounds(r.Left, r.Top, r.Width, r.Height);
      label->SetAlignment(r.Alignment);
      label->SetWordWrap(r.WordWrap);
      if (!r.ParentFont) label->SetFont(FontOf(r.Font));
      if (!r.ParentColor) label->SetColor(r.Color);
      label->SetCaption(r.Caption);
      label->SetAutoSize(r.AutoSize);
      // After the caption: the layout's own is not news.
      label->SetAnnounceChanges(r.AnnounceChanges);
      return label;
    }
    case TControlKind::Edit: {
      auto* edit = new TEdit(this);
      edit->SetBounds(r.Left, r.Top, r.Width, r.Height);
      if (!r.ParentFont) edit->SetFont(FontOf(r.Font));
      edit->SetText(r.Caption);
      return edit;
    }
    case TControlKind::Button: {
      auto* button = new TButton(this);
      button->SetBounds(r.Left, r.Top, r.Width, r.Height);
      if (!r.ParentFont) button->SetFont(FontOf(r.Font));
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
  SetCaption(resource.Caption);
  WindowPeer().SetBounds({resource.Left, resource.Top,
                          resource.ClientWidth > 0 ? resource.ClientWidth : resource.Width,
                          resource.ClientHeight > 0 ? resource.ClientHeight : resource.Height});
  SetColor(resource.Color);
  SetBorder(resource.BorderStyle, resource.BorderIcons);
  SetWindowState(resource.WindowState);

  const TPublishedTable& published = Published();
  std::vector<bool> bound(published.Fields.size());
  for (const TControlResource& r : resource.Controls) {
    if (FindComponent(r.Name) != nullptr)
      throw EReadError(std::string("A control named ") + r.Name + " already exists");
    TControl* control = CreateControl(r);
    control->SetName(r.Name);
    control->TabOrder = r.TabOrder;
    for (size_t i = 0; i < published.Fields.size(); ++i)
      if (SameName(published.Fields[i].Name, r.Name)) {
        published.Fields[i].Assign(*this, *control);
        bound[i] = true;
      }
    if (r.OnClick != nullptr) {
      auto* button = dynamic_cast<TButton*>(control);
      // Only a button has the event; dropping the handler would leave the
      // window's code unreachable without a word.
      if (button == nullptr)
        throw EReadError(std::string("The control ") + r.Name + " has no OnClick event for " +
                         r.OnClick);
      const auto method =
          std::find_if(published.Methods.begin(), published.Methods.end(),
                       [&](const TPublishedMethod& m) { return SameName(m.Name, r.OnClick); });
      if (method == published.Methods.end())
        throw EReadError(std::string("The method ") + r.OnClick + " of " + r.Name +
                         " is not published");
      button->OnClick = [this, invoke = method->Invoke](TObject* sender) { invoke(*this, sender); };
    }
  }
  // A field the layout left empty would be used by the window's code all the
  // same.
  std::string unbound;
  for (size_t i = 0; i < published.Fields.size(); ++i)
    if (!bound[i]) unbound += std::string(unbound.empty() ? "" : ", ") + published.Fields[i].Name;
  if (!unbound.empty())
    throw EReadError("The layout " + std::string(resource.Name) + " has no control for " + unbound);

  for (const TControlResource& r : resource.Controls) {
    if (r.FocusControl == nullptr) continue;
    auto* label = dynamic_cast<TLabel*>(FindComponent(r.Name));
    auto* target = dynamic_cast<TControl*>(FindComponent(r.FocusControl));
    if (label == nullptr || target == nullptr)
      throw EReadError(std::string("The control ") + r.FocusControl + " named by " + r.Name +
                       " does not exist");
    label->SetFocusControl(target);
  }
  std::vector<TFocusPeer*> chain;
  for (TControl* control : TabChain()) chain.push_back(control->FocusPeer());
  WindowPeer().SetTabOrder(chain);
}
