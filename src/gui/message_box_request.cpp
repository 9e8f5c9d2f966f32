#include "message_box_request.h"

#include "message_text.h"

TBoxRequest BoxRequestFor(const std::string& text, const std::string& caption,
                          TMessageBoxStyle style) {
  TBoxRequest box;
  box.Caption = caption;
  box.Text = FitMessageText(text);
  box.Shown = ShownBoxText(box.Text);
  if (HasStyle(style, TMessageBoxStyle::IconError)) box.Icon = TBoxIcon::Error;
  box.Buttons.push_back({TBoxButtonRole::Ok, "&OK"});
  const unsigned buttons = static_cast<unsigned>(style) & 0x0F;
  if (buttons == static_cast<unsigned>(TMessageBoxStyle::OkCancel))
    box.Buttons.push_back({TBoxButtonRole::Cancel, "Cancel"});
  box.DefaultButton = 0;
  // Esc and the close button answer Cancel where there is one, OK otherwise.
  box.EscapeButton = box.Buttons.size() - 1;
  return box;
}

TMessageBoxAnswer AnswerOf(const TBoxRequest& box, std::size_t chosen) {
  if (chosen < box.Buttons.size() && box.Buttons[chosen].Role == TBoxButtonRole::Cancel)
    return TMessageBoxAnswer::Cancel;
  return TMessageBoxAnswer::Ok;
}
