"""The private X server every desktop and Wine session runs on: Xvfb on a
free display number, which it names itself (-displayfd)."""

import subprocess

from .processes import die_with_parent, spawn_and_read_line

SCREEN = "1280x1024x24"


def start_xvfb(log_path, screen=SCREEN, timeout=20.0, detached=False):
    """Starts Xvfb with its output in log_path; returns (its Popen, its
    display name, e.g. ":5") once it answers.

    The server ends when this process dies, however it dies; a detached one
    runs in a session of its own instead and outlives this process (the Wine
    session that a whole test run shares)."""
    def spawn(argv, pass_fds):
        with open(log_path, "ab") as log:
            return subprocess.Popen(
                argv, pass_fds=pass_fds, stdin=subprocess.DEVNULL, stdout=log,
                stderr=subprocess.STDOUT, start_new_session=detached,
                preexec_fn=None if detached else die_with_parent())
    proc, number = spawn_and_read_line(
        spawn, ["Xvfb", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"],
        lambda fd: ["-displayfd", str(fd)], timeout)
    return proc, ":" + number
