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
(the browser, /usr/bin/chromium).
"""

import functools
import http.server
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import websocket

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


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def __init__(self, *args, page_path, page, stylesheet, **kwargs):
        self.page_path, self.page, self.stylesheet = page_path, page, stylesheet
        super().__init__(*args, **kwargs)

    def do_GET(self):
        if self.path in (self.page_path, "/__style.css"):
            body = (self.page.encode() if self.path == self.page_path
                    else open(self.stylesheet, "rb").read())
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8"
                             if self.path == self.page_path else "text/css")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()

    def log_message(self, *args):
        pass


def start_browser(profile):
    browser = os.environ.get("PROJECT1_CHROMIUM", "/usr/bin/chromium")
    command = [browser, "--headless=new", "--remote-debugging-port=0",
               f"--user-data-dir={profile}", "--no-first-run", "--no-default-browser-check",
               "--disable-gpu", "--disable-extensions", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--window-size=1280,1024",
               "--accept-lang=en-US", "about:blank"]
    # The sandbox cannot run as root; anyone else keeps it.
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    port_file = os.path.join(profile, "DevToolsActivePort")
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        if os.path.exists(port_file):
            lines = open(port_file).read().split()
            if len(lines) >= 2:
                return process, int(lines[0])
        if process.poll() is not None:
            raise SystemExit(f"run_in_browser: {browser} ended with {process.returncode}")
        time.sleep(0.05)
    process.kill()
    raise SystemExit("run_in_browser: the browser did not start within 30 s")


class DevTools:
    def __init__(self, url):
        self.socket = websocket.create_connection(url, timeout=5, suppress_origin=True)
        self.next_id = 0
        self.events = []

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise SystemExit(f"run_in_browser: {method}: {message['error']}")
                return message.get("result", {})
            self.events.append(message)

    def event(self, timeout):
        if self.events:
            return self.events.pop(0)
        self.socket.settimeout(timeout)
        try:
            return json.loads(self.socket.recv())
        except websocket.WebSocketTimeoutException:
            return None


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
    handler = functools.partial(Handler, directory=folder, page_path=f"/{name}.html", page=page,
                                stylesheet=stylesheet)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    profile = tempfile.mkdtemp(prefix="project1-chromium-")
    browser = None
    try:
        browser, port = start_browser(profile)
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=10) as r:
            pages = [t for t in json.load(r) if t["type"] == "page"]
        tools = DevTools(pages[0]["webSocketDebuggerUrl"])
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
        if browser is not None:
            os.killpg(browser.pid, signal.SIGKILL)  # its own group: the browser's processes
            browser.wait()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
