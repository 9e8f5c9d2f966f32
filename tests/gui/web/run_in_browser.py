#!/usr/bin/python3
"""Runs a program built by emscripten in a page of headless Chromium, as
node runs one: its standard output and error come out here, and its exit
code is this script's.

    run_in_browser.py [--stylesheet CSS] PROGRAM.js [ARGUMENT...]

PROGRAM.js and the files beside it (its .wasm) are served over 127.0.0.1
with a page of its own, PROGRAM.html, which hands the program its arguments;
CSS, if given, is that page's stylesheet. The browser is driven over its
DevTools protocol (Debian's python3-websocket). It is the web backend's
tests' CMAKE_CROSSCOMPILING_EMULATOR, so that gtest_discover_tests lists and
runs the cases in the browser.

Environment: PROJECT1_BROWSER_TIMEOUT (seconds, 120), PROJECT1_CHROMIUM
(the browser, /usr/bin/chromium), PROJECT1_BROWSER_SESSION (the profile of
a browser browser_session.py started, to open a tab of rather than start
one).
"""

import json
import os
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache beside the sources
import browser  # noqa: E402  (browser.py beside this)

PAGE = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>{name}</title>{style}</head>
<body>
<script>
var Module = {{
  arguments: {arguments},
  print: (text) => project1Report(JSON.stringify({{out: text}})),
  printErr: (text) => project1Report(JSON.stringify({{err: text}})),
  quit: (code, toThrow) => {{
    project1Report(JSON.stringify({{exit: code}}));
    throw toThrow;
  }},
  onAbort: (what) => project1Report(JSON.stringify({{abort: String(what)}})),
}};
window.addEventListener("error", (e) => project1Report(JSON.stringify({{abort: e.message}})));
</script>
<script src="{name}.js"></script>
</body></html>
"""


def main():
    args = sys.argv[1:]
    stylesheet = None
    if args[:1] == ["--stylesheet"]:
        stylesheet, args = args[1], args[2:]
    if not args or not args[0].endswith(".js"):
        raise SystemExit(__doc__)
    program = os.path.abspath(args[0])
    folder, name = os.path.dirname(program), os.path.basename(program)[:-3]
    timeout = float(os.environ.get("PROJECT1_BROWSER_TIMEOUT", "120"))
    page = PAGE.format(name=name, arguments=json.dumps(args[1:]).replace("</", "<\\/"),
                       style='<link rel="stylesheet" href="/__style.css">' if stylesheet else "")
    server = browser.serve(folder, page_path=f"/{name}.html", page=page, stylesheet=stylesheet)
    profile = None
    # A tab of the test run's browser where there is one, else a browser of
    # its own (as when ctest lists the cases).
    chromium = browser.Tab.open(os.environ.get("PROJECT1_BROWSER_SESSION", "/nonexistent"))
    try:
        if chromium is None:
            profile = tempfile.mkdtemp(prefix="project1-chromium-")
            chromium = browser.Browser(profile)
        tools = chromium.tools
        tools.call("Runtime.enable")
        tools.call("Runtime.addBinding", name="project1Report")
        # The page behaves as the focused one, as a page the user looks at.
        tools.call("Emulation.setFocusEmulationEnabled", enabled=True)
        tools.call("Page.navigate",
                   url=f"http://127.0.0.1:{server.server_address[1]}/{name}.html")
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                print(f"run_in_browser: {name} did not end within {timeout:.0f} s",
                      file=sys.stderr)
                return 1
            message = tools.event(min(left, 1.0))
            if message is None:
                continue
            method = message.get("method")
            if method == "Runtime.bindingCalled":
                report = json.loads(message["params"]["payload"])
                if "out" in report:
                    print(report["out"], flush=True)
                elif "err" in report:
                    print(report["err"], file=sys.stderr, flush=True)
                elif "exit" in report:
                    return report["exit"]
                elif "abort" in report:
                    print(f"run_in_browser: {name} aborted: {report['abort']}",
                          file=sys.stderr)
                    return 1
            elif method == "Runtime.consoleAPICalled":
                # The page's own console, besides the program's output.
                values = [a.get("value", a.get("description", "")) for a in
                          message["params"]["args"]]
                print("console:", *values, file=sys.stderr, flush=True)
            elif method == "Runtime.exceptionThrown":
                details = message["params"]["exceptionDetails"]
                text = details.get("exception", {}).get("description") or details.get("text")
                print(f"run_in_browser: {name}: uncaught {text}", file=sys.stderr)
                return 1
            elif method == "Inspector.targetCrashed":
                print(f"run_in_browser: the page of {name} crashed", file=sys.stderr)
                return 1
    finally:
        server.shutdown()
        server.server_close()
        if chromium is not None:
            chromium.close()
        if profile is not None:
            shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
