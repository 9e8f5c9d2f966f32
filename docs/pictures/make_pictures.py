#!/usr/bin/python3
"""Makes the pictures of README and docs/ from the real programs.

    docs/pictures/make_pictures.py [linux] [windows] [web]

Each picture is taken of a program the build folders hold (build/ for Linux,
build-windows/ for Windows under Wine, build-web/site/ for the page), on a
private X server, after the example of the puzzle (-9, 39 and 21 give day 15,
month 6, age 30) or with the error box up; and written here as a PNG, made
smaller with optipng. Without arguments all three are made. Nothing is
waited for by time: each picture waits for what it shows. The Debian
packages it needs of its own (PICTURE_PACKAGES in scripts/packages.sh) are
checked first, and installed when run as root.
"""
import os
import pathlib
import subprocess
import sys

sys.dont_write_bytecode = True
HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(ROOT / "tests" / "lib"))
import harness  # noqa: E402
from harness import x11  # noqa: E402

LOCALE = "ru_RU.UTF-8"
EXAMPLE = ("-9", "39", "21")
NOT_A_NUMBER = "сорок"
MARGIN = 0  # pixels of the screen kept around a window


def crop(image, boxes, margin=MARGIN):
    """The part of a screenshot that holds every (x, y, width, height) box,
    with a margin, within the screen."""
    left = max(0, min(x for x, _, _, _ in boxes) - margin)
    top = max(0, min(y for _, y, _, _ in boxes) - margin)
    right = min(image.width, max(x + w for x, _, w, _ in boxes) + margin)
    bottom = min(image.height, max(y + h for _, y, _, h in boxes) + margin)
    return image.crop((left, top, right, bottom))


def save(image, name):
    path = HERE / name
    image.save(path, "PNG")
    optimise(path)
    print(f"{path.relative_to(ROOT)}: {image.width}×{image.height}")


def optimise(path):
    subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", str(path)], check=True)


def ensure_packages():
    """PICTURE_PACKAGES there, as run.sh and test.sh check theirs."""
    subprocess.run(["bash", "-c", '. scripts/packages.sh && '
                    'ensure_packages --no-recommends "${PICTURE_PACKAGES[@]}"'],
                   cwd=ROOT, check=True)


def linux():
    program = ROOT / "build" / "project1"
    # The locale the window is shown in, built as the tests build it.
    subprocess.run([str(ROOT / "tests" / "core" / "make_locales.sh"), str(ROOT / "build" / "locales")],
                   check=True)
    with harness.Session(program, locale=LOCALE,
                         env={"LOCPATH": str(ROOT / "build" / "locales")},
                         screen="1024x768x24") as s:
        s.fill(*EXAMPLE)
        s.press("Return")
        expected = harness.result_line("15", "6", "30")
        s.wait_for(lambda: s.result_text() == expected, "the result line")
        # The focus from the third box on to Start, so that no box shows its caret.
        s.press("Tab")
        s.wait_for(lambda: s.is_focused(s.start_button()), "the focus on Start")
        frame = x11.frame_geometry(s.desktop.display, s.window)
        save(crop(s.screenshot(), [frame]), "linux.png")
        # Put in over AT-SPI: xdotool types Cyrillic by remapping keys, which
        # a loaded machine's X server may not take in time.
        s.focus_box(1)
        s.set_box_text(1, NOT_A_NUMBER)
        s.press("Return")
        box = s.wait_error_box()
        box_frame = x11.frame_geometry(s.desktop.display, box.window)
        save(crop(s.screenshot(), [frame, box_frame]), "linux-error-box.png")
        s.answer_error_box("Escape")
        s.wait_exit()


def windows():
    build = ROOT / "build-windows"
    probe = build / "tests" / "windows" / "probe.exe"
    with harness.WineSession(build / "wine", probe, locale=LOCALE,
                             screen="1024x768x24") as session:
        program = session.start(build / "project1.exe", timeout=120)
        window = session.wait_window(harness.TITLE)
        boxes = [c for c in window["children"] if c["class"].lower() == "edit"]
        start = [c for c in window["children"] if c["class"].lower() == "button"][0]
        for box, text in zip(boxes, EXAMPLE):
            session.set_text(box, text)
        session.click_control(start)  # also takes the focus off the boxes: no caret
        expected = harness.result_line("15", "6", "30")
        harness.wait_for(lambda: any(c["text"] == expected
                                     for c in session.window(window["hwnd"])["children"]),
                         60, "the result line")
        harness.wait_for(lambda: (session.focused(window) or {}).get("hwnd") == start["hwnd"],
                         30, "the focus on Start")
        save(crop(session.screenshot(), [window["rect"]]), "windows.png")
        session.close(window)
        program.wait()


def web():
    subprocess.run(["node", str(HERE / "page_pictures.mjs"), str(HERE)], check=True,
                   env=dict(os.environ, PROJECT1_SITE=str(ROOT / "build-web" / "site")))
    for name in ("web.png", "phone.png"):
        optimise(HERE / name)
        print(f"{(HERE / name).relative_to(ROOT)}")


if __name__ == "__main__":
    makers = {"linux": linux, "windows": windows, "web": web}
    ensure_packages()
    for name in sys.argv[1:] or makers:
        makers[name]()
