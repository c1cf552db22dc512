"""What a program's windows show, read from the accessibility tree over AT-SPI. The test
environment turns the accessibility bridge off; a program started with `ACCESSIBLE` in its
environment has it."""

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

ACCESSIBLE = {"NO_AT_BRIDGE": "0"}


def _children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def _text(node):
    return Atspi.Text.get_text(node, 0, -1) if "Text" in node.get_interfaces() else ""


def _descendants(node, role):
    found = []
    for child in _children(node):
        if child.get_role() == role:
            found.append(child)
        else:
            found += _descendants(child, role)
    return found


def _leaf_texts(node):
    children = _children(node)
    if not children:
        text = _text(node)
        return [text] if text else []
    return [text for child in children for text in _leaf_texts(child)]


def status_texts(pid, frame_name):
    """For each status element (role "status") in the window `frame_name` of process `pid`, top
    to bottom, the texts it shows; None while there is no such window."""
    root = Atspi.get_desktop(0)
    for app in _children(root):
        if app.get_process_id() != pid:
            continue
        for frame in _children(app):
            if frame.get_name() == frame_name:
                return [_leaf_texts(status) for status in _descendants(frame, Atspi.Role.STATUS_BAR)]
    return None
