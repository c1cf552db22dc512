"""The installer package and the setup side's installer run, in a test home: silent installs
through the setup library (installer_run_probe), the package's own modes, the uninstall entry
read back through `reg`, the URL scheme in the store and as the desktop's default handler, the
uninstaller, and that nothing is left outside the home."""

import fcntl
import os
import pathlib
import signal
import subprocess
import time

import pytest

from harness.programs import BIN_DIR
from harness.waiting import wait_until

INSTALLER = BIN_DIR / "tindleway-installer"
PROBE = BIN_DIR / "installer_run_probe"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tindleway"
SCHEME_KEY = r"HKCU\Software\Classes\tindleway"


class UserHome:
    """A home with its own temporary folder, and the commands a user's session would run."""

    def __init__(self, programs):
        self.programs = programs
        self.home = programs.new_home()
        self.tmp = self.home.root / "tmp"
        self.tmp.mkdir()
        self.env = {**os.environ, **self.home.environment(), "TMPDIR": str(self.tmp)}

    @property
    def default_folder(self):
        return self.home.data / "Programs/Tindleway"

    def run(self, *argv, timeout=30):
        return subprocess.run(
            [str(a) for a in argv], env=self.env, capture_output=True, text=True, timeout=timeout
        )

    def start(self, *argv):
        return self.programs.start(list(argv), home=self.home, env={"TMPDIR": str(self.tmp)})

    def setup_install(self):
        """A silent run of the carried installer, as the setup program's `install` makes it."""
        result = self.run(PROBE, "silent")
        assert result.returncode == 0, result.stderr
        return result.stdout.splitlines()[-1]

    def reg_value(self, key, name):
        result = self.run(BIN_DIR / "reg", "query", key, *(["/ve"] if name is None else ["/v", name]))
        if result.returncode != 0:
            return None
        line = [line for line in result.stdout.splitlines() if "REG_" in line][0]
        return line.split("    ", 3)[3] if line.count("    ") >= 3 else ""

    def default_handler(self):
        return self.run("xdg-mime", "query", "default", "x-scheme-handler/tindleway").stdout.strip()

    def temporary_files(self):
        return sorted(p.name for p in self.tmp.rglob("*") if p.is_file())

    def program_running(self):
        lock = self.home.runtime / "com.tindleway.app.lock"
        if not lock.exists():
            return False
        with open(lock) as file:
            try:
                fcntl.flock(file, fcntl.LOCK_SH | fcntl.LOCK_NB)
                return False
            except BlockingIOError:
                return True


@pytest.fixture
def user(programs):
    return UserHome(programs)


def snapshot_outside(home_root):
    """Every file under /tmp (private to the environment) and the environment's own home."""
    found = set()
    for base in (pathlib.Path("/tmp"), pathlib.Path(os.environ["HOME"])):
        for path in base.rglob("*"):
            if home_root in path.parents or path == home_root:
                continue
            found.add(str(path))
    return found


def assert_installed(user, folder):
    program = folder / "tindleway"
    assert program.is_file() and os.access(program, os.X_OK)
    assert (folder / "uninstall").is_file()
    assert user.reg_value(UNINSTALL_KEY, "InstallLocation") == f'"{folder}"'
    assert user.reg_value(UNINSTALL_KEY, "DisplayVersion") == "0.1.1"
    assert user.reg_value(UNINSTALL_KEY, "DisplayName") == "Tindleway"
    assert user.reg_value(UNINSTALL_KEY, "UninstallString") == f'"{folder / "uninstall"}"'
    assert user.reg_value(UNINSTALL_KEY, "NoModify") == "0x1"
    assert user.reg_value(UNINSTALL_KEY, "NoRepair") == "0x1"
    assert user.reg_value(SCHEME_KEY, "URL Protocol") == ""
    assert user.reg_value(SCHEME_KEY + r"\shell\open\command", None) == f'"{program}" "%1"'
    assert user.default_handler() == "tindleway.desktop"
    entry = (user.home.data / "applications/tindleway.desktop").read_text()
    assert "MimeType=x-scheme-handler/tindleway;" in entry
    assert (user.home.data / "icons/hicolor/256x256/apps/tindleway.png").is_file()


def test_silent_install_into_the_default_folder_and_again_over_it(user):
    outside = snapshot_outside(user.home.root)
    assert user.setup_install() == "ok"
    assert_installed(user, user.default_folder)
    assert user.temporary_files() == []
    first = (user.default_folder / "tindleway").stat().st_ino

    assert user.setup_install() == "ok"
    assert_installed(user, user.default_folder)
    # Renamed into place: a new file, not the old one written over.
    assert (user.default_folder / "tindleway").stat().st_ino != first
    assert sorted(p.name for p in user.default_folder.iterdir()) == ["tindleway", "uninstall"]
    assert user.temporary_files() == []
    assert snapshot_outside(user.home.root) == outside


def test_a_folder_with_blanks_is_taken_whole_and_used_again_by_the_setup_side(user):
    folder = user.home.root / "my programs/Tin  dle way"
    # The package takes the rest of its command line, however a shell split it.
    result = user.run(INSTALLER, "/S", "/D=" + str(user.home.root / "my"), "programs/Tin", "", "dle", "way")
    assert result.returncode == 0, result.stderr
    assert_installed(user, folder)

    assert user.setup_install() == "ok"
    assert_installed(user, folder)
    assert not user.default_folder.exists()


def test_a_folder_that_cannot_be_written_fails_with_the_installers_code(user):
    blocker = user.home.root / "a file"
    blocker.write_text("not a folder")
    result = user.run(
        BIN_DIR / "reg", "add", UNINSTALL_KEY, "/v", "InstallLocation", "/d", f'"{blocker}/Tindleway"', "/f"
    )
    assert result.returncode == 0, result.stderr
    assert user.setup_install() == "error the installer stopped with code 1"
    assert user.temporary_files() == []

    direct = user.run(INSTALLER, "/S", f"/D={blocker}/Tindleway")
    assert direct.returncode == 1
    assert "cannot create the folder" in direct.stderr


def test_silent_install_fails_while_the_program_runs(user):
    assert user.setup_install() == "ok"
    running = user.start(user.default_folder / "tindleway")
    wait_until(user.program_running, 15, what="the program's instance lock")
    before = (user.default_folder / "tindleway").stat().st_ino

    assert user.setup_install() == "error the installer stopped with code 3"
    assert (user.default_folder / "tindleway").stat().st_ino == before
    assert running.running()
    assert user.temporary_files() == []


def test_passive_install_waits_for_the_running_copy_replaces_it_and_starts_the_new_one(user):
    assert user.setup_install() == "ok"
    program = user.default_folder / "tindleway"
    older = user.start(program)
    wait_until(user.program_running, 15, what="the program's instance lock")
    before = program.stat().st_ino

    installer = user.start(INSTALLER, "/P", "/R", f"/D={user.default_folder}")
    time.sleep(1.5)
    assert installer.running(), "the passive installer did not wait"
    assert program.stat().st_ino == before

    older.stop()
    assert installer.wait(timeout=20) == 0
    assert program.stat().st_ino != before
    restarted = wait_until(lambda: program_processes(program), 15, what="the restarted program")
    try:
        wait_until(user.program_running, 15, what="the new copy's instance lock")
    finally:
        for pid in restarted:
            os.kill(pid, signal.SIGTERM)


def program_processes(program):
    found = []
    for entry in pathlib.Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                if os.readlink(entry / "exe") == str(program):
                    found.append(int(entry.name))
            except OSError:
                pass
    return found


def test_passive_install_gives_up_after_thirty_seconds_of_a_running_program(user):
    assert user.setup_install() == "ok"
    user.start(user.default_folder / "tindleway")
    wait_until(user.program_running, 15, what="the program's instance lock")
    started = time.monotonic()
    result = user.run(INSTALLER, "/P", f"/D={user.default_folder}", timeout=60)
    assert result.returncode == 3
    assert 29 <= time.monotonic() - started < 40


def test_the_uninstaller_removes_everything_again(user):
    assert user.setup_install() == "ok"
    mimeapps = user.home.config / "mimeapps.list"
    result = user.run(user.default_folder / "uninstall", "/S")
    assert result.returncode == 0, result.stderr

    assert not user.default_folder.exists()
    assert user.reg_value(UNINSTALL_KEY, "InstallLocation") is None
    assert user.reg_value(SCHEME_KEY, "URL Protocol") is None
    assert user.default_handler() == ""
    assert "x-scheme-handler/tindleway=" not in mimeapps.read_text()
    assert not (user.home.data / "applications/tindleway.desktop").exists()
    assert not (user.home.data / "icons/hicolor/256x256/apps/tindleway.png").exists()
    # The handlers the session had before stay.
    assert "x-scheme-handler/https" in mimeapps.read_text()
    # With nothing registered, the setup side falls back to the default folder again.
    assert user.run(PROBE, "silent").stdout.splitlines()[0] == f"folder {user.default_folder}"


def test_the_wizard_proposes_the_folder_and_installs_on_its_install_button(user, desktop, artifacts):
    folder = user.home.root / "Wiz ard"
    wizard = user.start(INSTALLER, f"/D={folder}")
    window = desktop.wait_for_window(pid=wizard.pid, title="Tindleway Installer")
    assert window.title == "Tindleway Installer"
    desktop.screenshot(artifacts / "wizard.png", window)
    # Install is the last button of the bottom row.
    desktop.click(window, window.width - 50, window.height - 30)
    wait_until(lambda: (folder / "tindleway").exists() and user.default_handler(), 15,
               what="the wizard's install")
    assert_installed(user, folder)
    assert wizard.running(), "the wizard waits on its last page"
