"""A window that drags one address as text/uri-list; prints "begin", "failed RESULT" when no
window took the drop, and "end"."""

import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402


def report(text):
    print(text, flush=True)


def main(uri):
    window = Gtk.Window(title="Drag source")
    window.set_default_size(200, 200)
    window.move(0, 0)
    source = Gtk.EventBox()
    source.add(Gtk.Label(label="drag me"))
    window.add(source)
    source.drag_source_set(
        Gdk.ModifierType.BUTTON1_MASK,
        [Gtk.TargetEntry.new("text/uri-list", 0, 0)],
        Gdk.DragAction.COPY,
    )
    source.connect("drag-data-get", lambda widget, context, data, info, time: data.set_uris([uri]))
    source.connect("drag-begin", lambda *_: report("begin"))
    source.connect("drag-failed", lambda w, c, result: report(f"failed {result.value_nick}"))
    source.connect("drag-end", lambda *_: report("end"))
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main(sys.argv[1])
