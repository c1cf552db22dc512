"""A product-site page asks the game commands and gets what the launchers' files and registry say."""

import json
import os
import subprocess

from harness.programs import BIN_DIR
from harness.site import call_page, url

STEAM_APP_INSTALLED = 440
STEAM_APP_UPDATING = 570
EPIC_LINK_A = "com.epicgames.launcher://apps/rl%3Arlitem%3ASugar?action=launch&silent=true"
EPIC_LINK_B = "com.epicgames.launcher://apps/pq%3Apqitem%3APuzzleApp?action=launch&silent=true"


class Machine:
    """The launcher files and registry values of one test user, made before the program starts."""

    def __init__(self, home, scratch):
        self.home = home
        self.env = {"REGISTRY_MACHINE_DIR": str(scratch / "registry-machine")}

    def reg_add(self, key, name, data):
        argv = [str(BIN_DIR / "reg"), "add", key]
        argv += ["/ve"] if name is None else ["/v", name]
        argv += ["/t", "REG_SZ", "/d", data, "/f"]
        environment = {**os.environ, **self.home.environment(), **self.env}
        subprocess.run(argv, env=environment, check=True, stdout=subprocess.DEVNULL)

    def forget_desktop_handler(self, scheme):
        """Takes the desktop's handler for the scheme out of this user's default handlers."""
        mimeapps = self.home.config / "mimeapps.list"
        lines = mimeapps.read_text(encoding="utf-8").splitlines(keepends=True)
        kept = [line for line in lines if not line.startswith(f"x-scheme-handler/{scheme}=")]
        mimeapps.write_text("".join(kept), encoding="utf-8")

    def register_protocol(self, scheme, command=None):
        key = "HKCU\\Software\\Classes\\" + scheme
        self.reg_add(key, "URL Protocol", "")
        if command is not None:
            self.reg_add(key + "\\shell\\open\\command", None, command)


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")
    return path


def make_machine(programs, scratch):
    machine = Machine(programs.new_home(), scratch)
    launcher = write(scratch / "bin" / "steam-launcher", "#!/bin/sh\n")
    machine.register_protocol("steam", f'"{launcher}" -- "%1"')
    machine.register_protocol("com.epicgames.launcher", f'"{scratch}/gone/launcher" "%1"')
    machine.register_protocol("roblox-player")
    machine.register_protocol("minecraft", "minecraft-launcher %u")
    # The store has no key for fivem, so the desktop is asked, and it knows no handler.
    machine.forget_desktop_handler("fivem")

    steam = scratch / "Steam"
    library = scratch / "SteamLibrary"
    machine.reg_add("HKCU\\Software\\Valve\\Steam", "SteamPath", str(steam))
    write(
        steam / "steamapps" / "libraryfolders.vdf",
        f'"libraryfolders"\n{{\n\t"1"\n\t{{\n\t\t"path"\t\t"{library}"\n\t}}\n}}\n',
    )
    for app, flags in ((STEAM_APP_INSTALLED, 4), (STEAM_APP_UPDATING, 1026)):
        write(
            library / "steamapps" / f"appmanifest_{app}.acf",
            f'"AppState"\n{{\n\t"appid"\t\t"{app}"\n\t"StateFlags"\t\t"{flags}"\n}}\n',
        )

    # The installation list in local application data; the manifests where the machine says.
    epic = machine.home.data / "com.epicgames.eglv2"
    write(
        epic / "installations.jsonl",
        json.dumps({"namespace": "rl", "itemId": "rlitem", "artifactId": "Sugar"}) + "\n",
    )
    write(
        epic / "cache" / "prod" / "catalog-cache.json",
        json.dumps({"items": {"rlitem": {"item": {"title": "Rocket League\u00ae"}}}}),
    )
    manifests = scratch / "EpicData"
    machine.reg_add(
        "HKLM\\SOFTWARE\\WOW6432Node\\Epic Games\\EpicGamesLauncher", "AppDataPath", str(manifests)
    )
    write(
        manifests / "Manifests" / "puzzle.item",
        json.dumps(
            {
                "bIsIncompleteInstall": False,
                "DisplayName": "Puzzle Quest: Redux",
                "CatalogNamespace": "pq",
                "CatalogItemId": "pqitem",
                "AppName": "PuzzleApp",
            }
        ),
    )
    return machine


def test_site_page_gets_the_answers_the_launcher_files_imply(programs, site, opened, tmp_path):
    machine = make_machine(programs, tmp_path)
    calls = [
        ("game_apps", {}, "apps"),
        ("steam_game_installed", {"app": STEAM_APP_INSTALLED}, "steam-installed"),
        ("steam_game_installed", {"app": STEAM_APP_UPDATING}, "steam-updating"),
        ("steam_game_installed", {"app": -1}, "steam-bad"),
        ("epic_game_launch", {"title": "rocket league"}, "epic-a"),
        ("epic_game_launch", {"title": "PUZZLE QUEST REDUX"}, "epic-b"),
        ("epic_game_launch", {"title": "Unknown Game"}, "epic-none"),
        ("play", {"url": EPIC_LINK_A}, "play"),
    ]
    # One redirect per call keeps each address short; each call page goes on to the next step.
    steps = ["/"] + [f"/games-step-{i}" for i in range(1, len(calls))] + [None]
    for (command, args, tag), step, following in zip(calls, steps, steps[1:]):
        location = call_page(command, args, tag=tag, next=following and url(following))
        site.set_response(step, status=302, headers={"Location": location})
    programs.companion(home=machine.home, env=machine.env)

    def answer(tag):
        report = site.wait_for_report(kind="call", tag=tag)
        assert report["ok"], report
        return report["value"]

    assert answer("apps") == {
        "steam": True,
        "epic": False,
        "roblox": True,
        "fivem": False,
        "minecraft": True,
    }
    assert answer("steam-installed") is True
    assert answer("steam-updating") is False
    refused = site.wait_for_report(kind="call", tag="steam-bad")
    assert not refused["ok"]
    assert refused["error"].startswith("invalid args `app` for command `steam_game_installed`: ")
    assert answer("epic-a") == EPIC_LINK_A
    assert answer("epic-b") == EPIC_LINK_B
    assert answer("epic-none") is None
    answer("play")
    opened.wait_for("launcher", 1)
    assert opened.lines("launcher") == [EPIC_LINK_A]


def test_a_handler_the_desktop_knows_counts_as_installed(programs, site):
    """The environment's desktop hands the launcher schemes to its recording launcher; nothing is
    in the store."""
    home = programs.new_home()
    Machine(home, home.root).forget_desktop_handler("minecraft")
    site.set_response("/", status=302, headers={"Location": call_page("game_apps", tag="apps")})
    programs.companion(home=home)
    report = site.wait_for_report(kind="call", tag="apps")
    assert report["ok"], report
    assert report["value"] == {
        "steam": True,
        "epic": True,
        "roblox": True,
        "fivem": True,
        "minecraft": False,
    }
