// An edit box: an <input type=text> taking any text, of any length.
#include <vector>

#include "control.h"

namespace web {
namespace {

class EditPeer final : public FocusPeer<TEditPeer> {
 public:
  using FocusPeer::FocusPeer;
  void SetText(const std::string& text) override { web_set_text(handle, text.data(), text.size()); }
  std::string Text() const override {
    const int length = web_text_length(handle);
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    web_text(handle, buffer.data(), length + 1);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
  }
};

}  // namespace

std::unique_ptr<TEditPeer> NewEdit(int window) {
  return std::make_unique<EditPeer>(NewControlElement(window, kWebEdit));
}

}  // namespace web
