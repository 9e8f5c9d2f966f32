#!/usr/bin/python3
"""One headless Chromium for a whole test run, which each suite's case opens
a tab of (run_in_browser.py, with PROJECT1_BROWSER_SESSION=PROFILE), rather
than starting a browser of its own: ctest's fixture web_browser.

    browser_session.py start PROFILE    starts it on the profile folder
    browser_session.py stop PROFILE     ends it and removes the folder
"""

import os
import shutil
import signal
import sys

sys.dont_write_bytecode = True  # no cache beside the sources
import browser  # noqa: E402  (browser.py beside this)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("start", "stop"):
        raise SystemExit(__doc__)
    command, profile = sys.argv[1:]
    pid_file = os.path.join(profile, "browser.pid")
    if os.path.exists(pid_file):
        with open(pid_file) as f:
            pid = int(f.read())
        try:
            os.killpg(pid, signal.SIGKILL)  # the session's own group: its browser
        except ProcessLookupError:
            pass
    shutil.rmtree(profile, ignore_errors=True)
    if command == "stop":
        return 0
    os.makedirs(profile)
    process, port = browser.start_browser(profile, 1280, 1024, "en-US")
    with open(pid_file, "w") as f:
        f.write(str(process.pid))
    print(f"Chromium {process.pid} on 127.0.0.1:{port}, profile {profile}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
