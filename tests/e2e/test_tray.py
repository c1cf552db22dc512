"""The tray: a StatusNotifierItem with its menu on the test bus, and the XEmbed icon without a
watcher."""

import ctypes
import os
import re
import subprocess
import time

import pytest

from harness import bus
from harness.programs import end_process
from harness.waiting import wait_until

ITEM = "org.kde.StatusNotifierItem"
DBUSMENU = "com.canonical.dbusmenu"


def run_gdbus(destination, path, method, *args, address=None):
    """Calls a method on the session bus (or the bus at address); gdbus prints the answer as a
    GVariant text."""
    environment = {**os.environ, **({"DBUS_SESSION_BUS_ADDRESS": address} if address else {})}
    command = ["gdbus", "call", "--session", "--dest", destination, "--object-path", path]
    return subprocess.run(
        [*command, "--method", method, "--", *args],
        capture_output=True,
        text=True,
        timeout=20,
        env=environment,
    )


def gdbus(destination, path, method, *args):
    result = run_gdbus(destination, path, method, *args)
    assert result.returncode == 0, result.stderr
    return result.stdout.strip()


def item_property(service, name):
    return gdbus(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties.Get", ITEM, name)


def registered_item(process):
    """The tray item the companion registered with the watcher, once it has."""
    prefix = f"{ITEM}-{process.pid}-"
    return wait_until(
        lambda: next((item for item in bus.tray_items() if item.startswith(prefix)), None),
        15.0,
        what="the companion's tray item at the watcher",
    )


def menu_path(service):
    return re.fullmatch(r"\(<objectpath '([^']+)'>,\)", item_property(service, "Menu")).group(1)


def menu_entries(service):
    """The top level of the tray menu as (id, properties text) pairs, top to bottom."""
    layout = gdbus(service, menu_path(service), f"{DBUSMENU}.GetLayout", "0", "-1", "[]")
    return [(int(node), props) for node, props in re.findall(r"<\((\d+), \{([^}]*)\}", layout)]


def menu_item_id(service, label):
    return next(node for node, props in menu_entries(service) if f"'label': <'{label}'>" in props)


def shown_main_window(desktop, process):
    """The main window if it is mapped; the XEmbed icon has the same title, but not its size."""
    windows = desktop.windows(pid=process.pid, title="^Tindleway$")
    return next((w for w in windows if w.mapped and w.width >= 1000), None)


def wait_for_main_window(desktop, process, shown=True):
    return wait_until(
        lambda: bool(shown_main_window(desktop, process)) == shown or None,
        15.0,
        what=f"the main window shown={shown}",
    )


def test_item_says_who_it_is(programs):
    companion = programs.companion("--minimized")
    service = registered_item(companion)
    assert service == f"{ITEM}-{companion.pid}-1"
    assert item_property(service, "Id") == "(<'tindleway'>,)"
    assert item_property(service, "Category") == "(<'ApplicationStatus'>,)"
    assert item_property(service, "Status") == "(<'Active'>,)"
    assert item_property(service, "ToolTip") == "(<('', @a(iiay) [], 'Tindleway', '')>,)"
    # A left click is the item's activation, not its menu.
    assert item_property(service, "ItemIsMenu") == "(<false>,)"

    pixmaps = item_property(service, "IconPixmap")
    width, height = map(int, re.match(r"\(<\[\((\d+), (\d+), \[byte ", pixmaps).groups())
    assert width == height and width >= 16
    assert len(re.findall(r"0x[0-9a-f]{2}", pixmaps)) == width * height * 4


def test_menu_is_open_separator_quit(programs):
    service = registered_item(programs.companion("--minimized"))
    entries = menu_entries(service)
    assert len(entries) == 3
    assert "'label': <'Open Tindleway'>" in entries[0][1]
    assert entries[1][1] == "'type': <'separator'>"
    assert "'label': <'Quit Tindleway'>" in entries[2][1]
    assert all("'enabled': <true>" in props for _, props in (entries[0], entries[2]))


def test_activate_shows_the_hidden_main_window(programs, desktop):
    companion = programs.companion("--minimized")
    service = registered_item(companion)
    # The tray is built after the main window, which stays hidden.
    assert not shown_main_window(desktop, companion)

    gdbus(service, "/StatusNotifierItem", f"{ITEM}.Activate", "10", "10")
    wait_for_main_window(desktop, companion)


@pytest.mark.parametrize("closed_by", ["close request", "started minimized"])
def test_open_item_shows_the_main_window_again(programs, desktop, closed_by):
    if closed_by == "started minimized":
        companion = programs.companion("--minimized")
    else:
        companion = programs.companion()
        wait_for_main_window(desktop, companion)
        window = shown_main_window(desktop, companion)
        subprocess.run(["wmctrl", "-i", "-c", hex(window.id)], check=True, timeout=20)
        wait_for_main_window(desktop, companion, shown=False)
    service = registered_item(companion)
    assert not shown_main_window(desktop, companion)

    open_id = menu_item_id(service, "Open Tindleway")
    gdbus(service, menu_path(service), f"{DBUSMENU}.Event", str(open_id), "clicked", '<"">', "0")
    wait_for_main_window(desktop, companion)
    assert companion.running()


@pytest.mark.parametrize("event", ["hovered", "opened"])
def test_events_other_than_clicks_choose_nothing(programs, event):
    companion = programs.companion("--minimized")
    service = registered_item(companion)
    quit_id = menu_item_id(service, "Quit Tindleway")
    gdbus(service, menu_path(service), f"{DBUSMENU}.Event", str(quit_id), event, '<"">', "0")
    # The item still answers afterwards, so the event has been handled.
    assert item_property(service, "Id") == "(<'tindleway'>,)"
    assert companion.running()


def test_quit_item_ends_the_program_with_exit_code_0(programs):
    companion = programs.companion("--minimized")
    service = registered_item(companion)
    quit_id = menu_item_id(service, "Quit Tindleway")
    gdbus(service, menu_path(service), f"{DBUSMENU}.Event", str(quit_id), "clicked", '<"">', "0")
    assert companion.wait(15.0) == 0
    wait_until(lambda: service not in bus.names(), 5.0, what="the item's name to go")


def test_context_menu_pops_up_the_menu_whose_last_item_quits(programs, desktop):
    companion = programs.companion("--minimized")
    service = registered_item(companion)
    gdbus(service, "/StatusNotifierItem", f"{ITEM}.ContextMenu", "200", "200")
    wait_until(lambda: popup_menu_of(companion), 10.0, what="the tray menu to pop up")

    desktop.key("Up", "Return")
    assert companion.wait(15.0) == 0


def popup_menu_of(process):
    """The mapped pop-up menu window of a process, if one is open."""
    found = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--pid", str(process.pid), "--name", "."],
        capture_output=True,
        text=True,
        timeout=20,
    ).stdout.split()
    for window in found:
        types = subprocess.run(
            ["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"],
            capture_output=True,
            text=True,
            timeout=20,
        ).stdout
        if "_NET_WM_WINDOW_TYPE_POPUP_MENU" in types:
            return int(window)
    return None


@pytest.fixture
def private_bus(tmp_path):
    """A session bus of its own, without a tray watcher; gives its address."""
    address_file = tmp_path / "bus-address"
    with open(address_file, "w") as out:
        daemon = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
            stdout=out,
            stderr=subprocess.DEVNULL,
        )
    try:
        yield wait_until(lambda: address_file.read_text().strip(), 10.0, what="the bus")
    finally:
        end_process(daemon.pid, 5.0)
        daemon.wait()


@pytest.fixture
def xembed_tray(private_bus):
    """trayer as the display's XEmbed tray, beside a bus without a watcher; gives its address."""
    tray = subprocess.Popen(
        ["trayer", "--edge", "top", "--align", "right", "--widthtype", "request"]
        + ["--height", "32", "--SetDockType", "true"],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    try:
        wait_until(tray_manager_present, 10.0, what="trayer to manage the tray")
        yield private_bus
    finally:
        end_process(tray.pid, 5.0)
        tray.wait()


def tray_manager_present():
    """Whether some client owns the display's system tray selection."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XGetSelectionOwner.restype = ctypes.c_ulong
    x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    assert display, "cannot open the display"
    try:
        selection = x11.XInternAtom(display, b"_NET_SYSTEM_TRAY_S0", 0)
        return x11.XGetSelectionOwner(display, selection) != 0
    finally:
        x11.XCloseDisplay(display)


def embedded_icon(process):
    """The companion's status icon once the tray has embedded it (its parent is not the root)
    and given it its size."""
    found = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--pid", str(process.pid), "--name", "."],
        capture_output=True,
        text=True,
        timeout=20,
    ).stdout.split()
    for window in found:
        tree = subprocess.run(
            ["xwininfo", "-tree", "-id", window], capture_output=True, text=True, timeout=20
        ).stdout
        parent = next((line for line in tree.splitlines() if "Parent window id" in line), "")
        if not parent or "(the root window)" in parent:
            continue
        info = subprocess.run(
            ["xwininfo", "-id", window], capture_output=True, text=True, timeout=20
        ).stdout
        width = int(re.search(r"Width: (\d+)", info).group(1))
        if width >= 16:
            return int(window)
    return None


def click_icon(icon, *actions):
    subprocess.run(
        ["xdotool", "mousemove", "--window", str(icon), "5", "5", *actions],
        check=True,
        timeout=20,
    )


def test_without_a_watcher_the_icon_goes_into_the_xembed_tray(programs, desktop, xembed_tray):
    companion = programs.companion("--minimized", env={"DBUS_SESSION_BUS_ADDRESS": xembed_tray})
    icon = wait_until(lambda: embedded_icon(companion), 15.0, what="the icon in the XEmbed tray")
    assert not shown_main_window(desktop, companion)

    # Only the release of a held left press shows the window.
    click_icon(icon, "mousedown", "1")
    time.sleep(1.0)
    assert not shown_main_window(desktop, companion)
    click_icon(icon, "mouseup", "1")
    wait_for_main_window(desktop, companion)
    assert not popup_menu_of(companion)


def test_without_a_watcher_a_right_click_opens_the_menu(programs, desktop, xembed_tray):
    companion = programs.companion("--minimized", env={"DBUS_SESSION_BUS_ADDRESS": xembed_tray})
    icon = wait_until(lambda: embedded_icon(companion), 15.0, what="the icon in the XEmbed tray")

    click_icon(icon, "click", "3")
    wait_until(lambda: popup_menu_of(companion), 10.0, what="the tray menu to pop up")
    desktop.key("Up", "Return")
    assert companion.wait(15.0) == 0


def start_watcher(address):
    return subprocess.Popen(
        ["status-notifier-watcher"],
        env={**os.environ, "DBUS_SESSION_BUS_ADDRESS": address},
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )


def items_at(address):
    """The items registered with the watcher on the bus at address; None without a watcher."""
    result = run_gdbus(
        bus.WATCHER,
        "/StatusNotifierWatcher",
        "org.freedesktop.DBus.Properties.Get",
        bus.WATCHER,
        "RegisteredStatusNotifierItems",
        address=address,
    )
    return re.findall(r"'([^']*)'", result.stdout) if result.returncode == 0 else None


def test_the_item_registers_again_with_a_new_watcher(programs, private_bus):
    first = start_watcher(private_bus)
    try:
        wait_until(lambda: items_at(private_bus) is not None, 10.0, what="the first watcher")
        companion = programs.companion("--minimized", env={"DBUS_SESSION_BUS_ADDRESS": private_bus})
        service = f"{ITEM}-{companion.pid}-1"
        wait_until(
            lambda: service in (items_at(private_bus) or []), 15.0, what="the first registration"
        )
    finally:
        end_process(first.pid, 5.0)
        first.wait()

    second = start_watcher(private_bus)
    try:
        wait_until(
            lambda: service in (items_at(private_bus) or []), 15.0, what="a second registration"
        )
        assert companion.running()
    finally:
        end_process(second.pid, 5.0)
        second.wait()
