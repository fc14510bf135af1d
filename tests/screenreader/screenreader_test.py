#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# The built program as a screen reader meets it: through AT-SPI, on a session
# bus and an accessibility bus of the test's own, with real X input on the
# test display. It checks what the reader is shown (the window, the caption,
# the picture's description, nothing out of view) and the events a reader
# listens for when the caption and the picture change.
#
# Usage: screenreader_test.py <program> <stage folder> <Qt version>;
# MOKEMOKE_TEST_DISPLAY names the X display. Exit 77 when there is no display
# to run on.

import importlib.util
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

TITLE = "もけもけねふ"
START_CAPTION = "CLICK  > START"
# Waits, generous: the machine may be busy.
START_TIMEOUT = 20.0
EVENT_TIMEOUT = 5.0
# A person's pace between clicks and keys.
PACE = 0.3

PROGRAM, STAGE = sys.argv[1], sys.argv[2]
# Qt 6.8 can announce a text to a screen reader: each new line is announced
# and the strip is plain text. Before it the strip is a notification, which a
# reader reads out as it appears (and calls "notification" every time).
ANNOUNCES = tuple(int(n) for n in sys.argv[3].split(".")[:2]) >= (6, 8)
DISPLAY = os.environ.get("MOKEMOKE_TEST_DISPLAY", "")


def started(argv, env, log):
    """A process in a group of its own, so that what it starts stops with it."""
    return subprocess.Popen(argv, env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)


def stop(process):
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()


def descriptions(folder):
    """cg/descriptions.txt as the build wrote it: file name to text."""
    lines = {}
    with open(os.path.join(folder, "cg", "descriptions.txt"), encoding="utf-8") as f:
        for line in f.read().splitlines():
            name, _, text = line.partition("\t")
            lines[name] = text
    return lines


class Buses:
    """A private session bus and its accessibility bus. AT-SPI's client
    library keeps the first bus it meets, so one pair serves every test."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="mokemoke-screenreader.")
        self.processes = []
        self.env = dict(os.environ)
        # Nothing of the host's own desktop session is met.
        for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY"):
            self.env.pop(name, None)
        self.env.update({
            "DISPLAY": DISPLAY,
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(self.folder, "bus"),
            "XDG_RUNTIME_DIR": self._made("runtime", 0o700),
            "XDG_CONFIG_HOME": self._made("config"),
            "XDG_DATA_HOME": self._made("data"),
            "HOME": self._made("home"),
        })
        self.log = open(os.path.join(self.folder, "log.txt"), "w")
        self.processes.append(started(
            ["dbus-daemon", "--session", "--nofork", "--address=" + self.env["DBUS_SESSION_BUS_ADDRESS"]],
            self.env, self.log))
        self._wait_for(lambda: os.path.exists(os.path.join(self.folder, "bus")), "the session bus")
        self.processes.append(started(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                      self.env, self.log))
        # pyatspi finds its bus through the environment of this process.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = DISPLAY
        self._wait_for(self._a11y_bus_up, "the accessibility bus")
        self.runs = 0

    def start(self, remove_pictures=()):
        """The program in a folder of its own, with its story."""
        self.runs += 1
        program_dir = os.path.join(self.folder, "program%d" % self.runs)
        os.mkdir(program_dir)
        shutil.copy(PROGRAM, program_dir)
        for sub in ("cg", "dat"):
            shutil.copytree(os.path.join(STAGE, sub), os.path.join(program_dir, sub))
        for picture in remove_pictures:
            os.remove(os.path.join(program_dir, "cg", picture))
        self.descriptions = descriptions(program_dir)
        app_env = dict(self.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                       SDL_AUDIODRIVER="dummy")
        self.program = started([os.path.join(program_dir, os.path.basename(PROGRAM))], app_env, self.log)
        return self

    def stop_program(self):
        if getattr(self, "program", None):
            stop(self.program)
            self.program = None

    def _made(self, name, mode=0o755):
        path = os.path.join(self.folder, name)
        os.mkdir(path, mode)
        return path

    def _a11y_bus_up(self):
        return subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                               "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True).returncode == 0

    @staticmethod
    def _wait_for(ready, what, timeout=START_TIMEOUT):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if ready():
                return
            time.sleep(0.1)
        raise AssertionError(what + " did not come up")

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                              timeout=START_TIMEOUT).stdout

    def window(self):
        found = self.xdotool("search", "--sync", "--onlyvisible", "--name", "^" + TITLE + "$").split()
        if not found:
            raise AssertionError("the window did not appear")
        return found[0]

    def close(self):
        # The program goes before the buses it talks to.
        self.stop_program()
        for process in reversed(self.processes):
            stop(process)
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


def tree(accessible):
    """Every object under accessible, depth first, with its role and name."""
    found = []
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        found.append(child)
        found.extend(tree(child))
    return found


class ScreenReader(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.buses = Buses()
        # Imported only now: it connects to the bus it finds at that moment.
        global pyatspi, GLib
        import pyatspi
        from gi.repository import GLib

    @classmethod
    def tearDownClass(cls):
        cls.buses.close()

    def setUp(self):
        self.events = []

    def tearDown(self):
        if hasattr(self, "listening"):
            pyatspi.Registry.deregisterEventListener(self._heard, *self.listening)
        self.buses.stop_program()

    def open(self, remove_pictures=()):
        session = self.buses.start(remove_pictures)
        session.window()
        frame = self._wait(lambda: self._frame(), "the program's frame on the accessibility bus")
        return session, frame

    def _frame(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None:
                continue
            for j in range(app.childCount):
                window = app.getChildAtIndex(j)
                if window is not None and window.name == TITLE:
                    return window
        return None

    def _wait(self, found, what, timeout=START_TIMEOUT):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            # The events arrive through the main loop.
            while GLib.MainContext.default().iteration(False):
                pass
            value = found()
            if value:
                return value
            time.sleep(0.05)
        self.fail(what + " did not come")

    def listen(self, *kinds):
        self.listening = kinds
        pyatspi.Registry.registerEventListener(self._heard, *kinds)

    def _heard(self, event):
        try:
            self.events.append((event.type, event.source.getRoleName(), event.source.name, event.detail1,
                                event.any_data if isinstance(event.any_data, str) else None))
        except Exception as error:  # an object gone by the time it is asked
            self.events.append((event.type, None, None, repr(error), None))

    def _named(self, frame, role):
        return [a for a in tree(frame) if a.getRoleName() == role]

    def test_the_window_the_caption_and_the_picture(self):
        # Listening before the program starts: it asks the registry which
        # events are listened for as it starts, and hears of a listener added
        # later only some time after, which a busy machine makes long.
        self.listen("object:property-change:accessible-name", "object:state-changed:showing", "focus:",
                    "object:state-changed:focused", "object:announcement")
        session, frame = self.open()
        self.assertEqual(frame.getRoleName(), "frame")
        self.assertEqual(frame.name, TITLE)

        shown = tree(frame)
        names = sorted(a.name for a in shown if a.getRoleName() != "filler")
        # The caption and the picture; not the hidden background holder, and
        # not the bullet, which lies beyond the window's edge.
        self.assertEqual(names, sorted([START_CAPTION, session.descriptions["00.bmp"]]))
        caption_role = [a.getRoleName() for a in shown if a.name == START_CAPTION][0]
        self.assertEqual(caption_role == "notification", not ANNOUNCES, caption_role)
        self.assertEqual([a.getRoleName() for a in shown if a.name == session.descriptions["00.bmp"]], ["image"])
        self.assertFalse([a for a in shown if a.name == "●"])

        window = session.window()
        time.sleep(PACE)
        session.xdotool("mousemove", "--window", window, "150", "100", "click", "1")

        # Step 1: "！" under the first picture of the story, read out at once
        # wherever the focus is: announced, or a notification appearing.
        if ANNOUNCES:
            self._wait(lambda: any(e[0] == "object:announcement" and e[4] == "！" for e in self.events),
                       "the caption's announcement")
        else:
            self._wait(lambda: any(e[0] == "object:state-changed:showing" and e[1] == "notification"
                                   and e[2] == "！" and e[3] for e in self.events), "the caption's announcement")
        renamed = [i for i, e in enumerate(self.events) if e[0] == "object:property-change:accessible-name"
                   and e[1] == caption_role and e[2] == "！"]
        self.assertTrue(renamed, self.events)
        self._wait(lambda: any(e[0] == "object:property-change:accessible-name" and e[1] == "image"
                               and e[2] == session.descriptions["01.bmp"] for e in self.events),
                   "the picture's change")
        self.assertEqual([a.name for a in self._named(frame, caption_role)], ["！"])
        self.assertEqual([a.name for a in self._named(frame, "image")], [session.descriptions["01.bmp"]])
        # The reader is told without the focus moving anywhere. (The window
        # takes the focus as it opens; the program tells its events in
        # order, so whatever came after the caption's new name came of the
        # click.)
        self.assertFalse([e for e in self.events[renamed[0]:]
                          if e[0].startswith(("focus", "object:state-changed:focused"))], self.events)

    def test_the_history_after_a_double_click_is_a_list_of_the_line_above_the_strips(self):
        session, frame = self.open()
        window = session.window()
        time.sleep(PACE)
        # A double click: two steps; the second line is in the strip, the
        # history lists the one before it.
        session.xdotool("mousemove", "--window", window, "150", "100", "click", "--repeat", "2", "--delay", "80", "1")
        time.sleep(PACE)
        session.xdotool("key", "--window", window, "Up")
        lists = self._wait(lambda: self._named(frame, "list"), "the history's list")
        items = [lists[0].getChildAtIndex(i).name for i in range(lists[0].childCount)]
        self.assertEqual(items, ["！"])
        time.sleep(PACE)
        session.xdotool("key", "--window", window, "Escape")
        self._wait(lambda: not self._named(frame, "list"), "the history's closing")

    def test_the_bullet_is_there_when_the_window_keeps_its_designed_size(self):
        # Without the title picture start-up stops early: the window keeps its
        # designed size and the bullet is in view (an error box comes first).
        session = self.buses.start(remove_pictures=["00.bmp"])
        # The box is given the focus first and the key is typed through the
        # server's own input, press and release alike. (A key typed "to" a
        # window goes through the server only while that window has the
        # focus: the press closed the box, so the release went to the window
        # itself and the server kept Return held down for the tests after.)
        session.xdotool("windowfocus", "--sync", session.window())
        session.xdotool("key", "Return")
        frame = self._wait(lambda: self._frame() if self._frame() and any(
            a.name == "●" for a in tree(self._frame())) else None, "the bullet in view")
        self.assertEqual(frame.getRoleName(), "frame")


if __name__ == "__main__":
    if not DISPLAY:
        print("screenreader_test: no MOKEMOKE_TEST_DISPLAY to run on", file=sys.stderr)
        sys.exit(77)
    if importlib.util.find_spec("pyatspi") is None:
        print("screenreader_test: no pyatspi (python3-pyatspi)", file=sys.stderr)
        sys.exit(1)
    unittest.main(argv=[sys.argv[0]])
