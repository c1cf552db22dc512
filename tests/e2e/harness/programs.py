"""Starting the programs under test with their own home, and ending them by their ids."""

import os
import pathlib
import shutil
import signal
import subprocess
import time

BIN_DIR = pathlib.Path(
    os.environ.get("TINDLEWAY_BIN_DIR", pathlib.Path(__file__).resolve().parents[3] / "build/bin")
)


class Home:
    """A user's home with its own XDG folders; the desktop's default handlers carry over."""

    def __init__(self, root):
        self.root = pathlib.Path(root)
        self.data = self.root / ".local/share"
        self.config = self.root / ".config"
        self.cache = self.root / ".cache"
        self.runtime = self.root / "runtime"
        for folder in (self.data, self.config, self.cache):
            folder.mkdir(parents=True, exist_ok=True)
        self.runtime.mkdir(mode=0o700, exist_ok=True)
        environment_home = pathlib.Path(os.environ["HOME"])
        shutil.copytree(
            environment_home / ".local/share/applications",
            self.data / "applications",
            dirs_exist_ok=True,
        )
        shutil.copy(environment_home / ".config/mimeapps.list", self.config / "mimeapps.list")

    def environment(self):
        return {
            "HOME": str(self.root),
            "XDG_DATA_HOME": str(self.data),
            "XDG_CONFIG_HOME": str(self.config),
            "XDG_CACHE_HOME": str(self.cache),
            "XDG_RUNTIME_DIR": str(self.runtime),
        }


class Process:
    """One started program; its output goes to files beside its home."""

    def __init__(self, argv, home, log_dir, extra_env=None):
        self.argv = [str(part) for part in argv]
        self.home = home
        name = pathlib.Path(self.argv[0]).name
        stamp = time.monotonic_ns()
        self.stdout_path = pathlib.Path(log_dir) / f"{name}-{stamp}.out"
        self.stderr_path = pathlib.Path(log_dir) / f"{name}-{stamp}.err"
        environment = {**os.environ, **home.environment(), **(extra_env or {})}
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.popen = subprocess.Popen(
                self.argv, env=environment, stdin=subprocess.DEVNULL, stdout=out, stderr=err
            )
        self.pid = self.popen.pid

    def running(self):
        return self.popen.poll() is None

    def wait(self, timeout=15.0):
        """The exit code, once the program has ended by itself."""
        return self.popen.wait(timeout)

    def output(self):
        return self.stdout_path.read_text(errors="replace"), self.stderr_path.read_text(
            errors="replace"
        )

    def stop(self, timeout=5.0):
        """Ends the program and whatever it started (web and network processes), each by id."""
        family = descendants(self.pid)
        if self.running():
            self.popen.send_signal(signal.SIGTERM)
            try:
                self.popen.wait(timeout)
            except subprocess.TimeoutExpired:
                self.popen.kill()
                self.popen.wait()
        for pid in family:
            end_process(pid, timeout)


def descendants(pid):
    """Ids of every living descendant of pid, read from /proc."""
    children = {}
    for entry in pathlib.Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
        except OSError:
            continue
        parent = int(stat.rsplit(")", 1)[1].split()[1])
        children.setdefault(parent, []).append(int(entry.name))
    found, pending = [], [pid]
    while pending:
        for child in children.get(pending.pop(), []):
            found.append(child)
            pending.append(child)
    return found


def end_process(pid, timeout):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return
        time.sleep(0.05)
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


class Programs:
    """Starts programs for one test and ends all of them when it is over."""

    def __init__(self, scratch):
        self.scratch = pathlib.Path(scratch)
        self.started = []
        self.homes = 0

    def new_home(self):
        self.homes += 1
        return Home(self.scratch / f"home-{self.homes}")

    def start(self, argv, home=None, env=None):
        """Starts argv with home (a new one when None) and the extra environment env."""
        process = Process(argv, home or self.new_home(), self.scratch, env)
        self.started.append(process)
        return process

    def companion(self, *args, home=None, env=None):
        """Starts build/bin/tindleway with args."""
        return self.start([BIN_DIR / "tindleway", *args], home, env)

    def setup_program(self, *args, home=None, env=None):
        """Starts build/bin/zozudezed_iruri with args."""
        return self.start([BIN_DIR / "zozudezed_iruri", *args], home, env)

    def stop_all(self):
        for process in reversed(self.started):
            process.stop()
