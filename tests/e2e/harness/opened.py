"""What the desktop's recording default handlers were asked to open."""

import os
import pathlib

from harness.waiting import wait_until

HANDLERS = ("browser", "mail", "launcher")


class OpenedLinks:
    """The logs of the recording browser (http, https), mail handler (mailto) and game launcher
    (steam, com.epicgames.launcher, roblox, fivem, minecraft): one line per opened address."""

    def __init__(self, folder=None):
        self.folder = pathlib.Path(folder or os.environ["TINDLEWAY_TEST_OPENED"])

    def clear(self):
        for handler in HANDLERS:
            (self.folder / f"{handler}.log").write_text("")

    def lines(self, handler):
        """The addresses handler was asked to open, oldest first."""
        if handler not in HANDLERS:
            raise ValueError(f"handler is one of {', '.join(HANDLERS)}")
        return (self.folder / f"{handler}.log").read_text().splitlines()

    def all(self):
        """Every handler's lines, by handler."""
        return {handler: self.lines(handler) for handler in HANDLERS}

    def wait_for(self, handler, count=1, timeout=10.0):
        """The lines of handler, once it has been asked to open at least count addresses."""
        return wait_until(
            lambda: len(self.lines(handler)) >= count and self.lines(handler),
            timeout,
            what=f"{count} address(es) opened by the {handler}",
        )
