#!/usr/bin/python3
"""Listens on the accessibility bus as a screen reader does and prints every
change of an accessible name, "role|name", one per line, for the given
number of seconds. Prints "ready" first, once it listens.

Usage: atspi_events.py <seconds>
"""
import sys

import pyatspi
from gi.repository import GLib


def main():
    seconds = float(sys.argv[1])

    def changed(event):
        try:
            print(f"{event.source.getRoleName()}|{event.source.name}", flush=True)
        except Exception:  # an object gone meanwhile
            pass

    pyatspi.Registry.registerEventListener(changed, "object:property-change:accessible-name")
    print("ready", flush=True)
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop() and False)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    sys.exit(main())
