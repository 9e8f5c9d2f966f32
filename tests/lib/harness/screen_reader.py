"""A real screen reader on a desktop: Orca, speaking through
speech-dispatcher into a file instead of a sound card.

ScreenReader(desk) starts, in the desktop's folder:
- speech-dispatcher with a configuration of its own, whose one output
  module is sd_generic running a shell line that appends each utterance to
  a file (speech.txt), and whose sound goes to ALSA's null device;
- Orca with a settings folder of its own (its first start writes the
  default settings, with no dialog), its debug file a pseudo-terminal, which
  Python writes to line by line: each "SPEECH OUTPUT: '...'" line is what
  Orca says, there as soon as it said it.

Orca lets one instance run per user: a second refuses to start, and
--replace kills the first, also another test run's. The screen reader
holds a lock (LOCK_PATH, flock) for as long as it runs, waiting for it
while another run has it, and also waits for an Orca started elsewhere to
end.

    with ScreenReader(desktop()) as reader:
        reader.mark()
        ...                                  # keys to the program
        said = reader.wait_heard("Старт push button.")   # what was said until then
"""

import fcntl
import os
import pty
import re
import shutil
import subprocess
import threading
import time

from .processes import die_with_parent, end_process
from .waiting import HarnessError, wait_for

LOCK_PATH = "/tmp/project1-screen-reader.lock"

# "SPEECH OUTPUT: 'text'", then the voice's name and its settings, if any.
# Orca's echo of a key pressed ("SPEECH OUTPUT: 'tab ' ...", a blank before
# the settings) is not what it says of the program, and does not match.
_SPEECH_LINE = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\w+)?(?:\{.*\}|None)?$")

_SPEECHD_CONF = """\
AudioOutputMethod "alsa"
AudioALSADevice "null"
LogLevel 3
LogDir "{folder}"
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
LanguageDefaultModule "ru" "file"
LanguageDefaultModule "en" "file"
"""

# sd_generic puts the utterance where $DATA is, within the quotes, its own
# quotes escaped; each utterance is one line of the file.
_MODULE_CONF = """\
GenericExecuteSynth "printf '%s\\\\n' '$DATA' >> {speech}"
AddVoice "en" "male1" "file"
AddVoice "ru" "male1" "file"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "ru" "ru" "utf-8"
"""


def orcas_running():
    """The numbers of the Orca processes of this user."""
    out = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                         capture_output=True, text=True)
    return [int(p) for p in out.stdout.split()]


class ScreenReader:
    """Orca and its speech server on desk (a harness Desktop, started)."""

    def __init__(self, desk, timeout=30.0, lock_timeout=480.0):
        self.desk = desk
        self.timeout = timeout
        self.lock_timeout = lock_timeout
        self.folder = None
        self.speech_path = None
        self.debug_path = None
        self._lock = None
        self._speechd = None
        self._orca = None
        self._pty = None
        self._pty_end = None
        self._reader = None
        self._debug_lines = []
        self._said = []
        self._mark = 0
        self._guard = threading.Lock()

    # -- life

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.close()

    def start(self):
        self.folder = os.path.join(self.desk.tmp, "screen-reader")
        os.makedirs(self.folder, exist_ok=True)
        self.speech_path = os.path.join(self.folder, "speech.txt")
        self.debug_path = os.path.join(self.folder, "orca-debug.txt")
        open(self.speech_path, "w").close()
        try:
            self._take_lock()
            self._start_speech_server()
            self._start_orca()
        except BaseException:
            self.close()
            raise
        return self

    def close(self):
        end_process(self._orca)
        self._orca = None
        end_process(self._speechd)
        self._speechd = None
        if self._pty_end is not None:
            os.close(self._pty_end)
            self._pty_end = None
        if self._reader is not None:
            self._reader.join(timeout=5)
            self._reader = None
        if self._pty is not None:
            os.close(self._pty)
            self._pty = None
        if self._lock is not None:
            self._lock.close()  # and with it the lock
            self._lock = None

    def _take_lock(self):
        self._lock = open(LOCK_PATH, "a")
        deadline = time.monotonic() + self.lock_timeout
        while True:
            try:
                fcntl.flock(self._lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
                break
            except BlockingIOError:
                if time.monotonic() >= deadline:
                    raise HarnessError(f"another screen reader test holds {LOCK_PATH} "
                                       f"after {self.lock_timeout} s") from None
                time.sleep(0.2)
        # An Orca that no test started, or one left by a run that was
        # killed outright, would make this one refuse to start.
        wait_for(lambda: not orcas_running(), self.timeout,
                 lambda: f"the other Orca of this user to end ({orcas_running()})")

    def _env(self):
        env = self.desk.child_env()
        # Orca's own words in English; the program under test has its own
        # locale.
        env.update({"LC_ALL": "C.UTF-8", "LANG": "C.UTF-8", "LANGUAGE": "",
                    "SPEECHD_ADDRESS": f"unix_socket:{self._socket()}",
                    "NO_AT_BRIDGE": "1"})
        return env

    def _socket(self):
        return os.path.join(self.folder, "speechd.sock")

    def _start_speech_server(self):
        config = os.path.join(self.folder, "speechd")
        os.makedirs(os.path.join(config, "modules"), exist_ok=True)
        with open(os.path.join(config, "speechd.conf"), "w") as f:
            f.write(_SPEECHD_CONF.format(folder=self.folder))
        with open(os.path.join(config, "modules", "file.conf"), "w") as f:
            f.write(_MODULE_CONF.format(speech=self.speech_path))
        log = open(os.path.join(self.folder, "speech-dispatcher.log"), "wb")
        self._speechd = subprocess.Popen(
            ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", config,
             "--communication-method", "unix_socket", "--socket-path", self._socket(),
             "--pid-file", os.path.join(self.folder, "speechd.pid")],
            env=self._env(), stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
            cwd=self.folder, preexec_fn=die_with_parent())
        log.close()
        wait_for(lambda: os.path.exists(self._socket()), self.timeout, "speech-dispatcher",
                 abort=lambda: self._speechd.poll() is not None and
                 f"speech-dispatcher ended ({self._speechd.returncode})")

    def _start_orca(self):
        prefs = os.path.join(self.folder, "orca")
        os.makedirs(prefs, exist_ok=True)
        # The terminal's other end stays open here until the end: reading
        # fails while no end is open, as before Orca opens its own.
        self._pty, self._pty_end = pty.openpty()
        log = open(os.path.join(self.folder, "orca.log"), "wb")
        try:
            self._orca = subprocess.Popen(
                ["orca", "--user-prefs", prefs, "--debug-file", os.ttyname(self._pty_end)],
                env=self._env(), stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                cwd=self.folder, preexec_fn=die_with_parent())
        finally:
            log.close()
        self._reader = threading.Thread(target=self._read_debug, daemon=True)
        self._reader.start()
        # Orca is ready once it has spoken its welcome.
        self.wait_heard("Screen reader on.", whole=False, since_mark=False)

    def _read_debug(self):
        pending = b""
        with open(self.debug_path, "wb") as copy:
            while True:
                try:
                    chunk = os.read(self._pty, 65536)
                except OSError:  # the writer is gone
                    break
                if not chunk:
                    break
                copy.write(chunk)
                pending += chunk
                *lines, pending = pending.split(b"\n")
                with self._guard:
                    for raw in lines:
                        line = raw.decode("utf-8", "replace").rstrip("\r")
                        self._debug_lines.append(line)
                        found = _SPEECH_LINE.search(line)
                        if found:
                            self._said.append(found.group(1))

    # -- what Orca said

    def said(self):
        """Everything Orca has said, utterance by utterance."""
        with self._guard:
            return list(self._said)

    def mark(self):
        """From now on: said_since_mark() and wait_heard() look at what
        Orca says after this."""
        with self._guard:
            self._mark = len(self._said)

    def said_since_mark(self):
        with self._guard:
            return self._said[self._mark:]

    def wait_heard(self, text, whole=True, since_mark=True, timeout=None, normalize=None):
        """Waits until Orca says text (an utterance of its own, or with
        whole=False part of one) and returns what it said up to then. With
        normalize, both are compared as normalize(...) makes them."""
        same = normalize or (lambda t: t)

        def heard():
            said = self.said_since_mark() if since_mark else self.said()
            for i, utterance in enumerate(said):
                if (same(utterance) == same(text) if whole else
                        same(text) in same(utterance)):
                    return said[:i + 1]
            return None

        def ended():
            if self._orca is not None and self._orca.poll() is not None:
                return f"Orca ended ({self._orca.returncode}): {self.log()}"
            return None
        return wait_for(heard, self.timeout if timeout is None else timeout,
                        lambda: f"Orca to say {text!r} (it said {self.said_since_mark()})",
                        abort=ended)

    def spoken(self):
        """The utterances that reached the speech server's output, one a
        line."""
        with open(self.speech_path, encoding="utf-8", errors="replace") as f:
            return f.read().splitlines()

    def wait_spoken(self, text, timeout=None):
        """Waits until the speech server's output has a line holding text."""
        return wait_for(lambda: any(text in line for line in self.spoken()),
                        self.timeout if timeout is None else timeout,
                        lambda: f"the speech server to speak {text!r} (it spoke "
                        f"{self.spoken()[-5:]})")

    def log(self):
        """Orca's own output (not its debug file)."""
        with open(os.path.join(self.folder, "orca.log"), errors="replace") as f:
            return f.read()

    def keep(self, folder):
        """Copies the debug file, the speech and the logs into folder."""
        os.makedirs(folder, exist_ok=True)
        for name in ("orca-debug.txt", "speech.txt", "orca.log", "speech-dispatcher.log"):
            path = os.path.join(self.folder, name)
            if os.path.exists(path):
                shutil.copy(path, folder)
