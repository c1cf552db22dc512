"""The session bus of the test environment: the tray watcher and the notification daemon."""

import pathlib
import re
import subprocess

from harness.programs import end_process
from harness.waiting import wait_until

WATCHER = "org.kde.StatusNotifierWatcher"
NOTIFICATIONS = "org.freedesktop.Notifications"


def dbus_call(destination, path, method, *args):
    """Calls a method on the session bus and returns dbus-send's printed reply."""
    result = subprocess.run(
        ["dbus-send", "--session", "--print-reply", f"--dest={destination}", path, method, *args],
        capture_output=True,
        text=True,
        timeout=20,
    )
    assert result.returncode == 0, result.stderr
    return result.stdout


def names():
    """The names that have an owner on the bus now."""
    reply = dbus_call(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"
    )
    return re.findall(r'string "([^"]*)"', reply)


def activatable_names():
    """The names the bus starts a service for on first use."""
    reply = dbus_call(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.ListActivatableNames"
    )
    return re.findall(r'string "([^"]*)"', reply)


def tray_items():
    """The StatusNotifierItems registered with the tray watcher, as "service/path" texts."""
    reply = dbus_call(
        WATCHER,
        "/StatusNotifierWatcher",
        "org.freedesktop.DBus.Properties.Get",
        f"string:{WATCHER}",
        "string:RegisteredStatusNotifierItems",
    )
    return re.findall(r'string "([^"]*)"', reply)


class NotificationLog:
    """Watches the bus for Notify calls to the notification daemon, from start to stop."""

    def __init__(self, scratch):
        self.path = pathlib.Path(scratch) / "notify-calls.log"
        self._file = open(self.path, "w")
        self._monitor = subprocess.Popen(
            [
                "dbus-monitor",
                "--session",
                "--monitor",
                f"type='method_call',interface='{NOTIFICATIONS}',member='Notify'",
            ],
            stdout=self._file,
            stderr=subprocess.DEVNULL,
        )
        # The monitor announces itself once the bus sends it calls.
        wait_until(lambda: self.path.stat().st_size > 0, 5.0, what="the bus monitor")

    def calls(self):
        """Each Notify call seen so far as {"app_name", "icon", "summary", "body"}."""
        calls = []
        for block in self.path.read_text(errors="replace").split("method call")[1:]:
            texts = re.findall(r'^   string "(.*)"$', block, re.MULTILINE)
            if len(texts) >= 4:
                calls.append(dict(zip(("app_name", "icon", "summary", "body"), texts[:4])))
        return calls

    def stop(self):
        end_process(self._monitor.pid, 2.0)
        self._monitor.wait()
        self._file.close()
