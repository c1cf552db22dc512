"""The pointer, moved as a user moves it."""

import subprocess
import time


def drag(source, target):
    """Drags with the pointer from the centre of source to the centre of target, in steps."""
    x0, y0 = source.x + source.width // 2, source.y + source.height // 2
    x1, y1 = target.x + target.width // 2, target.y + target.height // 2
    subprocess.run(["xdotool", "mousemove", str(x0), str(y0), "mousedown", "1"], check=True)
    for step in range(1, 21):
        x, y = x0 + (x1 - x0) * step // 20, y0 + (y1 - y0) * step // 20
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
        time.sleep(0.05)
    time.sleep(0.5)
    subprocess.run(["xdotool", "mouseup", "1"], check=True)
