"""Waiting for a condition with a time-out, and the error a failed wait
raises. Nothing in the harness sleeps for a fixed time."""

import time


class HarnessError(AssertionError):
    """A wait ran out, or the program did what the harness did not expect.

    An AssertionError, so that unittest counts it as a failure of the
    program under test."""


def wait_for(condition, timeout, what, abort=None):
    """Calls condition() until it returns something true, and returns that.

    condition may raise while what it looks at is not there yet; the last
    such error is shown when the wait runs out. what is a text, or a
    function giving one (called only then, so it can show the latest state).
    abort, if given, is called first each time: a text it returns ends the
    wait at once with that text."""
    deadline = time.monotonic() + timeout
    last_error = None
    interval = 0.01
    while True:
        if abort is not None:
            reason = abort()
            if reason:
                raise HarnessError(f"{reason} while waiting for {_describe(what)}")
        try:
            value = condition()
            if value:
                return value
        except Exception as error:  # noqa: BLE001 - reported on time-out
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error!r})" if last_error else ""
            raise HarnessError(
                f"timed out after {timeout} s waiting for {_describe(what)}{detail}")
        time.sleep(interval)
        interval = min(interval * 1.5, 0.1)


def _describe(what):
    if not callable(what):
        return what
    try:
        return what()
    except Exception as error:  # noqa: BLE001
        return f"<{error!r}>"
