"""A screenshot of one window, read as rows of (red, green, blue) for look checks."""

import subprocess


class Screenshot:
    def __init__(self, desktop, window, path, width, height):
        desktop.screenshot(path, window)
        self.path = path
        self.width = width
        self.raw = subprocess.run(
            ["convert", str(path), "-depth", "8", "rgb:-"], capture_output=True, check=True
        ).stdout
        assert len(self.raw) == width * height * 3, "the window has its size"

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.raw[at : at + 3])

    def count(self, box, test, step=1):
        """How many pixels of box (left, top, right, bottom), every step-th, pass test."""
        left, top, right, bottom = box
        return sum(
            1
            for y in range(top, bottom, step)
            for x in range(left, right, step)
            if test(self.pixel(x, y))
        )
