"""What the test site remembers and what the tests can change: shared by both servers."""

import threading
import time

MODES = ("up", "silent", "drop", "down", "untrusted")


class SiteState:
    """Request log, page reports, response overrides and the answering mode, behind one lock."""

    def __init__(self):
        self._lock = threading.Lock()
        self._mode_changed = threading.Condition(self._lock)
        self._requests = []
        self._reports = []
        self._overrides = {}
        self._mode = "up"

    def log_request(self, method, host, path, user_agent):
        entry = {
            "time": time.monotonic(),
            "method": method,
            "host": host,
            "path": path,
            "user_agent": user_agent,
        }
        with self._lock:
            self._requests.append(entry)

    def add_report(self, host, user_agent, body):
        entry = {"time": time.monotonic(), "host": host, "user_agent": user_agent, "body": body}
        with self._lock:
            self._reports.append(entry)

    def requests(self):
        with self._lock:
            return list(self._requests)

    def reports(self):
        with self._lock:
            return list(self._reports)

    def set_override(self, host, path, response):
        with self._lock:
            self._overrides[(host, path)] = response

    def override(self, host, path):
        with self._lock:
            return self._overrides.get((host, path))

    @property
    def mode(self):
        with self._lock:
            return self._mode

    def set_mode(self, mode):
        if mode not in MODES:
            raise ValueError(f"mode is one of {', '.join(MODES)}")
        with self._lock:
            self._mode = mode
            self._mode_changed.notify_all()

    def wait_while_silent(self, timeout):
        """Blocks while the site is told not to answer, at most timeout seconds."""
        with self._lock:
            self._mode_changed.wait_for(lambda: self._mode != "silent", timeout)

    def reset(self):
        with self._lock:
            self._requests.clear()
            self._reports.clear()
            self._overrides.clear()
            self._mode = "up"
            self._mode_changed.notify_all()
