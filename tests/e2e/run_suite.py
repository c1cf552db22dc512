#!/usr/bin/python3
"""Runs end-to-end suites with pytest inside the test environment, entering it when needed.
A run that collects no test fails: a suite that tests nothing must not pass."""

import os
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent

if os.environ.get("TINDLEWAY_TEST_ENV") != "1":
    test_env = HERE.parents[1] / "scripts" / "test-env"
    os.execv(test_env, [str(test_env), "--test", "/usr/bin/python3", __file__, *sys.argv[1:]])

import pytest  # noqa: E402

code = pytest.main(["-p", "no:cacheprovider", "-rfEs", *sys.argv[1:]])
if code == pytest.ExitCode.NO_TESTS_COLLECTED:
    print("run_suite: no test was collected", file=sys.stderr)
    code = 1
sys.exit(int(code))
