#!/usr/bin/python3
"""The built site (build-web/site/) in headless Chromium: the page loads
under its own Content-Security-Policy without a violation, the window sits
where it should and scales down on a phone, the page follows the dark
preference while the window keeps its colours, the program reckons in the
browser's regional format, its error box waits for the answer while the
page goes on (and drops the page's events meanwhile), Cancel and the close
button end it with exit code 0, and after one visit the page works offline.

    test_site.py SITE_FOLDER

The page is driven with DOM events from scripts: what a person's real keys
and clicks do is the browser end-to-end tests'.
"""

import importlib.util
import os
import pathlib
import shutil
import sys
import tempfile
import time
import unittest

HERE = pathlib.Path(__file__).resolve().parent
sys.dont_write_bytecode = True  # no cache beside the sources
sys.path.insert(0, str(HERE.parent / "gui/web"))
import browser  # noqa: E402  (tests/gui/web/browser.py)

_spec = importlib.util.spec_from_file_location("texts", HERE.parent / "lib/harness/texts.py")
texts = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(texts)

SITE = None  # the folder, from the command line

# Records what the page's policy refused, from before its first script.
WATCH_VIOLATIONS = """
window.__violations = [];
document.addEventListener("securitypolicyviolation",
    (e) => window.__violations.push(e.violatedDirective + " " + e.blockedURI));
"""

# Types into a box as the input events of typing would, and presses a
# button with a click.
FILL = """
(values) => {
  document.querySelectorAll("section.window .edit").forEach((edit, i) => {
    edit.focus();
    edit.value = values[i];
    edit.dispatchEvent(new InputEvent("input", {bubbles: true}));
  });
}
"""


def wait_for(check, what, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = check()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"not within {timeout} s: {what}")


class Page:
    """One browser with the site served, and its page."""

    def __init__(self, language="en-US", width=1280, height=1024, page="index.html"):
        index = (pathlib.Path(SITE) / "index.html").read_text(encoding="utf-8")
        pages = {} if page == "index.html" else {"page_path": f"/{page}", "page": index}
        self.server = browser.serve(SITE, **pages)
        self.profile = tempfile.mkdtemp(prefix="project1-site-")
        self.browser = browser.Browser(self.profile, width, height, language)
        self.tools = self.browser.tools
        self.tools.call("Page.enable")
        self.tools.call("Page.addScriptToEvaluateOnNewDocument", source=WATCH_VIOLATIONS)
        self.tools.call("Emulation.setFocusEmulationEnabled", enabled=True)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/{page}"

    def open(self):
        self.tools.call("Page.navigate", url=self.url)
        # The page is written with the window in it: shown by the program
        # once it has marked its window painted.
        wait_for(lambda: self.js("!!document.querySelector('section.window:not([hidden])') && "
                                 "performance.getEntriesByName('window-painted').length > 0"),
                 "the window shown")
        return self

    def js(self, expression):
        return self.tools.evaluate(expression)

    def fill(self, *values):
        self.js(f"({FILL})({list(values)!r})")

    def start(self):
        self.js("document.querySelector('section.window .button').click()")

    def box(self):
        return self.js("""(() => {
          const box = document.querySelector("dialog.message-box");
          return box && box.open ? {caption: box.querySelector(".caption").textContent,
                                    text: box.querySelector(".text").dataset.text,
                                    modal: box.matches(":modal")} : null;
        })()""")

    def result(self):
        return self.js("document.querySelectorAll('section.window .label')[3].innerText")

    def close(self):
        try:
            self.browser.close()
        finally:
            self.server.shutdown()
            self.server.server_close()
            shutil.rmtree(self.profile, ignore_errors=True)


class SiteTest(unittest.TestCase):
    def page(self, **kwargs):
        page = Page(**kwargs)
        self.addCleanup(page.close)
        return page.open()

    def assertNoViolations(self, page):
        self.assertEqual(page.js("window.__violations"), [])

    def test_window_at_its_place_with_labelled_boxes(self):
        page = self.page()
        self.assertEqual(page.js("document.title"), texts.TITLE)
        self.assertEqual(page.js("document.querySelector('.window .caption').textContent"),
                         texts.TITLE)
        client = page.js("""(() => { const r = document.querySelector('.window .client')
                                         .getBoundingClientRect();
                                     return [r.x, r.y, r.width, r.height]; })()""")
        self.assertEqual(client, [304, 116, 498, 520])
        # Each box's accessible name is its instruction: the label's for=.
        names = page.js("""[...document.querySelectorAll('.window .edit')].map(
            (e) => e.labels.length === 1 ? e.labels[0].textContent : null)""")
        self.assertEqual(names, list(texts.INSTRUCTIONS))
        attributes = page.js("""[...document.querySelectorAll('.window .edit')].map((e) =>
            [e.type, e.maxLength, e.getAttribute('autocomplete'), e.getAttribute('autocorrect'),
             e.getAttribute('autocapitalize'), e.spellcheck, e.inputMode])""")
        self.assertEqual(attributes, [["text", -1, "off", "off", "off", False, ""]] * 3)
        self.assertEqual(page.js("document.activeElement.id"),
                         page.js("document.querySelector('.window .edit').id"))
        self.assertEqual(page.js("""(() => { const b = document.querySelector('.window .button');
            return [b.tagName, b.textContent, b.classList.contains('default'),
                    getComputedStyle(b).backgroundColor]; })()"""),
                         ["BUTTON", texts.START, True, "rgb(255, 0, 255)"])
        self.assertEqual(page.js("!!performance.getEntriesByName('window-painted').length"), True)
        self.assertNoViolations(page)

    def test_phone_width_scales_the_whole_window_into_view(self):
        page = Page(width=390, height=844)
        self.addCleanup(page.close)
        page.tools.call("Emulation.setDeviceMetricsOverride", width=390, height=844,
                        deviceScaleFactor=2, mobile=True)
        page.open()
        window = page.js("""(() => { const r = document.querySelector('section.window')
                                         .getBoundingClientRect();
                                     return [r.x, r.y, r.width, r.height]; })()""")
        self.assertGreaterEqual(window[0], 0)
        self.assertGreaterEqual(window[1], 0)
        self.assertLessEqual(window[0] + window[2], 390.5)
        self.assertLessEqual(window[1] + window[3], 844)
        # Scaled as a whole: the client area keeps its proportions.
        client = page.js("""(() => { const r = document.querySelector('.window .client')
                                         .getBoundingClientRect(); return r.width / r.height; })()""")
        self.assertAlmostEqual(client, 498 / 520, places=2)
        page.fill("-9", "39", "21")
        page.start()
        self.assertEqual(page.result(), texts.result_line(15, 6, 30))

    def test_page_follows_dark_preference_and_the_window_keeps_its_colours(self):
        colours = {}
        for scheme in ("light", "dark"):
            page = Page()
            self.addCleanup(page.close)
            page.tools.call("Emulation.setEmulatedMedia",
                            features=[{"name": "prefers-color-scheme", "value": scheme}])
            page.open()
            colours[scheme] = page.js("""[getComputedStyle(document.body).backgroundColor,
                getComputedStyle(document.querySelector('.window .client')).backgroundColor,
                getComputedStyle(document.querySelector('.window .label')).color,
                getComputedStyle(document.querySelector('.window .edit')).backgroundColor]""")
        self.assertNotEqual(colours["light"][0], colours["dark"][0])
        self.assertEqual(colours["light"][1:], colours["dark"][1:])
        self.assertEqual(colours["dark"][1], "rgb(181, 249, 243)")

    def test_reckons_in_the_browsers_regional_format(self):
        for language, halves in (("ru-RU", ("1,5", "2,5")), ("en-US", ("1.5", "2.5"))):
            with self.subTest(language=language):
                page = self.page(language=language)
                page.fill("1", "2", "4")
                page.start()
                self.assertEqual(page.result(), texts.result_line(*halves, 3))

    def test_ok_goes_back_and_page_events_wait_while_the_box_is_up(self):
        page = self.page()
        page.fill("1", "дважды два", "4")
        page.js("document.querySelectorAll('.window .edit')[2].dispatchEvent(new KeyboardEvent("
                "'keydown', {key: 'Enter', code: 'Enter', bubbles: true, cancelable: true}))")
        box = wait_for(page.box, "the error box")
        self.assertEqual(box, {"caption": "zorbinka", "modal": True,
                               "text": texts.error_text("дважды два")})
        # A scripted click on Start, or the window's close button, while the
        # box is up reaches no program code.
        page.start()
        page.js("document.querySelector('.window .close').click()")
        self.assertEqual(page.js("document.querySelectorAll('dialog.message-box').length"), 1)
        page.js("document.querySelector('dialog.message-box button[value=ok]').click()")
        wait_for(lambda: page.box() is None, "the box gone")
        self.assertIsNone(page.js("document.body.dataset.exitCode"))
        self.assertEqual(page.js("document.querySelectorAll('.window .edit')[1].value"),
                         "дважды два")
        page.fill("1", "3", "4")
        page.start()
        self.assertEqual(page.result(), texts.result_line(2, 2.5, 3.5))
        self.assertNoViolations(page)

    def test_real_enter_brings_the_box_up_and_it_waits_for_its_answer(self):
        page = self.page()
        page.fill("x", "", "")
        page.js("document.querySelector('section.window .edit').focus()")
        # The browser's own key events: keydown, then the press (keypress)
        # where the focus is by then, then keyup.
        for kind in ("rawKeyDown", "char", "keyUp"):
            page.tools.call("Input.dispatchKeyEvent", type=kind, key="Enter", code="Enter",
                            windowsVirtualKeyCode=13, nativeVirtualKeyCode=13,
                            **({"text": "\r"} if kind == "char" else {}))
        wait_for(page.box, "the error box")
        time.sleep(0.3)
        self.assertIsNotNone(page.box(), "the box went without an answer")
        self.assertEqual(page.js("document.activeElement.value"), "ok")
        self.assertIsNone(page.js("document.body.dataset.exitCode"))

    def test_cancel_esc_and_close_end_the_program_with_code_zero(self):
        for way in ("cancel", "escape", "close_window"):
            with self.subTest(way=way):
                page = self.page()
                if way == "close_window":
                    page.js("document.querySelector('.window .title-bar .close').click()")
                else:
                    page.fill("x", "", "")
                    page.start()
                    wait_for(page.box, "the error box")
                    page.js("document.querySelector('dialog.message-box button[value=cancel]')"
                            ".click()" if way == "cancel" else
                            "document.querySelector('dialog.message-box').dispatchEvent("
                            "new KeyboardEvent('keydown', {key: 'Escape', bubbles: true}))")
                wait_for(lambda: page.js("document.body.dataset.exitCode"), "the end")
                self.assertEqual(page.js("document.body.dataset.exitCode"), "0")
                self.assertEqual(page.js("document.querySelectorAll('section.window, dialog')"
                                         ".length"), 0)
                self.assertIn("обновите страницу", page.js("document.querySelector('p.ended')"
                                                           ".textContent"))

    def test_box_is_captioned_with_the_pages_name(self):
        page = self.page(page="project1.html")
        page.fill("x", "", "")
        page.start()
        self.assertEqual(wait_for(page.box, "the error box")["caption"], "project1")

    def test_after_one_visit_it_works_offline(self):
        page = self.page()
        caches = wait_for(lambda: page.js("""navigator.serviceWorker.ready.then(() =>
            caches.keys())"""), "the offline copy")
        self.assertEqual(len(caches), 1)
        self.assertRegex(caches[0], r"^zorbinka-[0-9.]+-[0-9a-f]{16}$")
        wait_for(lambda: page.js("navigator.serviceWorker.controller !== null") or
                 page.js("location.reload(), false"), "the page under its service worker")
        page.tools.call("Network.enable")
        page.tools.call("Network.emulateNetworkConditions", offline=True, latency=0,
                        downloadThroughput=-1, uploadThroughput=-1)
        page.server.shutdown()
        page.open()
        page.fill("-9", "39", "21")
        page.start()
        self.assertEqual(page.result(), texts.result_line(15, 6, 30))


if __name__ == "__main__":
    if len(sys.argv) < 2 or not os.path.isdir(sys.argv[1]):
        raise SystemExit(__doc__)
    SITE = sys.argv.pop(1)
    unittest.main()
