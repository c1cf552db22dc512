"""What an install leaves in a home: the program, the uninstall entry read back through `reg`,
the URL scheme in the registry layer and as the desktop's default handler."""

import os
import pathlib
import subprocess

from harness.programs import BIN_DIR

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tindleway"
SCHEME_KEY = r"HKCU\Software\Classes\tindleway"


def run_in(env, *argv, timeout=30):
    return subprocess.run(
        [str(a) for a in argv], env=env, capture_output=True, text=True, timeout=timeout
    )


def reg_value(env, key, name):
    """The value's data as `reg query` prints it, "" for an empty one, None when it is absent."""
    result = run_in(env, BIN_DIR / "reg", "query", key, *(["/ve"] if name is None else ["/v", name]))
    if result.returncode != 0:
        return None
    line = [line for line in result.stdout.splitlines() if "REG_" in line][0]
    return line.split("    ", 3)[3] if line.count("    ") >= 3 else ""


def set_reg_value(env, key, name, data):
    result = run_in(env, BIN_DIR / "reg", "add", key, "/v", name, "/d", data, "/f")
    assert result.returncode == 0, result.stderr


def default_handler(env):
    return run_in(env, "xdg-mime", "query", "default", "x-scheme-handler/tindleway").stdout.strip()


def assert_installed(home, env, folder):
    """The program and its uninstaller in folder, and everything the install registers."""
    program = folder / "tindleway"
    assert program.is_file() and os.access(program, os.X_OK)
    assert (folder / "uninstall").is_file()
    assert reg_value(env, UNINSTALL_KEY, "InstallLocation") == f'"{folder}"'
    assert reg_value(env, UNINSTALL_KEY, "DisplayVersion") == "0.1.1"
    assert reg_value(env, UNINSTALL_KEY, "DisplayName") == "Tindleway"
    assert reg_value(env, UNINSTALL_KEY, "UninstallString") == f'"{folder / "uninstall"}"'
    assert reg_value(env, UNINSTALL_KEY, "NoModify") == "0x1"
    assert reg_value(env, UNINSTALL_KEY, "NoRepair") == "0x1"
    assert reg_value(env, SCHEME_KEY, "URL Protocol") == ""
    assert reg_value(env, SCHEME_KEY + r"\shell\open\command", None) == f'"{program}" "%1"'
    assert default_handler(env) == "tindleway.desktop"
    entry = (home.data / "applications/tindleway.desktop").read_text()
    assert "MimeType=x-scheme-handler/tindleway;" in entry
    assert (home.data / "icons/hicolor/256x256/apps/tindleway.png").is_file()


def processes_of(program):
    """Ids of the processes running the program file."""
    found = []
    for entry in pathlib.Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                if os.readlink(entry / "exe") == str(program):
                    found.append(int(entry.name))
            except OSError:
                pass
    return found
