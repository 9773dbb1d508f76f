#!/usr/bin/python3
"""Prints what a screen reader finds of a running program through AT-SPI:
one line per accessible object, "role|name", depth first.

Usage: atspi_tree.py <application name>
Exit codes: 0 printed, 1 the application is not on the accessibility bus.
"""
import sys

import pyatspi


def walk(node, out, depth=0):
    if node is None or depth > 12:
        return
    try:
        out.append(f"{node.getRoleName()}|{node.name}")
        count = node.childCount
    except Exception:  # an object gone meanwhile
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        walk(child, out, depth + 1)


def main():
    wanted = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == wanted:
            lines = []
            walk(app, lines)
            print("\n".join(lines))
            return 0
    names = [a.name for a in desktop if a is not None]
    print(f"atspi_tree: no application '{wanted}' among {names}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
