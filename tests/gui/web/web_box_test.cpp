// What only the web backend has, in the page: the error box's lines as the
// DOM holds them, its buttons' access key and focus, the page's events
// dropped while it is up (a script's click must not reach the program), and
// no element made for a kind of control the page does not know.
#include <emscripten.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dom.h"
#include "driver.h"
#include "gui.h"
#include "main_window.h"
#include "native.h"
#include "unit1.h"

namespace {

// The page read back and acted on. The bodies are JavaScript, which
// clang-format would break.
// clang-format off

// what 0: the box's lines, its text nodes joined by '|' at each <br>;
// 1: its data-text; 2: the OK button's access key and markup;
// 3: the focused element's value and whether it is the default button.
EM_JS(int, ReadBox, (int what, char* buffer, int size), {
  const box = document.querySelector("dialog.message-box");
  let text = "";
  if (box) {
    const p = box.querySelector(".text");
    const ok = box.querySelector('button[value="ok"]');
    if (what === 0) {
      text = [...p.childNodes].map((n) => n.nodeName === "BR" ? "|" : n.textContent).join("");
    } else if (what === 1) {
      text = p.dataset.text;
    } else if (what === 2) {
      text = ok.accessKey + " " + ok.innerHTML;
    } else {
      const focused = document.activeElement;
      text = focused.value + (focused.classList.contains("default") ? " default" : "");
    }
  }
  stringToUTF8(text, buffer, size);
  return lengthBytesUTF8(text);
});

// A script's click on a window's control, and its Enter, and the window's
// close button, as a page's scripts (or a test tool) might send them.
EM_JS(void, ScriptedInput, (int button, int edit, int window), {
  WebDom.nodes[button].click();
  WebDom.nodes[edit].dispatchEvent(new KeyboardEvent("keydown", {
    key: "Enter", code: "Enter", bubbles: true, cancelable: true}));
  WebDom.nodes[window].querySelector(".title-bar .close").click();
});
// How many controls a window's client area holds.
EM_JS(int, ControlsOn, (int window), {
  return WebDom.nodes[window].querySelector(".client").children.length;
});
// clang-format on

std::string Read(int what) {
  std::string text(4096, '\0');
  text.resize(static_cast<std::size_t>(ReadBox(what, text.data(), 4096)));
  return text;
}

using test_window::halts;
const auto* const environment = testing::AddGlobalTestEnvironment(new test_window::MainWindow);

struct BreakRow {
  const char* rule;
  const char* text;
  const char* lines;
};
std::ostream& operator<<(std::ostream& os, const BreakRow& r) {
  return os << r.rule;
}

class BoxLinesTest : public testing::TestWithParam<BreakRow> {};

TEST_P(BoxLinesTest, EachBreakIsOneBrAndTheTextStaysAsWritten) {
  const BreakRow& r = GetParam();
  std::string lines, written;
  driver::ShownBox seen;
  driver::OnNextMessageBox(driver::Answer::OkButton, &seen, [&] {
    lines = Read(0);
    written = Read(1);
  });
  Application->ShowMessageBox(r.text, "box", TMessageBoxStyle::OkCancel);
  EXPECT_EQ(lines, r.lines);
  EXPECT_EQ(written, r.text);
}

const BreakRow kBreakRows[] = {
    {"cr_lf_and_crlf_each_one_break", "one\r\ntwo\rthree\nfour", "one|two|three|four"},
    {"two_crs_an_empty_line", "one\r\rtwo", "one||two"},
    {"lf_cr_two_breaks", "one\n\rtwo", "one||two"},
    {"blanks_and_tabs_kept", " a\t b ", " a\t b "},
    {"markup_is_text", "<b>x</b>&amp;", "<b>x</b>&amp;"},
    {"control_characters_drawn_as_pictures",
     "a\x01"
     "b\x7f\x1f",
     "a␁b␡␟"},
};
INSTANTIATE_TEST_SUITE_P(Web, BoxLinesTest, testing::ValuesIn(kBreakRows),
                         [](const auto& info) { return std::string(info.param.rule); });

TEST(BoxButtonsTest, OkIsFocusedAsDefaultWithOAsItsAccessKey) {
  std::string ok, focused;
  driver::ShownBox seen;
  driver::OnNextMessageBox(driver::Answer::CancelButton, &seen, [&] {
    ok = Read(2);
    focused = Read(3);
  });
  EXPECT_EQ(Application->ShowMessageBox("text", "box", TMessageBoxStyle::OkCancel),
            TMessageBoxAnswer::Cancel);
  EXPECT_EQ(ok, "o <u>O</u>K");
  EXPECT_EQ(focused, "ok default");
}

TEST(BoxModalityTest, ScriptedInputWhileTheBoxIsUpReachesNoProgramCode) {
  int clicks = 0;
  const TNotifyEvent original = Form1->Button1->OnClick;
  Form1->Button1->OnClick = [&](TObject* sender) {
    ++clicks;
    original(sender);
  };
  Form1->Edit1->SetText("x");
  driver::ShownBox seen;
  driver::OnNextMessageBox(driver::Answer::OkButton, &seen, [&] {
    ScriptedInput(web::HandleOf(Form1->Button1->Peer()), web::HandleOf(Form1->Edit2->Peer()),
                  web::HandleOf(Form1->Peer()));
  });
  driver::Click(*Form1->Button1);
  Form1->Button1->OnClick = original;
  EXPECT_FALSE(seen.caption.empty()) << "no box came";
  EXPECT_EQ(clicks, 1);  // the click that brought the box up, and no other
  EXPECT_TRUE(halts.empty());
  EXPECT_TRUE(Form1->Visible());
}

TEST(PageControlsTest, AKindThePageHasNoElementForMakesNothing) {
  const int window = web::HandleOf(Form1->Peer());
  const int before = ControlsOn(window);
  EXPECT_EQ(web_new_control(window, 3), 0);
  EXPECT_EQ(web_new_control(window, -1), 0);
  EXPECT_EQ(ControlsOn(window), before);
}

}  // namespace
