"""Starts the window and checks, over AT-SPI, each control's name and the Tab order,
the file panel toggle's name, the tool windows found by name that close on
Escape, and the find window's count heard as it changes.

Run by accessibility_tree_test.sh inside its own D-Bus session and X server.
usage: accessibility_tree.py QOR_MAKER STORY
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# Named controls of the main window, as Tab visits them from the title.
TAB_ORDER = [
    "タイトル", "ウインドウの横", "ウインドウの縦", "ページ一覧", "メッセージ", "縦",
    "リンク1の文字", "リンク1の行き先", "リンク2の文字", "リンク2の行き先", "リンク3の文字", "リンク3の行き先",
    "リンク4の文字", "リンク4の行き先", "リンク5の文字", "リンク5の行き先",
    "タイマーの秒数", "タイマーの行き先", "プレビュー",
]


def wait_for(what, timeout=20.0):
    end = time.time() + timeout
    while time.time() < end:
        found = what()
        if found:
            return found
        time.sleep(0.1)
    return None


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "QOR Maker":
            return app
    return None


def descendants(accessible):
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def has(accessible, state):
    return accessible.getState().contains(state)


class FocusEvents:
    """The names of the controls that gain the focus, in order, as AT-SPI reports them."""

    def __init__(self):
        self.names = []
        pyatspi.Registry.registerEventListener(self._heard, "object:state-changed:focused")

    def _heard(self, event):
        if event.detail1 != 1 or event.source is None:
            return
        try:
            self._note(event.source)
        except GLib.Error:
            pass  # an item gone before its event was read

    def _note(self, source):
        # A row of the page list gains the focus for its list.
        if source.getRole() in (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL):
            source = source.parent
        if not self.names or self.names[-1] != source.name:
            self.names.append(source.name)

    def pump(self, seconds):
        context = GLib.MainContext.default()
        end = time.time() + seconds
        while time.time() < end:
            while context.iteration(False):
                pass
            time.sleep(0.01)


class NameEvents:
    """The names that objects of one role take, as AT-SPI reports the changes."""

    def __init__(self, role):
        self.role = role
        self.names = []
        pyatspi.Registry.registerEventListener(self._heard, "object:property-change:accessible-name")

    def _heard(self, event):
        try:
            if event.source is not None and event.source.getRole() == self.role:
                self.names.append(event.source.name)
        except GLib.Error:
            pass


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def top_window(app, name):
    """The application's showing window of that name, or None."""
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child is not None and child.name == name and has(child, pyatspi.STATE_SHOWING):
            return child
    return None


def check_panel_toggle(frame, events, failures):
    """F9 opens and closes the file panel; the toggle's name says what a press does."""
    def toggle_named(name):
        return next((c for c in descendants(frame) if c.getRole() == pyatspi.ROLE_PUSH_BUTTON and c.name == name),
                    None)
    for expected in ("ファイルパネルを閉じる", "ファイルパネルを開く"):
        key("F9")
        if not wait_for(lambda: events.pump(0.1) or toggle_named(expected), timeout=5):
            failures.append("after F9 no button named %r" % expected)


def check_tool_windows(app, frame, events, failures):
    """The history, check and find windows are found by name and close on Escape."""
    history_item = next((c for c in descendants(frame) if c.getRole() == pyatspi.ROLE_MENU_ITEM
                         and c.name == "操作の履歴"), None)
    openers = [
        ("ストーリーの検査", lambda: key("F7")),
        ("操作の履歴", lambda: history_item.queryAction().doAction(0)),
        ("検索と置換", lambda: key("ctrl+f")),
    ]
    for title, open_it in openers:
        if title == "操作の履歴" and history_item is None:
            failures.append("no menu item 操作の履歴")
            continue
        open_it()
        shown = wait_for(lambda: events.pump(0.1) or top_window(app, title), timeout=10)
        if shown is None:
            failures.append("no window named %r" % title)
            continue
        if title == "検索と置換":
            counts = NameEvents(pyatspi.ROLE_STATUS_BAR)
            key("a")
            wait_for(lambda: events.pump(0.1) or counts.names, timeout=5)
            if not any(name.endswith("件") for name in counts.names):
                failures.append("the find count was not heard: %s" % counts.names)
        key("Escape")
        if not wait_for(lambda: events.pump(0.1) or top_window(app, title) is None, timeout=10):
            failures.append("%r stays open after Escape" % title)
        # Back to the main window for the next key (there is no window manager to do it).
        subprocess.run(["xdotool", "search", "--name", "^QOR Maker - ", "windowfocus", "--sync"], check=False)
        events.pump(0.5)


def main(program, story):
    window = subprocess.Popen([program, story], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    failures = []
    try:
        app = wait_for(application)
        if app is None:
            print("FAIL: the window never appeared on the accessibility bus")
            return 1
        frame = wait_for(lambda: next((c for c in descendants(app) if c.getRole() == pyatspi.ROLE_FRAME
                                       and c.name.startswith("QOR Maker")), None))
        if frame is None:
            print("FAIL: no main window frame")
            return 1

        # Every control that takes the focus and is on screen has a name.
        controls = [c for c in descendants(frame)
                    if has(c, pyatspi.STATE_FOCUSABLE) and has(c, pyatspi.STATE_SHOWING)
                    and c.getRole() not in (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL)]
        for control in controls:
            if not control.name:
                failures.append("a %s without a name" % control.getRoleName())
        names = {c.name for c in controls}
        for name in TAB_ORDER:
            if name not in names:
                failures.append("no control named %r" % name)

        # Tab from the title visits the controls in the layout's order and
        # comes back round without stopping in the hidden file panel. The walk
        # starts with the title focused over AT-SPI: Alt+I is the keyboard
        # tests' (a key sent while a loaded machine stalls can leave the menu
        # bar in its keyboard mode).
        window_id = wait_for(lambda: subprocess.run(["xdotool", "search", "--name", "^QOR Maker - "],
                                                    capture_output=True, text=True).stdout.split())
        events = FocusEvents()
        subprocess.run(["xdotool", "windowfocus", "--sync", window_id[0]], check=False)
        wait_for(lambda: events.pump(0.05) or has(frame, pyatspi.STATE_ACTIVE), timeout=10)
        title = next((c for c in controls if c.name == "タイトル"), None)
        if title is not None:
            title.queryComponent().grabFocus()
        wait_for(lambda: events.pump(0.05) or "タイトル" in events.names, timeout=10)
        # Each Tab moves the focus to another control: the next key waits until
        # it is heard, however slowly a loaded machine passes it on.
        for _ in range(len(TAB_ORDER) + 2):
            heard = len(events.names)
            subprocess.run(["xdotool", "key", "Tab"], check=True)
            wait_for(lambda: events.pump(0.05) or len(events.names) > heard, timeout=10)
        seen = events.names
        start = seen.index("タイトル") if "タイトル" in seen else 0
        walked = [name for name in seen[start:] if name in TAB_ORDER or name.startswith("ファイルパネル")]
        if walked[:len(TAB_ORDER)] != TAB_ORDER:
            failures.append("Tab visits %s (heard %s)" % (walked, seen))

        check_panel_toggle(frame, events, failures)
        check_tool_windows(app, frame, events, failures)
    finally:
        window.terminate()
        window.wait(timeout=10)

    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("ok: %d named controls, Tab order as laid out, panel toggle and tool windows named" % len(controls))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
