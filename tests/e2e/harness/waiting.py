"""Waiting for what a user would eventually see, without fixed sleeps."""

import time


def wait_until(condition, timeout=10.0, interval=0.05, what="the condition"):
    """Calls condition until it returns something true, and returns that; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError(f"gave up after {timeout} s waiting for {what}")
        time.sleep(interval)
