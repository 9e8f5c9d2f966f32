"""Child processes: tying them to this process's life, finding what they
started, ending them with everything below them (psutil), and starting a
server that writes one line when it is ready."""

import ctypes
import os
import select
import signal
import subprocess
import time

import psutil

from .waiting import HarnessError

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def die_with_parent(sig=signal.SIGKILL):
    """A preexec_fn for subprocess.Popen: the child gets sig when this
    process dies, however it dies."""
    def set_signal():
        _libc.prctl(_PR_SET_PDEATHSIG, int(sig), 0, 0, 0)
    return set_signal


def descendants(pid):
    """The numbers of every process below pid, children first."""
    try:
        return [child.pid for child in psutil.Process(pid).children(recursive=True)]
    except psutil.NoSuchProcess:
        return []


def alive(pid):
    """Whether a process runs (a zombie does not count)."""
    try:
        return psutil.Process(pid).status() != psutil.STATUS_ZOMBIE
    except psutil.NoSuchProcess:
        return False


def runs_program(pid, name):
    """Whether pid is a live process of the program name (and not one that
    took the number over since)."""
    try:
        process = psutil.Process(pid)
        return process.status() != psutil.STATUS_ZOMBIE and process.name() == name
    except psutil.NoSuchProcess:
        return False


def end_process(proc, grace=2.0, signals=(signal.SIGTERM, signal.SIGKILL)):
    """Ends a subprocess.Popen and everything it started, with each of
    signals in turn until all have ended (by default SIGTERM, then SIGKILL).
    Does nothing for None or a process already reaped."""
    if proc is None or proc.poll() is not None:
        return  # reaped already: its number may belong to another process now
    try:
        tree = [psutil.Process(proc.pid)] + psutil.Process(proc.pid).children(recursive=True)
    except psutil.NoSuchProcess:
        tree = []
    for sig in signals:
        for process in tree:
            try:
                process.send_signal(sig)
            except (psutil.NoSuchProcess, psutil.AccessDenied):
                pass
        try:
            proc.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            continue
        if not any(alive(process.pid) for process in tree[1:]):
            return


def end_pid(pid, timeout=5.0):
    """Ends a process that is no child of this one: SIGTERM, then SIGKILL
    when it has not ended within timeout."""
    try:
        process = psutil.Process(pid)
        process.terminate()
        process.wait(timeout)
    except psutil.TimeoutExpired:
        process.kill()
    except psutil.NoSuchProcess:
        pass


def read_line_from_fd(fd, timeout, what):
    """Reads one line that a child writes to the pipe fd."""
    deadline = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise HarnessError(f"{what} did not answer within {timeout} s")
        chunk = os.read(fd, 4096)
        if not chunk:
            raise HarnessError(f"{what} ended before answering")
        data += chunk
    return data.decode().strip()


def spawn_and_read_line(spawn, argv, option, timeout):
    """Starts a server that writes one line when it is ready to the file
    descriptor given with option (e.g. Xvfb's -displayfd): spawn(argv,
    pass_fds) starts it and returns its Popen. Returns (Popen, the line);
    a server that gives no line is ended."""
    read_fd, write_fd = os.pipe()
    try:
        proc = spawn(argv + option(write_fd), (write_fd,))
        os.close(write_fd)
        write_fd = None
        try:
            return proc, read_line_from_fd(read_fd, timeout, argv[0])
        except BaseException:
            end_process(proc)
            raise
    finally:
        os.close(read_fd)
        if write_fd is not None:
            os.close(write_fd)
