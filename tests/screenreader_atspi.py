#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT
"""What a screen reader reads of the real program, asked as one asks: over
AT-SPI, on an X server and an accessibility bus of the test's own.

Starts Xvfb (on a display it reports free), a private D-Bus session bus and
the AT-SPI bus launcher, then Zonari in a folder of its own, and checks:
  - the main window: each row read once, as city and time, and reachable by
    the focus; the time labels kept from the reader; the menus' captions;
  - the city picker, the settings dialog and the About box, each opened
    through its menu entry: every control read by its visible text;
  - what changes without a focus change of its own: each page the picker
    turns to (by Enter and by its Previous page button) read as its list
    with its size, and each zone that Up and Down choose in the closed zone
    list read by name;
  - the About box's summary, as a reader says it on opening, with the
    version and the settings folder;
  - a minimized start: the window reads as the caption it shows, and follows
    it as the tick alternates the two rows;
  - the application's name, and each menu entry's shortcut key where a
    reader says it: the third of the entry's key fields;
  - the menus by keyboard: F10 opens File on its first entry, Right and
    Left each reach the entry the next menu opens on without the row taking
    the focus between, and two Escapes give the focus back to the row;
  - under openbox: after each way of putting each dialog away, a focus
    event on the row that has the focus, while it has it and its window is
    active again; the places around a zone that Down moves to in the
    closed zone list, each named once; and a page the picker turns to by
    Enter told of once, as its list, with nothing of the dialog's own;
  - F1 where xdg-open finds no program for the help page: a message comes
    up with the focus, and reads the page's path;
  - Enter and Space on the row that has the focus open the picker, and the
    city chosen there goes to that row;
  - a double-click in the picker's list below its items turns the page, as
    Enter does.
Every server it starts is ended by its process id. Exits 77 (skipped) when
Xvfb, dbus-daemon, xdotool, the bus launcher or pyatspi is missing.

Usage: screenreader_atspi.py ZONARI-BINARY
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
SETTINGS = b"[General Settings]\r\nZone=0\r\n12h\r\n\r\n[Default Cities]\r\nLondon\r\nNew York City\r\n"
TIME = r"(\d{1,2}|--):\d\d"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, probe, seconds):
    """The first true result of probe within the time, or a failure."""
    deadline = time.monotonic() + seconds
    last_error = None
    while time.monotonic() < deadline:
        try:
            result = probe()
            if result:
                return result
        except Exception as error:  # the tree changes while it is read
            last_error = error
        time.sleep(0.2)
    raise Failure("gave up waiting for %s%s" % (what, ": %s" % last_error if last_error else ""))


class Servers:
    """The processes this test starts, each ended by its id."""

    def __init__(self):
        self.processes = []

    def start(self, command, **options):
        process = subprocess.Popen(command, **options)
        self.processes.append(process)
        return process

    def stop(self, process):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.processes.remove(process)

    def stop_all(self):
        for process in reversed(list(self.processes)):
            self.stop(process)
        # The bus launcher's own bus and registry end with it; as orphans they
        # come to this process (a subreaper), which collects them.
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            try:
                pid, _ = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                return
            if pid == 0:
                time.sleep(0.05)


def become_subreaper():
    """Orphans of the processes started here come to this process, not to init."""
    try:
        import ctypes
        PR_SET_CHILD_SUBREAPER = 36
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    except (OSError, AttributeError):
        pass


def read_line(pipe, seconds, what):
    """One line a server writes to tell where it listens."""
    deadline = time.monotonic() + seconds
    os.set_blocking(pipe.fileno(), False)
    data = b""
    while time.monotonic() < deadline:
        chunk = pipe.read()
        if chunk:
            data += chunk
            if b"\n" in data:
                return data.split(b"\n")[0].decode().strip()
        time.sleep(0.05)
    raise Failure("no %s" % what)


def start_session(servers, scratch):
    """Xvfb, a session bus and the accessibility bus; the environment for both sides."""
    xvfb = servers.start(
        ["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    display = ":" + read_line(xvfb.stdout, 15, "display from Xvfb")
    environment = {
        "PATH": "/usr/bin:/bin",
        "HOME": os.path.join(scratch, "home"),
        "XDG_RUNTIME_DIR": os.path.join(scratch, "runtime"),
        "XDG_CONFIG_HOME": os.path.join(scratch, "home", ".config"),
        "LANG": "C.UTF-8",
        "DISPLAY": display,
        "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "NO_AT_BRIDGE": "0",
    }
    for folder in ("HOME", "XDG_RUNTIME_DIR"):
        os.makedirs(environment[folder], mode=0o700, exist_ok=True)
    # The bus starts what a call names and nobody serves yet in the
    # environment it was given: with the test's own, such a server stays in
    # this session (its display, its folders), never in the caller's.
    bus = servers.start(
        ["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=environment,
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    environment["DBUS_SESSION_BUS_ADDRESS"] = read_line(bus.stdout, 15,
                                                        "address from dbus-daemon")
    launcher = servers.start([BUS_LAUNCHER, "--launch-immediately"], env=environment,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def session_call(*arguments):
        return subprocess.run(
            ["dbus-send", "--session", "--print-reply=literal", *arguments], env=environment,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10)

    # A call to the accessibility bus's name before the launcher holds it
    # has the session bus start a second launcher for it; the one that loses
    # the name leaves, and with it the bus its programs were given. Only a
    # question that starts nothing is asked until the launcher holds it.
    def launcher_holds_name():
        check(launcher.poll() is None, "the accessibility bus launcher ended (%s)" %
              launcher.returncode)
        reply = session_call("--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus")
        return reply.returncode == 0 and reply.stdout.split() == [b"boolean", b"true"]
    wait_for("the accessibility bus launcher", launcher_holds_name, 30)

    # A program asks for the accessibility bus once, at start: one started
    # before the launcher answers would never join it.
    def a11y_address():
        reply = session_call("--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")
        return reply.returncode == 0 and reply.stdout.decode().strip()
    a11y = wait_for("the accessibility bus", a11y_address, 15)
    # A launcher the session bus started in another environment would give
    # an accessibility bus outside this session, shared with other runs.
    check(environment["XDG_RUNTIME_DIR"] in a11y,
          "the accessibility bus is this session's own: %r" % a11y)
    # A program joins the accessibility tree by one call to the registry, at
    # start, which the bus starts the registry for on demand; on a loaded
    # machine that start may outlast the wait below. Asked once here, the
    # registry is up before Zonari calls it.
    wait_for("the accessibility registry", lambda: subprocess.run(
        ["dbus-send", "--bus=" + a11y, "--print-reply", "--dest=org.a11y.atspi.Registry",
         "/org/a11y/atspi/accessible/root", "org.freedesktop.DBus.Properties.Get",
         "string:org.a11y.atspi.Accessible", "string:ChildCount"], env=environment,
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10).returncode == 0, 30)
    os.environ.update(environment)
    return environment


def descendants(accessible):
    found = []
    stack = [accessible]
    while stack:
        node = stack.pop()
        found.append(node)
        stack.extend(child for child in node if child is not None)
    return found


# The kinds of control this test speaks of, each with the AT-SPI roles that
# stand for it; role names and some roles differ between AT-SPI and Qt
# versions, the role constants less so.
KINDS = {
    "push button": ("ROLE_PUSH_BUTTON", "ROLE_BUTTON"),
    "label": ("ROLE_LABEL", "ROLE_STATIC"),
    "panel": ("ROLE_PANEL", "ROLE_GROUPING"),
    "list": ("ROLE_LIST", "ROLE_LIST_BOX"),
    "list item": ("ROLE_LIST_ITEM",),
    "combo box": ("ROLE_COMBO_BOX",),
    "image": ("ROLE_IMAGE", "ROLE_ICON"),
    "menu item": ("ROLE_MENU_ITEM",),
    "menu": ("ROLE_MENU",),
}


def role(node):
    """The kind of control a node is, or its own role name."""
    import pyatspi
    node_role = node.getRole()
    for kind, names in KINDS.items():
        if any(getattr(pyatspi, name, None) == node_role for name in names):
            return kind
    return node.getRoleName()


def showing(pyatspi, node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


class Program:
    """One run of Zonari and its accessible application."""

    def __init__(self, pyatspi, servers, binary, environment, folder, arguments=()):
        self.pyatspi = pyatspi
        self.servers = servers
        self.process = servers.start([binary, *arguments], cwd=folder, env=environment,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.application = wait_for("Zonari on the accessibility bus", self.find_application, 20)

    def find_application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for application in desktop:
            if application is not None and application.get_process_id() == self.process.pid:
                return application
        return None

    def window(self, name_pattern):
        def probe():
            for window in self.application:
                if window is not None and re.fullmatch(name_pattern, window.name or ""):
                    return window
            return None
        return wait_for("a window named %r" % name_pattern, probe, 15)

    def windows(self):
        return [window.name for window in self.application if window is not None]

    def end(self):
        self.servers.stop(self.process)


def press(pyatspi, node, opens_modal=False):
    """Presses a control. A menu entry that opens a dialog answers only once
    the dialog is put away, as its opener waits for it: that press is sent
    and left unanswered."""
    from gi.repository import Atspi, GLib
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    for wanted in ("press", "Press", "click", "activate", "toggle"):
        if wanted not in names:
            continue
        if opens_modal:
            Atspi.set_timeout(500, -1)
        try:
            actions.doAction(names.index(wanted))
        except GLib.GError:
            if not opens_modal:
                raise
        finally:
            Atspi.set_timeout(-1, -1)
        return
    raise Failure("%s %r has no press action (%s)" % (role(node), node.name, names))


def named(nodes, wanted_role, name):
    return [node for node in nodes if role(node) == wanted_role and node.name == name]


def check_main_window(pyatspi, program):
    window = program.window("Zonari")
    nodes = descendants(window)
    labels = [node for node in nodes if role(node) == "label" and showing(pyatspi, node)]
    rows = [node.name for node in labels]
    for city in ("London", "New York City"):
        row = [name for name in rows if re.fullmatch(re.escape(city) + ", " + TIME, name)]
        check(len(row) == 1, "the %s row is read %d times among %r" % (city, len(row), rows))
        check(not [name for name in rows if city in name and name not in row],
              "%s is read again apart from its row: %r" % (city, rows))
    # No hour or minutes read alone.
    check(not [name for name in rows if re.fullmatch(r"\s*(\d{1,2}|--)?|:\d\d", name)],
          "a time label is read on its own: %r" % rows)
    focusable = [node.name for node in labels if node.getState().contains(pyatspi.STATE_FOCUSABLE)]
    check(len(focusable) == 2, "the rows take the focus: %r" % focusable)

    entries = {node.name for node in nodes if role(node) == "menu item"}
    menus = {node.name for node in nodes if role(node) == "menu"} | entries
    for caption in ("File", "Options", "Help", "Exit", "Change London", "Change New York City",
                    "Settings", "Contents", "About Zonari"):
        check(caption in menus, "the menu caption %r is read: %r" % (caption, sorted(menus)))
    return nodes


# What each dialog reads: its window's name, the controls it must offer by
# role and name, and the button that puts it away.
DIALOGS = [
    ("Change London", "Zonari - Select city",
     [("push button", "Previous page"), ("push button", "OK"), ("push button", "Cancel"),
      ("push button", "Next page"), ("label", "Options"), ("list", "Regions"),
      ("list item", "** ALL **"), ("list item", "Australia and the Pacific"),
      ("label", "Selection")],
     "Cancel"),
    ("Settings", "Settings",
     [("label", "Zonari"), ("label", "Version 1.11"), ("image", "Zonari"),
      ("panel", "Timezone"), ("combo box", "Greenwich Mean Time"),
      ("label", "Don't know your timezone? See zonari.hlp for information."),
      ("panel", "Default cities"),
      ("label", "Read the chapter 'Using Zonari' in the Zonari help file for information "
                "on how to change the default cities."),
      ("label", "More information in 'zonari.hlp'."), ("push button", "OK")],
     "OK"),
    ("About Zonari", "About Zonari",
     [("image", "Zonari"), ("label", "Zonari"), ("label", "Version 1.11"),
      ("label", "For help, choose Help > Contents or press F1."), ("push button", "OK")],
     "OK"),
]


def check_dialogs(pyatspi, program, main_nodes):
    for entry, caption, controls, closer in DIALOGS:
        items = named(main_nodes, "menu item", entry)
        check(len(items) == 1, "one menu entry %r" % entry)
        press(pyatspi, items[0], opens_modal=True)
        dialog = program.window(re.escape(caption))
        nodes = wait_for("the controls of %r" % caption,
                         lambda: [n for n in descendants(dialog) if n.name] and descendants(dialog),
                         10)
        read = sorted({(role(node), node.name) for node in nodes if node.name})
        for wanted in controls:
            check(wanted in read, "%r reads %r %r; it reads %r" % (caption, wanted[0], wanted[1],
                                                                     read))
        # A control read by a name that is not its text (or none at all) is
        # a control a reader cannot tell apart.
        # A drop-down's open list is read within the drop-down and its frame,
        # by its items: it has no name of its own to say.
        unnamed = [role(node) for node in nodes
                   if role(node) in ("push button", "label", "combo box", "list")
                   and not (node.name or "").strip()
                   and not (role(node) == "list" and node.parent is not None
                            and role(node.parent) == "combo box")]
        check(not unnamed, "%r has controls without a name: %r" % (caption, unnamed))
        buttons = named(nodes, "push button", closer)
        check(buttons, "%r has its %r button" % (caption, closer))
        press(pyatspi, buttons[0])
        wait_for("%r put away" % caption,
                 lambda: not [w for w in program.application
                              if w is not None and w.name == caption
                              and w.getState().contains(pyatspi.STATE_SHOWING)],
                 10)


def reader_summary(pyatspi, dialog):
    """What a screen reader says of a dialog beyond its name, as Orca sums it
    up: the showing labels that label nothing, of three words or more, other
    than the dialog's own name."""
    said = []
    for node in descendants(dialog):
        if role(node) != "label" or not showing(pyatspi, node) or node.getRelationSet():
            continue
        name = node.name or ""
        if len(name.split()) >= 3 and name not in said and name not in (dialog.name or ""):
            said.append(name)
    return " ".join(said)


def check_about_summary(pyatspi, program, main_nodes, folder):
    """The About box's version and settings folder are in what a reader says
    as the box opens, not only in labels too short to be said."""
    press(pyatspi, named(main_nodes, "menu item", "About Zonari")[0], opens_modal=True)
    dialog = program.window("About Zonari")
    summary = wait_for("the About box's sentences", lambda: reader_summary(pyatspi, dialog), 10)
    for wanted in ("1.11", os.path.realpath(folder)):
        check(wanted in summary, "the About box's summary says %r: %r" % (wanted, summary))
    press(pyatspi, named(descendants(dialog), "push button", "OK")[0])
    wait_for("the About box put away",
             lambda: not dialog.getState().contains(pyatspi.STATE_SHOWING), 10)


class FocusEvents:
    """The focus events the program sends, each noted as it comes (the
    object may be gone by the time it is looked at): role, name, number of
    children and object path of what took the focus."""

    TYPE = "object:state-changed:focused"

    def __init__(self, pyatspi):
        self.pyatspi = pyatspi
        self.seen = []
        pyatspi.Registry.registerEventListener(self.note, self.TYPE)

    def note(self, event):
        if not event.detail1:
            return
        try:
            self.seen.append((role(event.source), event.source.name, event.source.childCount,
                              event.source.path))
        except Exception:  # gone already
            self.seen.append(("gone", "", 0, ""))

    def end(self):
        self.pyatspi.Registry.deregisterEventListener(self.note, self.TYPE)

    def wait_for(self, what, wanted, seconds=10):
        """Waits, letting events in, for a focus event that wanted() accepts;
        forgets what came before it."""
        from gi.repository import GLib
        context = GLib.MainContext.default()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while context.iteration(False):
                pass
            for index, event in enumerate(self.seen):
                if wanted(*event[:3]):
                    del self.seen[:index + 1]
                    return event
            time.sleep(0.05)
        raise Failure("no focus event for %s; the program sent %r" % (what, self.seen))


def key(name):
    """One key pressed and released, as the keyboard sends it (name: the X
    keysym's). xdotool sends it to the X server itself: asked of the
    accessibility registry instead, a loaded machine now and then had every
    key of a run vanish before the X server (none reached the program)."""
    subprocess.run(["xdotool", "key", name], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=10, check=True)
    time.sleep(0.1)


def give_keyboard(caption):
    """Gives the window of that caption the keyboard, as a window manager
    would: there is none here, and a window's own request for it may come
    too late to count."""
    windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                              "^%s$" % re.escape(caption)], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, timeout=10).stdout.split()
    check(windows, "an X window named %r" % caption)
    subprocess.run(["xdotool", "windowfocus", "--sync", windows[0]], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=10)


def tab_to(events, caption, what, wanted):
    """Tab in the window, again if it did not have the keyboard yet, until
    the focus event comes."""
    for attempt in range(3):
        give_keyboard(caption)
        key("Tab")
        try:
            return events.wait_for(what, wanted, 3)
        except Failure:
            if attempt == 2:
                raise


def focused_button(pyatspi, window):
    return [node for node in descendants(window) if role(node) == "push button"
            and node.getState().contains(pyatspi.STATE_FOCUSED)]


def check_announcements(pyatspi, program, main_nodes):
    """What a reader is told where something changes without a control of
    its own taking the focus: each page the picker turns to, as a list with
    its name and size, and each zone the closed zone list moves to."""
    events = FocusEvents(pyatspi)
    try:
        press(pyatspi, named(main_nodes, "menu item", "Change London")[0], opens_modal=True)
        picker = program.window(re.escape("Zonari - Select city"))
        wait_for("the picker's focus on a button", lambda: focused_button(pyatspi, picker), 10)
        regions = tab_to(events, "Zonari - Select city", "the regions list",
                         lambda r, n, c: r == "list" and n == "Regions")
        for letter in "eu":
            key(letter)
        events.wait_for("Europe", lambda r, n, c: r == "list item" and n == "Europe")
        key("Return")
        cities = events.wait_for("the cities page after Enter on Europe",
                                 lambda r, n, c: r == "list" and n == "Cities" and c == 50)
        # Back by the button, the focus still on the list itself, which the
        # reader was told of already: a reader takes a focus event for the
        # object it is on for old news, so that page is a list of its own.
        press(pyatspi, named(descendants(picker), "push button", "Previous page")[0])
        back = events.wait_for("the regions page after Previous page",
                               lambda r, n, c: r == "list" and n == "Regions" and c == 7)
        check(back[3] != cities[3],
              "a page turned to from the list itself reaches the reader as a list of its own: %r"
              % [regions, cities, back])
        press(pyatspi, named(descendants(picker), "push button", "Cancel")[0])
        print("PASS: each page the picker turns to is read as its list and its size")

        press(pyatspi, named(main_nodes, "menu item", "Settings")[0], opens_modal=True)
        settings = program.window(re.escape("Settings"))
        wait_for("the settings dialog's focus on OK", lambda: focused_button(pyatspi, settings),
                 10)
        tab_to(events, "Settings", "the zone list", lambda r, n, c: r == "combo box")
        for move, zone in (("Down", "Central European Time (GMT +1.00)"),
                           ("Down", "Eastern European Time (GMT +2.00)"),
                           ("Up", "Central European Time (GMT +1.00)")):
            key(move)
            events.wait_for("%s to %s in the closed zone list" % (move, zone),
                            lambda r, n, c, zone=zone: n == zone)
        press(pyatspi, named(descendants(settings), "push button", "OK")[0])
        print("PASS: Up and Down in the closed zone list read each zone they move to")
    finally:
        events.end()


def check_page_turn_keeps_reader_item(pyatspi, program):
    """The item a reader is on as the picker turns its page stays an object
    of the new page: an object that goes leaves the reader with no prior
    focus, so that it says the whole window (the dialog's name) with the
    new page. Turned by Enter on a region, then back from a city by the
    button, to a page with fewer items."""
    events = FocusEvents(pyatspi)
    try:
        wait_for("no dialog shown", lambda: x_windows("Zonari") and not x_windows("Settings"), 10)
        give_keyboard("Zonari")
        key("F3")
        picker = program.window(re.escape("Zonari - Select city"))
        # A later opening gives the list the focus; the first, a button.
        wait_for("the picker's window", lambda: x_windows("Zonari - Select city"), 10)
        give_keyboard("Zonari - Select city")
        wait_for("the picker's focus", lambda: [
            node for node in descendants(picker) if role(node) in ("push button", "list")
            and node.getState().contains(pyatspi.STATE_FOCUSED)], 10)
        if focused_button(pyatspi, picker):
            tab_to(events, "Zonari - Select city", "the regions list",
                   lambda r, n, c: r == "list" and n == "Regions")
        for letters, item, turn, page in (("eu", "Europe", "Return", "Cities"),
                                          ("os", "Oslo", "Previous page", "Regions")):
            for letter in letters:
                key(letter)
            on = events.wait_for(item, lambda r, n, c, item=item: r == "list item" and n == item)
            if turn == "Return":
                key(turn)
            else:
                press(pyatspi, named(descendants(picker), "push button", turn)[0])
            events.wait_for("the %s page" % page,
                            lambda r, n, c, page=page: r == "list" and n == page)
            lists = named(descendants(picker), "list", page)
            check(lists and on[3] in [child.path for child in lists[0]],
                  "%s, where the reader was, is an item of the %s page" % (item, page))
        press(pyatspi, named(descendants(picker), "push button", "Cancel")[0])
    finally:
        events.end()


class FocusTakenUp(FocusEvents):
    """Focus events, each noted with what a reader finds as it takes the
    event up: whether the object still has the focus and its window is the
    active one (Orca drops a focus event for which either is not so)."""

    def note(self, event):
        if not event.detail1:
            return
        pyatspi = self.pyatspi
        try:
            source = event.source
            window = source
            while (window.parent is not None
                   and window.parent.getRole() != pyatspi.ROLE_APPLICATION):
                window = window.parent
            self.seen.append((role(source), source.name, source.childCount, source.path,
                              source.getState().contains(pyatspi.STATE_FOCUSED),
                              window.getState().contains(pyatspi.STATE_ACTIVE)))
        except Exception:  # gone already
            self.seen.append(("gone", "", 0, "", False, False))


def x_windows(caption):
    """The ids of the shown X windows of that caption."""
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                           "^%s$" % re.escape(caption)], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, timeout=10).stdout.split()


def x_window_state(caption):
    """The ICCCM state a window manager gave the window of that caption, if any."""
    for window in x_windows(caption):
        state = subprocess.run(["xprop", "-id", window, "WM_STATE"], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, timeout=10).stdout
        if b"window state" in state:
            return state
    return None


def start_window_manager(servers, environment, scratch):
    """openbox with its defaults, once it names its supporting window; None
    where it is not installed."""
    if shutil.which("openbox") is None or shutil.which("xprop") is None:
        return None
    config = dict(environment, XDG_CONFIG_HOME=os.path.join(scratch, "openbox-config"))
    manager = servers.start(["openbox", "--sm-disable"], env=config,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for("openbox", lambda: b"window id" in subprocess.run(
        ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], stdout=subprocess.PIPE,
        stderr=subprocess.DEVNULL, timeout=10).stdout, 15)
    return manager


# Each way a dialog is put away: the keys that open it (from the main
# window), what the dialog then has the focus on, and what puts it away
# ("destroy": another client destroys its window). The picker opens on
# its regions page first; its first closing chooses Oslo by Enter.
CLOSINGS = [
    ("the picker, a city chosen by Enter", ["F3"], "Zonari - Select city",
     ["Tab", "e", "u", "Return", "o", "s", "Return"]),
    ("the picker's OK by its access key", ["F3"], "Zonari - Select city", ["alt+o"]),
    ("the picker's Cancel by its access key", ["F3"], "Zonari - Select city", ["alt+c"]),
    ("the picker, its window destroyed", ["F3"], "Zonari - Select city", ["destroy"]),
    ("the new picker's Cancel by the space bar", ["F4"], "Zonari - Select city", ["space"]),
    ("the picker's frame closed", ["F3"], "Zonari - Select city", ["alt+F4"]),
    ("the settings dialog's OK by Enter", ["F5"], "Settings", ["Return"]),
    ("the settings dialog's OK by the space bar", ["F5"], "Settings", ["space"]),
    ("the settings dialog's OK by its access key", ["F5"], "Settings", ["alt+o"]),
    ("the settings dialog's frame closed", ["F5"], "Settings", ["alt+F4"]),
    ("the About box's OK by Enter", ["alt+h", "z"], "About Zonari", ["Return"]),
    ("the About box's OK by the space bar", ["alt+h", "z"], "About Zonari", ["space"]),
    ("the About box's OK by its access key", ["alt+h", "z"], "About Zonari", ["alt+o"]),
    ("the About box's frame closed", ["alt+h", "z"], "About Zonari", ["alt+F4"]),
]


def check_closings(pyatspi, program, closings):
    """After every dialog is put away, a reader is told of the row that has
    the focus, while that row still has it and its window is active again:
    the user knows where the keyboard went back to."""
    row = re.compile(r".*, " + TIME)
    events = FocusTakenUp(pyatspi)
    try:
        main = program.window("Zonari")
        wait_for("the main window active", lambda: main.getState().contains(pyatspi.STATE_ACTIVE),
                 15)
        for what, opening, caption, keys in closings:
            for name in opening:
                key(name)
            events.wait_for("a control of %r as it opens" % caption,
                            lambda r, n, c: r in ("push button", "list", "list item"))
            wait_for("%r shown" % caption, lambda: x_window_state(caption), 10)
            for name in keys:
                if name == "destroy":
                    windows = x_windows(caption)
                    check(windows, "an X window named %r" % caption)
                    subprocess.run(["xdotool", "windowclose", windows[0]],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   timeout=10)
                else:
                    key(name)
            heard = events.wait_for("the row after %s" % what,
                                    lambda r, n, c: r == "label" and row.fullmatch(n))
            check(heard[4] and heard[5],
                  "after %s the row %r is told of while it has the focus (%s) in the active "
                  "window (%s)" % (what, heard[1], heard[4], heard[5]))
    finally:
        events.end()


def check_zone_places_once(pyatspi, program):
    """A reader coming to a zone of the drop-down by Down says the names of
    the places around it, the list, its frame and the dialog, each once; the
    drop-down itself is named by the zone it shows."""
    events = FocusTakenUp(pyatspi)
    try:
        key("F5")
        events.wait_for("the settings dialog's OK", lambda r, n, c: r == "push button")
        key("Tab")
        events.wait_for("the zone list", lambda r, n, c: r == "combo box")
        key("Down")
        zone = events.wait_for("the zone Down moves to", lambda r, n, c: r == "list item")
        source = [node for node in descendants(program.window("Settings"))
                  if node.path == zone[3]]
        check(source, "the zone %r is in the settings dialog" % zone[1])
        places = []
        node = source[0].parent
        while node is not None and node.getRole() != pyatspi.ROLE_APPLICATION:
            if role(node) != "combo box" and node.name:
                places.append(node.name)
            node = node.parent
        check(len(places) == len(set(places)),
              "the places around the zone %r are named once each: %r" % (zone[1], places))
        key("alt+F4")
    finally:
        events.end()


class EventsSeen:
    """Every event of the given types, noted as it comes: type, role and name
    of its source."""

    def __init__(self, pyatspi, types):
        self.pyatspi = pyatspi
        self.types = types
        self.seen = []
        for kind in types:
            pyatspi.Registry.registerEventListener(self.note, kind)

    def note(self, event):
        if event.type.startswith("object:state-changed") and not event.detail1:
            return
        try:
            self.seen.append((event.type, role(event.source), event.source.name))
        except Exception:  # gone already
            self.seen.append((event.type, "gone", ""))

    def end(self):
        for kind in self.types:
            self.pyatspi.Registry.deregisterEventListener(self.note, kind)

    def settle(self, seconds):
        """Lets events in for that long; gives them and forgets them."""
        from gi.repository import GLib
        context = GLib.MainContext.default()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while context.iteration(False):
                pass
            time.sleep(0.05)
        seen, self.seen = self.seen, []
        return seen


def check_page_turn_once(pyatspi, program):
    """A page the picker turns to by Enter reaches a reader once, as its
    list: one focus event on the new list, and nothing of the dialog's own
    (no new name, no focus, no activation) that would have it say the
    dialog again."""
    events = EventsSeen(pyatspi, ["object:state-changed:focused",
                                  "object:property-change:accessible-name", "window:activate"])
    try:
        key("F4")
        wait_for("the picker", lambda: x_window_state("Zonari - Select city"), 10)
        key("Tab")
        key("Home")
        events.settle(1)
        key("Return")
        seen = events.settle(2)
        pages = [event for event in seen if event[:2] == ("object:state-changed:focused", "list")]
        check([name for _, _, name in pages] == ["Cities"],
              "the cities page is told of once, as its list: %r" % seen)
        dialog = [event for event in seen if event[2] == "Zonari - Select city"]
        check(not dialog, "the page turn tells nothing of the dialog itself: %r" % dialog)
        key("alt+c")
    finally:
        events.end()


# Each entry with a shortcut key, and the key.
SHORTCUTS = [("Change London", "F3"), ("Change New York City", "F4"), ("Settings", "F5"),
             ("Contents", "F1")]


def check_names_and_keys(program, main_nodes):
    check(program.application.name == "Zonari",
          "the application is named Zonari: %r" % program.application.name)
    for caption, shortcut in SHORTCUTS:
        entries = named(main_nodes, "menu item", caption)
        check(len(entries) == 1, "one menu entry %r" % caption)
        fields = entries[0].queryAction().getKeyBinding(0).split(";")
        check(len(fields) == 3 and fields[2] == shortcut,
              "%r gives its shortcut %s as the third of its key fields: %r"
              % (caption, shortcut, fields))


def check_menus_by_keyboard(pyatspi):
    events = FocusEvents(pyatspi)
    try:
        give_keyboard("Zonari")
        key("F10")
        events.wait_for("Exit, as F10 opens File", lambda r, n, c: r == "menu item" and n == "Exit")
        for move, entry in (("Right", "Change London"), ("Right", "Contents"),
                            ("Left", "Change London"), ("Left", "Exit")):
            before = []

            def reached(r, n, c, entry=entry, before=before):
                before.append((r, n))
                return r == "menu item" and n == entry
            key(move)
            events.wait_for("%s, as %s opens its menu" % (entry, move), reached)
            rows = [n for r, n in before if r == "label"]
            check(not rows, "%s to %s does not give the focus to a row: %r" % (move, entry, rows))
        key("Escape")
        events.wait_for("File, as Escape closes its menu",
                        lambda r, n, c: r == "menu item" and n == "File")
        key("Escape")
        events.wait_for("the row, as the second Escape leaves the menu bar",
                        lambda r, n, c: r == "label" and n.startswith("London, "))
    finally:
        events.end()


def check_minimized_caption(program):
    # The caption alternates between the rows with every five-second tick.
    for city in ("New York City", "London", "New York City"):
        program.window(re.escape(city) + " " + TIME)


def fresh_program(pyatspi, servers, binary, environment, scratch, name, path_first=None):
    """Zonari started in a folder of its own, with the two rows London and
    New York City; path_first: a folder put before the PATH it is given."""
    folder = os.path.join(scratch, name)
    os.makedirs(folder)
    with open(os.path.join(folder, "ZONARI.INI"), "wb") as settings:
        settings.write(SETTINGS)
    if path_first:
        environment = dict(environment, PATH=path_first + ":" + environment["PATH"])
    return Program(pyatspi, servers, binary, environment, folder)


def showing_windows(pyatspi, program):
    return [window for window in program.application
            if window is not None and showing(pyatspi, window)]


def check_help_without_launcher(pyatspi, servers, binary, environment, scratch):
    """F1 where xdg-open finds no program for the page: a message comes up,
    takes the focus, and what it reads names the page by its path."""
    bin_folder = os.path.join(scratch, "no-launcher-bin")
    os.makedirs(bin_folder)
    opener = os.path.join(bin_folder, "xdg-open")
    with open(opener, "w") as script:
        script.write("#!/bin/sh\nexit 3\n")
    os.chmod(opener, 0o700)
    program = fresh_program(pyatspi, servers, binary, environment, scratch, "no-launcher",
                            bin_folder)
    page = os.path.normpath(os.path.join(os.path.dirname(binary), "..", "share", "zonari",
                                         "help", "index.html"))
    events = FocusEvents(pyatspi)
    try:
        program.window("Zonari")
        give_keyboard("Zonari")
        key("F1")
        events.wait_for("the message's OK after F1",
                        lambda r, n, c: r == "push button" and n == "OK")

        def message():
            for window in showing_windows(pyatspi, program):
                if window.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
                    return window
            return None
        box = wait_for("a message window", message, 10)
        texts = [node.name or "" for node in descendants(box) if role(node) == "label"]
        texts += [box.description or ""]
        said = [text for text in texts if page in text]
        check(said, "the message reads the page's path %r: %r" % (page, texts))
        check(focused_button(pyatspi, box), "the focus is in the message")
        key("Return")
        wait_for("the message put away", lambda: not message(), 10)
    finally:
        events.end()
        program.end()


def choose_city(events, caption, city, on_cities):
    """In the picker that has the keyboard: Europe unless the focus is on its
    cities already (the picker opens on the page it was left on), then the
    city, by keys."""
    if not on_cities:
        tab_to(events, caption, "the regions list",
               lambda r, n, c: r == "list" and n == "Regions")
        for letter in "eu":
            key(letter)
        events.wait_for("Europe", lambda r, n, c: r == "list item" and n == "Europe")
        key("Return")
        events.wait_for("the cities of Europe", lambda r, n, c: r == "list" and n == "Cities")
    for letter in city.lower():
        key(letter)
    events.wait_for(city, lambda r, n, c: r == "list item" and n == city)
    key("Return")


def row_names(pyatspi, program):
    return [node.name for node in descendants(program.window("Zonari"))
            if role(node) == "label" and showing(pyatspi, node)
            and node.getState().contains(pyatspi.STATE_FOCUSABLE)]


def focus_row(events, row):
    """Tab in the main window until the last focus event is the row's: the
    window's activation gives the focus to a row of its own choosing first."""
    from gi.repository import GLib
    context = GLib.MainContext.default()

    def last_focus(seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while context.iteration(False):
                pass
            time.sleep(0.05)
        return events.seen[-1] if events.seen else None
    give_keyboard("Zonari")
    for attempt in range(4):
        last = last_focus(1)
        if last and last[0] == "label" and last[1].startswith(row + ", "):
            del events.seen[:]
            return
        key("Tab")
    raise Failure("Tab gives the %s row the focus; the program sent %r" % (row, events.seen))


def check_keys_on_rows(pyatspi, servers, binary, environment, scratch):
    """Enter and Space on the row that has the focus open the picker, and
    the city chosen there goes to that row."""
    program = fresh_program(pyatspi, servers, binary, environment, scratch, "row-keys")
    events = FocusEvents(pyatspi)
    picker_buttons = ("OK", "Cancel", "Next page", "Previous page")
    try:
        program.window("Zonari")
        for open_key, row, city in (("Return", "New York City", "Paris"),
                                    ("space", "London", "Rome")):
            focus_row(events, row)
            key(open_key)
            # The main window has neither buttons nor lists.
            opened = events.wait_for(
                "the picker, as %s on the %s row opens it" % (open_key, row),
                lambda r, n, c: (r == "push button" and n in picker_buttons)
                or (r == "list" and n in ("Regions", "Cities")))
            program.window(re.escape("Zonari - Select city"))
            choose_city(events, "Zonari - Select city", city, opened[:2] == ("list", "Cities"))
            wait_for("%s in the row %s opened the picker for" % (city, open_key),
                     lambda city=city: [n for n in row_names(pyatspi, program)
                                        if n.startswith(city + ", ")], 10)
            rows = row_names(pyatspi, program)
            check(len(rows) == 2 and not [n for n in rows if n.startswith(row + ", ")],
                  "%s replaced %s, the row %s opened the picker for: %r"
                  % (city, row, open_key, rows))
    finally:
        events.end()
        program.end()


def check_double_click_beside_items(pyatspi, servers, binary, environment, scratch):
    """A double-click in the regions list below its items proceeds as Enter
    does: the cities page comes, and the reader is told of it."""
    program = fresh_program(pyatspi, servers, binary, environment, scratch, "double-click")
    events = FocusEvents(pyatspi)
    try:
        main_nodes = descendants(program.window("Zonari"))
        press(pyatspi, named(main_nodes, "menu item", "Change London")[0], opens_modal=True)
        picker = program.window(re.escape("Zonari - Select city"))
        wait_for("the picker's focus on a button", lambda: focused_button(pyatspi, picker), 10)
        regions = [node for node in descendants(picker)
                   if role(node) == "list" and node.name == "Regions"]
        check(len(regions) == 1, "one regions list")
        items = [node for node in descendants(regions[0]) if role(node) == "list item"
                 and showing(pyatspi, node)]
        box = regions[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        check(items, "the regions list shows its items")
        extents = [item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS) for item in items]
        lowest = max(extent.y + extent.height for extent in extents)
        x, y = box.x + box.width // 2, (lowest + box.y + box.height) // 2
        check(lowest + 4 < y < box.y + box.height - 4,
              "room below the items: %r, items to %d" % (box, lowest))
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "--repeat",
                        "2", "--delay", "80", "1"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=10, check=True)
        events.wait_for("the cities page after a double-click below the regions",
                        lambda r, n, c: r == "list" and n == "Cities")
        press(pyatspi, named(descendants(picker), "push button", "Cancel")[0])
    finally:
        events.end()
        program.end()


def main():
    if len(sys.argv) != 2:
        print("usage: screenreader_atspi.py ZONARI-BINARY", file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    missing = [tool for tool in ("Xvfb", "dbus-daemon", "xdotool") if shutil.which(tool) is None]
    if not os.access(BUS_LAUNCHER, os.X_OK):
        missing.append(BUS_LAUNCHER)
    try:
        import gi  # noqa: F401  (pyatspi is imported once the buses are up)
        import importlib.util
        if importlib.util.find_spec("pyatspi") is None:
            missing.append("pyatspi")
    except ImportError:
        missing.append("python3-gi")
    if missing:
        print("SKIP: needs %s" % ", ".join(missing))
        return SKIP

    become_subreaper()
    servers = Servers()
    scratch = tempfile.mkdtemp(prefix="zonari-atspi-")
    try:
        environment = start_session(servers, scratch)
        import pyatspi  # connects to the bus the environment now names

        folder = os.path.join(scratch, "work")
        os.makedirs(folder)
        with open(os.path.join(folder, "ZONARI.INI"), "wb") as settings:
            settings.write(SETTINGS)

        program = Program(pyatspi, servers, binary, environment, folder)
        main_nodes = check_main_window(pyatspi, program)
        check_names_and_keys(program, main_nodes)
        print("PASS: the application and the entries' shortcut keys read as they should")
        check_menus_by_keyboard(pyatspi)
        print("PASS: F10, Left, Right and Escape in the menus reach each entry, then the row")
        check_dialogs(pyatspi, program, main_nodes)
        print("PASS: the main window and the three dialogs read as they show")
        check_about_summary(pyatspi, program, main_nodes, folder)
        print("PASS: the About box's summary names its version and folder")
        check_announcements(pyatspi, program, main_nodes)
        check_page_turn_keeps_reader_item(pyatspi, program)
        print("PASS: the item a reader is on stays an object of the page the picker turns to")
        program.end()

        program = Program(pyatspi, servers, binary, environment, folder, ["/AUTOSTART"])
        check_minimized_caption(program)
        print("PASS: the minimized window reads as its caption")
        program.end()
        check_help_without_launcher(pyatspi, servers, binary, environment, scratch)
        print("PASS: F1 with no launcher brings up a message with the focus and the page's path")
        check_keys_on_rows(pyatspi, servers, binary, environment, scratch)
        print("PASS: Enter and Space on a row open the picker for that row")
        check_double_click_beside_items(pyatspi, servers, binary, environment, scratch)
        print("PASS: a double-click below the regions list's items turns to the cities page")

        if start_window_manager(servers, environment, scratch) is None:
            print("SKIP: the closings need openbox and xprop")
        else:
            program = Program(pyatspi, servers, binary, environment, folder)
            wait_for("the main window taken on by openbox", lambda: x_window_state("Zonari"), 15)
            check_closings(pyatspi, program, CLOSINGS)
            print("PASS: after each of %d closings the focused row is told of, in the active "
                  "window" % len(CLOSINGS))
            check_zone_places_once(pyatspi, program)
            print("PASS: the places around a zone of the drop-down are named once each")
            check_page_turn_once(pyatspi, program)
            print("PASS: a page the picker turns to by Enter is told of once, as its list")
            program.end()
        return 0
    except Failure as failure:
        print("FAIL: %s" % failure)
        return 1
    finally:
        servers.stop_all()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
