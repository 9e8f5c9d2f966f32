#!/usr/bin/python3
"""Installs the Debian package on this machine, uses the installed program,
and removes the package again. Root only: exits with 77 (skipped) otherwise.

  check_deb_on_system.py --build DIR --deb-dir DIR NAMES...

The package is the one make_deb.py made (ctest's fixture deb).

After dpkg -i and apt-get -f install the package is installed and holds the
expected files under /usr; man finds the manual page in English and in each
translation; the desktop entry's command, looked up on the PATH Debian
gives its users, is /usr/games/<command>, and started so it opens its window
on a private X server, reckons, shows the error box captioned with the
command name, and ends with exit code 0 when its window is closed.
dpkg --purge then leaves no file of the package behind.
"""

import os
import shutil
import signal
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(os.path.dirname(HERE), "lib")]
import check_deb  # noqa: E402
import harness  # noqa: E402 - the test library, tests/lib
import installed_tree  # noqa: E402
from installed_tree import check  # noqa: E402

SKIP = 77
# The PATH Debian gives its users (/etc/profile; ENV_PATH in /etc/login.defs),
# on which a desktop session finds the desktop entry's bare command.
USER_PATH = "/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games"


def dpkg_status(package):
    out = subprocess.run(["dpkg-query", "-W", "-f", "${Status}", package],
                         capture_output=True, text=True, timeout=60)
    return out.stdout.strip() if out.returncode == 0 else "not-installed"


def run_logged(command, timeout, env=None):
    print("+ " + " ".join(command), flush=True)
    out = subprocess.run(command, capture_output=True, text=True, timeout=timeout,
                         stdin=subprocess.DEVNULL, env=env)
    print(out.stdout + out.stderr, flush=True)
    return out.returncode


def purge(package):
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    return run_logged(["dpkg", "--purge", package], timeout=120, env=env)


def check_man_finds_pages(names):
    """man -w, in each page's language, finds the installed page."""
    env = {key: value for key, value in os.environ.items()
           if key not in ("MANPATH", "LANGUAGE", "LC_MESSAGES")}
    env["LC_ALL"] = "C.UTF-8"
    for language, rel in names.manual_pages().items():
        command = ["man", "-w", "-L", "C" if language == "en" else language, names.command]
        out = subprocess.run(command, capture_output=True, text=True, timeout=60, env=env,
                             stdin=subprocess.DEVNULL)
        print(f"+ {' '.join(command)}\n{out.stdout}{out.stderr}", end="")
        check(out.returncode == 0 and out.stdout.strip() == "/usr/" + rel,
              f"{' '.join(command)} found {out.stdout.strip()!r}, not /usr/{rel}")


def use_installed_program(program, entry, names):
    with harness.Session(program, locale="C.UTF-8", timeout=15.0) as session:
        # The window belongs to the installed program, and its WM_CLASS is
        # what the desktop entry's StartupWMClass says, so docks can match
        # the two.
        wm_class = harness.x11.window_class(session.desktop.display, session.window)
        print(f"window {session.window}: WM_CLASS {wm_class}")
        check(entry["StartupWMClass"] in wm_class,
              f"WM_CLASS {wm_class} does not hold StartupWMClass {entry['StartupWMClass']!r}")

        # It reckons: born on the 15th of the 6th month, 30 years old.
        session.fill("-9", "39", "21")
        session.press("Return")
        session.wait_result(harness.result_line("15", "6", "30"))

        # The error box is captioned with the installed command's name.
        session.type_into(1, "abc")
        session.press("Return")
        box = session.wait_error_box()
        print(f"error box: caption {box.caption!r}, window title {box.window_title!r}")
        check(box.caption == names.command and box.window_title == names.command,
              f"error box captioned {box.caption!r} / {box.window_title!r}, "
              f"must be the command name {names.command!r}")
        session.answer_error_box("Return")
        check(session.is_running(), "OK in the error box ended the program")

        session.close_window()
        code = session.wait_exit()
        check(code == 0, f"closing the window ended the program with exit code {code}; "
                         f"its stderr:\n{session.stderr()}")
    harness.close_desktop()


def main():
    args, names = installed_tree.parse_command_line(check_deb.add_deb_dir)

    if os.geteuid() != 0:
        print("SKIPPED: installing a package on the machine needs root")
        return SKIP

    program = f"/usr/{names.program}"
    before = dpkg_status(names.package)
    if before != "not-installed" and before != "unknown ok not-installed":
        print(f"note: {names.package} was already on this machine ({before}); "
              "it is replaced and removed by this test")
    elif os.path.lexists(program):
        raise installed_tree.CheckFailed(
            f"{program} exists but belongs to no {names.package} package: "
            "not overwriting it")

    # A SIGTERM still removes the package: it ends the program's desktop
    # (the test library does that at exit) and runs the finally below.
    def stop(signum, _frame):
        raise SystemExit(f"stopped by signal {signum}")
    signal.signal(signal.SIGTERM, stop)

    installed = False
    try:
        deb = check_deb.made_deb(args.deb_dir)
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        installed = True  # from here on, whatever happens, purge
        # dpkg -i leaves the package unconfigured when a dependency is
        # missing; apt-get -f install then brings it in.
        run_logged(["dpkg", "-i", deb], timeout=120, env=env)
        code = run_logged(["apt-get", "-f", "install", "-y", "--no-install-recommends"],
                          timeout=280, env=env)
        check(code == 0, f"apt-get -f install failed with exit code {code}")
        status = dpkg_status(names.package)
        check(status == "install ok installed", f"{names.package} is {status!r} after install")

        listed = subprocess.run(["dpkg-query", "-L", names.package], capture_output=True,
                                text=True, check=True, timeout=60).stdout.split("\n")
        files = {p[len("/usr/"):] for p in listed
                 if p.startswith("/usr/") and not os.path.isdir(p)}
        installed_tree.compare_file_sets(files, installed_tree.expected_files(names),
                                         "dpkg -L " + names.package)
        for rel in installed_tree.expected_files(names):
            check(os.path.isfile("/usr/" + rel), f"/usr/{rel} is not on the machine")
        check_man_finds_pages(names)

        # The desktop entry starts the installed program.
        entry = installed_tree.read_desktop_entry(
            f"/usr/share/applications/{names.app_id}.desktop")
        command = entry["Exec"].split()[0]
        found = shutil.which(command, path=USER_PATH)
        check(found == program,
              f"the desktop entry's command {command} resolves to {found} on {USER_PATH}, "
              f"not {program}")

        use_installed_program(found, entry, names)
    finally:
        if installed:
            purge(names.package)

    status = dpkg_status(names.package)
    check(status in ("not-installed", "unknown ok not-installed"),
          f"{names.package} is {status!r} after dpkg --purge")
    left = [rel for rel in installed_tree.expected_files(names) if os.path.lexists("/usr/" + rel)]
    check(not left, f"dpkg --purge left files behind: {left}")
    print(f"{names.package}: installed, used and purged; the machine is clean")
    return 0


if __name__ == "__main__":
    installed_tree.run_script(main)
