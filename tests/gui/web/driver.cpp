// The window tests' driver on the web backend, in a page of headless
// Chromium (run_in_browser.mjs): what the user does is dispatched as DOM
// events to the elements the backend made, and what the page shows is read
// back from the DOM. The message box is answered from the backend's hook,
// while it is up, through its own buttons and keys.
#include <emscripten.h>

#include <string>
#include <utility>

#include "application.h"
#include "driver.h"
#include "native.h"

namespace driver {

namespace {

// Reading the page. The bodies are JavaScript, which clang-format would
// break.
// clang-format off

// A DOM element of the backend's, by handle.
EM_JS(int, IsShownAndActive, (int window), {
  const section = WebDom.nodes[window];
  return !section.hidden && section.isConnected && document.hasFocus() &&
      (section.contains(document.activeElement) ||
       section.querySelector('input, button.button') === null) ? 1 : 0;
});

// key: 0 Return, 1 keypad Enter, 2 Tab, 3 Escape. A control's element is
// focused first; target 0 is the window itself, with no control focused.
EM_JS(void, DispatchKey, (int window, int target, int key, int modifiers), {
  const shift = modifiers & 1, ctrl = modifiers & 2, alt = modifiers & 4, meta = modifiers & 8;
  const section = WebDom.nodes[window];
  let element = section;
  if (target !== 0) {
    element = WebDom.nodes[target];
    element.focus();
  } else if (section.contains(document.activeElement)) {
    document.activeElement.blur();
  }
  const keys = [["Enter", "Enter"], ["Enter", "NumpadEnter"], ["Tab", "Tab"], ["Escape", "Escape"]];
  const event = new KeyboardEvent("keydown", {
    key: keys[key][0], code: keys[key][1], shiftKey: !!shift, ctrlKey: !!ctrl, altKey: !!alt,
    metaKey: !!meta, bubbles: true, cancelable: true,
  });
  const notPrevented = element.dispatchEvent(event);
  // The browser's own action on a button: Enter presses it.
  if (notPrevented && keys[key][0] === "Enter" && element.tagName === "BUTTON" && !modifiers) {
    element.click();
  }
  element.dispatchEvent(new KeyboardEvent("keyup", {
    key: keys[key][0], code: keys[key][1], bubbles: true, cancelable: true}));
});

// A click in the middle of the element: pressing takes the focus.
EM_JS(void, DispatchClick, (int target), {
  const element = WebDom.nodes[target];
  const r = element.getBoundingClientRect();
  const at = {bubbles: true, cancelable: true, clientX: r.x + r.width / 2,
              clientY: r.y + r.height / 2, button: 0};
  if (!element.dispatchEvent(new PointerEvent("pointerdown", at))) return;
  if (!element.disabled && !element.inert && !element.closest("[inert]")) element.focus();
  element.dispatchEvent(new PointerEvent("pointerup", at));
  element.click();
});

// The page left and come back to: the focus goes, then the window is
// activated again.
EM_JS(void, LeaveAndComeBack, (), {
  if (document.activeElement) document.activeElement.blur();
  window.dispatchEvent(new FocusEvent("blur"));
  window.dispatchEvent(new FocusEvent("focus"));
});

// A string of the page into buffer (as UTF-8); its length in bytes.
//   what 0: the font family the element's text is drawn in: the first of
//           its CSS families that the system has
//   what 1: the box's caption, 2: its text, 3: button index's label
//   ("&OK" for an underlined O), 4: the label of the focused button
//   what 5: the element's frame (data-frame)
EM_JS(int, ReadString, (int what, int index, char* buffer, int size), {
  let text = "";
  const box = document.querySelector("dialog.message-box");
  const label = (button) => {
    let s = "";
    button.childNodes.forEach((n) => {
      if (n.nodeName === "U") s += "&" + n.textContent;
      else s += n.textContent.replace(/&/g, "&&");
    });
    return s;
  };
  if (what === 0) {
    const element = WebDom.nodes[index];
    const style = getComputedStyle(element);
    const canvas = document.createElement("canvas").getContext("2d");
    const width = (font) => {
      canvas.font = style.fontSize + " " + font;
      return canvas.measureText("Зорбинка mmmmmmmmmmlli WW 0123").width;
    };
    const families = style.fontFamily.split(",").map((f) => f.trim().replace(/^"|"$/g, ""));
    const generic = ["serif", "sans-serif", "monospace", "system-ui", "cursive", "fantasy"];
    text = families.find((f) => generic.includes(f)) || "";
    for (const family of families) {
      if (generic.includes(family)) break;
      const quoted = '"' + family + '"';
      if (width(quoted + ", monospace") !== width("monospace") ||
          width(quoted + ", sans-serif") !== width("sans-serif")) {
        text = family;
        break;
      }
    }
  } else if (what === 1 && box) {
    text = box.querySelector(".title-bar .caption").textContent;
  } else if (what === 2 && box) {
    // The lines as shown, with the breaks as written between them, against
    // the text the box was given to draw; a difference shows as a marked
    // text. Where they agree, the text the box holds.
    const p = box.querySelector(".text");
    const written = p.dataset.shown;
    const cr = String.fromCharCode(13);
    const lf = String.fromCharCode(10);
    const breaks = written.match(new RegExp(cr + lf + "|" + cr + "|" + lf, "g")) || [];
    let shown = "";
    let at = 0;
    p.childNodes.forEach((n) => {
      if (n.nodeName === "BR") shown += breaks[at++] || "<br>";
      else shown += n.textContent;
    });
    text = shown === written && at === breaks.length ? p.dataset.text : "shown differs: " + shown;
  } else if (what === 3 && box) {
    const button = box.querySelectorAll(".buttons button")[index];
    if (button) text = label(button);
  } else if (what === 4 && box) {
    const focused = document.activeElement;
    if (focused && focused.parentNode && focused.parentNode.className === "buttons" &&
        box.contains(focused) && focused.classList.contains("default")) {
      text = label(focused);
    }
  } else if (what === 5) {
    text = WebDom.nodes[index].dataset.frame || "";
  }
  stringToUTF8(text, buffer, size);
  return lengthBytesUTF8(text);
});

// what 0: the element's font size in pixels; 1: 1 where its language is
// Russian (the script its font must cover); 2: 1 where its font is of fixed
// pitch; 3: the number of the box's buttons; 4: 1 where the box has the
// error icon; 5: 1 where the box is modal, the windows inert; 6: 1 where
// the element is drawn as the default button.
EM_JS(int, ReadNumber, (int what, int index), {
  if (what === 6) return WebDom.nodes[index].classList.contains("default") ? 1 : 0;
  const box = document.querySelector("dialog.message-box");
  if (what <= 2) {
    const element = WebDom.nodes[index];
    const style = getComputedStyle(element);
    if (what === 0) return Math.round(parseFloat(style.fontSize));
    if (what === 1) return element.closest("[lang]") && element.closest("[lang]").lang === "ru" ? 1 : 0;
    const canvas = document.createElement("canvas").getContext("2d");
    canvas.font = style.fontSize + " " + style.fontFamily;
    return canvas.measureText("iiii").width === canvas.measureText("WWWW").width ? 1 : 0;
  }
  if (!box) return 0;
  if (what === 3) return box.querySelectorAll(".buttons button").length;
  if (what === 4) return box.querySelector(".icon.error") ? 1 : 0;
  return box.open && box.matches(":modal") &&
      [...WebDom.windows].every((w) => w.inert) ? 1 : 0;
});

// answer 0: click OK, 1: Return on the focused button, 2: click Cancel,
// 3: Esc, 4: the box's close button.
EM_JS(void, AnswerBox, (int answer), {
  const box = document.querySelector("dialog.message-box");
  if (!box) return;
  const click = (element) => {
    if (element) element.click();
  };
  if (answer === 0) click(box.querySelector('button[value="ok"]'));
  if (answer === 2) click(box.querySelector('button[value="cancel"]'));
  if (answer === 4) click(box.querySelector(".title-bar .close"));
  if (answer === 1 || answer === 3) {
    const key = answer === 1 ? "Enter" : "Escape";
    const target = box.contains(document.activeElement) ? document.activeElement : box;
    target.dispatchEvent(new KeyboardEvent("keydown", {key: key, code: key, bubbles: true,
                                                       cancelable: true}));
  }
});
// clang-format on

std::string Read(int what, int index = 0) {
  std::string text(64, '\0');
  int length = ReadString(what, index, text.data(), static_cast<int>(text.size()));
  if (length >= static_cast<int>(text.size())) {
    text.assign(static_cast<std::size_t>(length) + 1, '\0');
    length = ReadString(what, index, text.data(), static_cast<int>(text.size()));
  }
  text.resize(static_cast<std::size_t>(length));
  return text;
}

int HandleOf(const TControl& control) {
  return web::HandleOf(control.Peer());
}

int WindowOf(const TControl& control) {
  for (const TComponent* c = &control; c != nullptr; c = c->Owner())
    if (auto* form = dynamic_cast<const TForm*>(c)) return HandleOf(*form);
  return 0;
}

struct PendingAnswer {
  Answer answer = Answer::EscapeKey;
  ShownBox* seen = nullptr;
  std::function<void()> whileUp;
};
std::optional<PendingAnswer> pending;

// Every box is answered: as told, or, with no answer waiting, as by Esc.
void AnswerWhileUp() {
  PendingAnswer now = std::exchange(pending, std::nullopt).value_or(PendingAnswer{});
  if (now.seen != nullptr) {
    ShownBox& seen = *now.seen;
    seen.caption = Read(1);
    seen.text = Read(2);
    const int buttons = ReadNumber(3, 0);
    for (int i = 0; i < buttons; ++i) seen.buttons.push_back(Read(3, i));
    seen.defaultButton = Read(4);
    seen.errorIcon = ReadNumber(4, 0) != 0;
    seen.modal = ReadNumber(5, 0) != 0;
  }
  if (now.whileUp) now.whileUp();
  AnswerBox(static_cast<int>(now.answer));
}

const bool hooked = [] {
  web::OnMessageBoxUp(AnswerWhileUp);
  return true;
}();

}  // namespace

bool ShowAndWait(TForm& form) {
  form.Show();
  Application->ProcessMessages();
  return IsShownAndActive(HandleOf(form)) != 0;
}

void PressKey(TControl& target, Key key, unsigned modifiers) {
  const bool isWindow = dynamic_cast<TForm*>(&target) != nullptr;
  DispatchKey(WindowOf(target), isWindow ? 0 : HandleOf(target), static_cast<int>(key),
              static_cast<int>(modifiers));
  Application->ProcessMessages();
}

void Click(TButton& button) {
  DispatchClick(HandleOf(button));
  Application->ProcessMessages();
}

void ProcessEvents() {
  Application->ProcessMessages();
}

void MinimizeAndRestore(TForm&) {
  LeaveAndComeBack();
  Application->ProcessMessages();
}

ShownFont FontOf(const TControl& control) {
  const int handle = HandleOf(control);
  return {.family = Read(0, handle),
          .characterHeight = ReadNumber(0, handle),
          .cyrillic = ReadNumber(1, handle) != 0,
          .fixedPitch = ReadNumber(2, handle) != 0,
          .quality = std::nullopt};
}

bool ShownAsDefault(const TButton& button) {
  return ReadNumber(6, HandleOf(button)) != 0;
}

ShownFrame FrameOf(const TForm& form) {
  const std::string frame = " " + Read(5, HandleOf(form)) + " ";
  auto has = [&](const char* word) {
    return frame.find(std::string(" ") + word + " ") != std::string::npos;
  };
  return {has("sizeable"), has("system-menu"), has("minimize"), has("maximize")};
}

// clang-format off
// A live region: the browser tells screen readers of each new text.
EM_JS(int, IsLiveRegion, (int handle), {
  return WebDom.nodes[handle].getAttribute("aria-live") === "polite" ? 1 : 0;
});
// clang-format on

bool AnnouncesChanges(const TLabel& label) {
  return IsLiveRegion(HandleOf(label)) != 0;
}

void OnNextMessageBox(Answer answer, ShownBox* seen, std::function<void()> whileUp) {
  (void)hooked;
  pending = PendingAnswer{answer, seen, std::move(whileUp)};
}

}  // namespace driver
