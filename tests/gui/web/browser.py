"""Headless Chromium for the web build's tests: started on a profile of its
own, driven over the DevTools protocol (Debian's python3-websocket), and a
server of a folder's files over 127.0.0.1.

Environment: PROJECT1_CHROMIUM (the browser, /usr/bin/chromium).
"""

import functools
import http.server
import json
import os
import signal
import subprocess
import threading
import time
import urllib.request

import websocket


class Handler(http.server.SimpleHTTPRequestHandler):
    """A folder's files, .wasm as application/wasm; one page and one
    stylesheet may be given in place of files."""
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def __init__(self, *args, page_path=None, page=None, stylesheet=None, **kwargs):
        self.page_path, self.page, self.stylesheet = page_path, page, stylesheet
        super().__init__(*args, **kwargs)

    def do_GET(self):
        if self.page_path and self.path in (self.page_path, "/__style.css"):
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


def start_browser(profile, width, height, language):
    browser = os.environ.get("PROJECT1_CHROMIUM", "/usr/bin/chromium")
    command = [browser, "--headless=new", "--remote-debugging-port=0",
               f"--user-data-dir={profile}", "--no-first-run", "--no-default-browser-check",
               "--disable-gpu", "--disable-extensions", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", f"--window-size={width},{height}",
               f"--accept-lang={language}", "about:blank"]
    # The sandbox cannot run as root; anyone else keeps it.
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    port_file = os.path.join(profile, "DevToolsActivePort")
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        if os.path.exists(port_file):
            with open(port_file) as f:
                lines = f.read().split()
            if len(lines) >= 2:
                return process, int(lines[0])
        if process.poll() is not None:
            raise SystemExit(f"{browser} ended with {process.returncode}")
        time.sleep(0.05)
    process.kill()
    raise SystemExit("the browser did not start within 30 s")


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
                    raise SystemExit(f"DevTools {method}: {message['error']}")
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


    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (promises awaited)."""
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise AssertionError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")


def serve(folder, **pages):
    """Serves folder on 127.0.0.1 in a thread; returns the server (its port:
    server.server_address[1]; server.shutdown() ends it)."""
    handler = functools.partial(Handler, directory=folder, **pages)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05},
                     daemon=True).start()
    return server


class Browser:
    """Headless Chromium on a profile of its own, with its first page's
    DevTools connection (tools)."""

    def __init__(self, profile, width=1280, height=1024, language="en-US"):
        self.process, port = start_browser(profile, width, height, language)
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=10) as r:
            pages = [t for t in json.load(r) if t["type"] == "page"]
        self.tools = DevTools(pages[0]["webSocketDebuggerUrl"])

    def close(self):
        self.tools.socket.close()
        os.killpg(self.process.pid, signal.SIGKILL)  # its own group: the browser's processes
        self.process.wait()


class Tab:
    """A new tab of a browser that runs on profile already (one of
    browser_session.py), with its DevTools connection (tools); None where
    there is none."""

    @staticmethod
    def open(profile):
        try:
            with open(os.path.join(profile, "DevToolsActivePort")) as f:
                port = int(f.read().split()[0])
            request = urllib.request.Request(f"http://127.0.0.1:{port}/json/new?about:blank",
                                             method="PUT")
            with urllib.request.urlopen(request, timeout=10) as r:
                target = json.load(r)
            return Tab(port, target)
        except (OSError, ValueError, IndexError):
            return None

    def __init__(self, port, target):
        self.port, self.id = port, target["id"]
        self.tools = DevTools(target["webSocketDebuggerUrl"])

    def close(self):
        self.tools.socket.close()
        try:
            urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/close/{self.id}",
                                   timeout=10).close()
        except OSError:
            pass
