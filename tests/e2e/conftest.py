"""Fixtures of the end-to-end suites; tests/e2e/README.md says how to use them."""

import os
import pathlib
import re

import pytest

from harness.bus import NotificationLog
from harness.opened import OpenedLinks
from harness.programs import Programs
from harness.site import Site
from harness.x11 import Desktop

ARTIFACTS = pathlib.Path(
    os.environ.get(
        "TINDLEWAY_E2E_ARTIFACTS",
        pathlib.Path(__file__).resolve().parents[2] / "build/e2e-artifacts",
    )
)


def pytest_configure(config):
    if os.environ.get("TINDLEWAY_TEST_ENV") != "1":
        pytest.exit(
            "the end-to-end suites run inside the test environment: "
            "tests/e2e/run_suite.py tests/e2e/test_NAME.py",
            returncode=2,
        )


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    if report.when == "call":
        item.call_failed = report.failed


@pytest.fixture(scope="session")
def desktop():
    """The test display: windows, screenshots, clicks and keys."""
    return Desktop()


@pytest.fixture
def site():
    """The test site's control API, reset before the test."""
    control = Site()
    control.reset()
    yield control
    control.reset()


@pytest.fixture
def opened():
    """What the recording browser, mail handler and launcher were asked to open; cleared first."""
    links = OpenedLinks()
    links.clear()
    return links


def artifact_folder(node):
    folder = ARTIFACTS / re.sub(r"[^A-Za-z0-9_.-]+", "_", node.nodeid)
    folder.mkdir(parents=True, exist_ok=True)
    return folder


@pytest.fixture
def artifacts(request):
    """A folder kept after the run, for screenshots and logs of this test."""
    return artifact_folder(request.node)


@pytest.fixture
def programs(request, tmp_path, desktop):
    """Starts programs (`companion`, `setup_program`, `start`), each in a new home unless given
    one, and ends them all after the test; a failed test leaves a screenshot and their output."""
    started = Programs(tmp_path)
    yield started
    if getattr(request.node, "call_failed", False):
        artifacts = artifact_folder(request.node)
        desktop.screenshot(artifacts / "screen.png")
        for process in started.started:
            for path in (process.stdout_path, process.stderr_path):
                (artifacts / path.name).write_bytes(path.read_bytes())
    started.stop_all()


@pytest.fixture
def notifications(tmp_path):
    """The Notify calls that reach the notification daemon during the test."""
    log = NotificationLog(tmp_path)
    yield log
    log.stop()
