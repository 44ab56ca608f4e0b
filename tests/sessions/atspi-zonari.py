#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT
"""Reads and drives Zonari's windows the way a screen reader does, over AT-SPI.

  atspi-zonari.py rows       prints the names of the main window's labels, one a line
  atspi-zonari.py caption    prints the main window's name, its caption exactly as set
  atspi-zonari.py press NAME presses the menu entry or button of that name

Exits 2 when Zonari is not (yet) on the accessibility bus.
"""
import sys

import pyatspi


def zonari():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == "Zonari":
            return app
    return None


def walk(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    for child in node:
        yield from walk(child, depth + 1)


def main():
    app = zonari()
    if app is None:
        return 2
    if sys.argv[1] == "rows":
        for window in app:
            if window.getRoleName() != "frame":
                continue
            for node in walk(window):
                if node.getRole() == pyatspi.ROLE_LABEL:
                    print(node.name)
        return 0
    if sys.argv[1] == "caption":
        for window in app:
            if window.getRoleName() == "frame":
                print(window.name)
        return 0
    if sys.argv[1] == "press":
        wanted = sys.argv[2]
        for node in walk(app):
            if node.name.replace("&", "") == wanted:
                action = node.queryAction()
                action.doAction(0)
                return 0
        return 3
    return 1


sys.exit(main())
