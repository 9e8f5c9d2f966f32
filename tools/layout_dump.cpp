// Writes the main window as the program makes it, on the headless backend,
// as JSON: the window's place, client size, colour and caption, and each
// control in creation order with its kind, rectangle, text and Tab order.
// The page's tests check the page against it; nothing here decides a
// layout of its own.
//
//   project1_layout_dump OUTPUT.json

#include <cstdio>
#include <string>
#include <string_view>

#include "gui.h"
#include "unit1.h"

namespace {

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;  // UTF-8 passes as it is
    }
  }
  return out + '"';
}

// The layout's colours are 0x00BBGGRR.
std::string Rgb(TColor color) {
  return "[" + std::to_string(color & 0xFF) + ", " + std::to_string((color >> 8) & 0xFF) + ", " +
         std::to_string((color >> 16) & 0xFF) + "]";
}

std::string ControlJson(const TComponent* component) {
  const auto* control = dynamic_cast<const TControl*>(component);
  if (control == nullptr) return {};
  std::string kind;
  std::string text;
  if (const auto* label = dynamic_cast<const TLabel*>(control)) {
    kind = "Label";
    text = label->Caption();
  } else if (const auto* edit = dynamic_cast<const TEdit*>(control)) {
    kind = "Edit";
    text = edit->Text();
  } else if (const auto* button = dynamic_cast<const TButton*>(control)) {
    kind = "Button";
    text = button->Caption();
  } else {
    return {};
  }
  return "    {\"name\": " + Quoted(control->Name()) + ", \"kind\": " + Quoted(kind) +
         ", \"left\": " + std::to_string(control->Left()) +
         ", \"top\": " + std::to_string(control->Top()) +
         ", \"width\": " + std::to_string(control->Width()) +
         ", \"height\": " + std::to_string(control->Height()) + ", \"caption\": " + Quoted(text) +
         ", \"tabOrder\": " + std::to_string(control->TabOrder) + "}";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.json\n", argv[0]);
    return 2;
  }
  RequireDerivedFormResource = true;
  Application->Initialize();
  Application->CreateForm(Form1);

  std::string controls;
  for (const TComponent* component : Form1->Components()) {
    const std::string json = ControlJson(component);
    if (json.empty()) continue;
    if (!controls.empty()) controls += ",\n";
    controls += json;
  }
  const std::string json = "{\n  \"caption\": " + Quoted(Form1->Caption()) +
                           ",\n  \"left\": " + std::to_string(Form1->Left()) +
                           ",\n  \"top\": " + std::to_string(Form1->Top()) +
                           ",\n  \"clientWidth\": " + std::to_string(Form1->Width()) +
                           ",\n  \"clientHeight\": " + std::to_string(Form1->Height()) +
                           ",\n  \"colour\": " + Rgb(Form1->Color()) + ",\n  \"controls\": [\n" +
                           controls + "\n  ]\n}\n";
  // The window and the toolkit go as the program's do, by Run, which with the
  // application terminated shows nothing: left to the end of the process they
  // would go after the backend's own statics.
  Application->Terminate();
  Application->Run();
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(json.data(), 1, json.size(), out) == json.size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
