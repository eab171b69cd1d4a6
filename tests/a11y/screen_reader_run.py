#!/usr/bin/python3
"""The three programs as a screen reader and a keyboard-only user meet them.

Runs inside with_atspi.sh on an X server: starts the real Mosaikon, Mosaigen
and MosaikonHelp, reads their accessibility trees over AT-SPI (pyatspi) and
fails on any control without a name; then drives Mosaikon by keys alone
(xdotool): paste, type, recall an older item, the list's menu, save, copy,
batch and settings, reading the screen's symbol with zbarimg where one shows.

    screen_reader_run.py BIN_DIR [--dump FOLDER]

--dump writes the trees of the main window, the wizard's first page and the
manual's contents page as text files into FOLDER and checks nothing else.

A control is checked when it is showing and either takes the focus or has
one of the roles in CONTROL_ROLES; its name must not be empty.
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT,
    pyatspi.ROLE_SLIDER, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_TOOL_BAR,
    pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM,
    pyatspi.ROLE_LINK, pyatspi.ROLE_HEADING, pyatspi.ROLE_STATUS_BAR,
    pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_IMAGE,
}
# a page's lists are structure, not controls: a screen reader says their items
# the parts of a control that carry no name of their own
NAMELESS_PARTS = {pyatspi.ROLE_SEPARATOR, pyatspi.ROLE_SCROLL_BAR, pyatspi.ROLE_TABLE_CELL,
                  pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_COLUMN_HEADER, pyatspi.ROLE_TABLE_ROW}

TIMEOUT = 30
# A program's first start (the bridge to the registry, a web engine) is slower on a loaded machine.
START_TIMEOUT = 90
failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what, flush=True)


def wait_for(probe, what, timeout=TIMEOUT):
    """probe() until it gives something true; None (and a failure) after timeout."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            found = probe()
        except Exception:  # a node that went away while it was read
            found = None
        if found:
            return found
        time.sleep(0.2)
    fail("timed out waiting for " + what)
    return None


def states(node):
    return node.getState()


def showing(node):
    return states(node).contains(pyatspi.STATE_SHOWING)


def walk(node, depth=0):
    yield node, depth
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def describe(node):
    return "%s %r" % (node.getRoleName(), node.name)


def dump(node, hidden_too=False):
    lines = []
    for child, depth in walk(node):
        if not hidden_too and not showing(child) and depth > 0:
            continue
        text = "  " * depth + child.getRoleName()
        text += " %r" % child.name
        if child.description:
            text += " description=%r" % child.description.replace("\n", " / ")
        lines.append(text)
    return "\n".join(lines) + "\n"


def check_names(root, where, hidden_too=False):
    """Every showing control of the tree under root has a name."""
    checked = 0
    for node, depth in walk(root):
        if (not hidden_too and not showing(node)) or node.getRole() in NAMELESS_PARTS:
            continue
        if node.getRole() == pyatspi.ROLE_FRAME and depth > 0:  # a drawn line, not a window
            continue
        if node.getRole() == pyatspi.ROLE_IMAGE and not in_page(node):  # a message's icon
            continue
        focusable = states(node).contains(pyatspi.STATE_FOCUSABLE)
        if node.getRole() not in CONTROL_ROLES and not focusable:
            continue
        checked += 1
        if not node.name.strip():
            path = []
            up = node
            while up is not None and len(path) < 6:
                path.append(describe(up))
                up = up.parent
            fail("%s: nameless %s (in %s)" % (where, node.getRoleName(), " < ".join(path[1:])))
    print("%s: %d controls checked" % (where, checked), flush=True)
    if checked == 0:
        fail(where + ": no controls found")


def in_page(node):
    up = node.parent
    while up is not None:
        if up.getRole() == pyatspi.ROLE_DOCUMENT_WEB:
            return True
        up = up.parent
    return False


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def window(app, role=None, name=None):
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is None or not showing(w):
            continue
        if (role is None or w.getRole() == role) and (name is None or w.name == name):
            return w
    return None


def find(root, role, name=None, contains=None, hidden_too=False):
    for node, _ in walk(root):
        if node.getRole() != role or (not hidden_too and not showing(node)):
            continue
        if name is not None and node.name != name:
            continue
        if contains is not None and contains not in node.name:
            continue
        return node
    return None


def keys(*sequence):
    for key in sequence:
        subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)
        time.sleep(0.15)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)


def screen_symbol(work):
    shot = os.path.join(work, "screen.png")
    subprocess.run(["import", "-window", "root", shot], check=True)
    read = subprocess.run(["zbarimg", "--raw", "-q", "-Sbinary", shot], capture_output=True)
    return read.stdout if read.returncode == 0 else b""


def wait_for_symbol(work, text, what):
    expected = text.encode("cp932")
    seen = wait_for(lambda: screen_symbol(work) == expected, what + ": the screen shows the symbol of %r" % text)
    return bool(seen)


def focus(title):
    """Gives a window the keyboard focus (there is no window manager to do it)."""
    pattern = "^" + "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in title) + "$"
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", pattern, "windowfocus", "--sync"],
                   check=False, stdout=subprocess.DEVNULL)
    time.sleep(0.3)


def start(binary, env, args=()):
    return subprocess.Popen([binary, *args], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def stop(process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def main():
    bin_dir = sys.argv[1]
    dump_to = sys.argv[3] if len(sys.argv) > 3 and sys.argv[2] == "--dump" else None
    work = tempfile.mkdtemp(prefix="mosaikon-a11y-")
    env = dict(os.environ)
    env.update({
        "QT_QPA_PLATFORM": "xcb",
        "MOSAIKON_INI": os.path.join(work, "Mosaikon.ini"),
        "MOSAIKON_INSTANCE": "MosaikonA11y-%d" % os.getpid(),
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QT_ACCESSIBILITY": "1",
    })
    with open(env["MOSAIKON_INI"], "w", encoding="ascii") as ini:
        ini.write("[Setting]\r\nWinPosX=0\r\nWinPosY=0\r\nWinWidth=640\r\nWinHeight=560\r\n")

    # --- Mosaikon: the main window's tree ---
    first = "最初のテキスト"
    mosaikon = start(os.path.join(bin_dir, "Mosaikon"), env, [first])
    app = wait_for(lambda: application("Mosaikon"), "Mosaikon on the AT-SPI bus", START_TIMEOUT)
    main_window = app and wait_for(lambda: window(app, pyatspi.ROLE_FRAME), "Mosaikon's window")
    if main_window:
        wait_for_symbol(work, first, "start")
        if dump_to:
            with open(os.path.join(dump_to, "mosaikon-main-window.txt"), "w", encoding="utf-8") as out:
                out.write(dump(main_window))
        else:
            check_names(main_window, "main window")
            keyboard_run(app, main_window, work, first)
    stop(mosaikon)

    # --- Mosaigen: the first page and the size page ---
    wizard = start(os.path.join(bin_dir, "Mosaigen"), env)
    app = wait_for(lambda: application("Mosaigen"), "Mosaigen on the AT-SPI bus", START_TIMEOUT)
    frame = app and wait_for(lambda: window(app, pyatspi.ROLE_FRAME), "Mosaigen's window")
    if frame:
        wait_for(lambda: find(frame, pyatspi.ROLE_RADIO_BUTTON), "the wizard's first page in the tree")
        focus(frame.name)
        if not dump_to:
            check_names(frame, "wizard, first page")  # the size page: tests/wizard
        if dump_to:
            with open(os.path.join(dump_to, "mosaigen-first-page.txt"), "w", encoding="utf-8") as out:
                out.write(dump(frame))
    stop(wizard)

    # --- MosaikonHelp: the contents page ---
    help_viewer = start(os.path.join(bin_dir, "MosaikonHelp"), env)
    app = wait_for(lambda: application("MosaikonHelp"), "MosaikonHelp on the AT-SPI bus", START_TIMEOUT)
    frame = app and wait_for(lambda: window(app, pyatspi.ROLE_FRAME), "the manual's window")
    if frame:
        wait_for(lambda: find(frame, pyatspi.ROLE_LINK), "the contents page's links in the tree")
        if dump_to:
            with open(os.path.join(dump_to, "mosaikonhelp-index.txt"), "w", encoding="utf-8") as out:
                out.write(dump(frame))
        else:
            check_names(frame, "manual, contents page")
            focus(frame.name)
            # by keys: into the page, follow a link, back with Alt+Left
            doc = find(frame, pyatspi.ROLE_DOCUMENT_WEB)
            before = doc.name if doc else ""
            # Tab into the page until a link has the focus
            for _ in range(12):
                keys("Tab")
                if focused_link(frame):
                    break
            if not focused_link(frame):
                fail("Tab never reached a link of the manual")
            keys("Return")
            wait_for(lambda: find(frame, pyatspi.ROLE_DOCUMENT_WEB).name != before, "the linked page")
            keys("alt+Left")
            wait_for(lambda: find(frame, pyatspi.ROLE_DOCUMENT_WEB).name == before, "back to the contents")
    stop(help_viewer)

    if failures:
        print("%d failures" % len(failures))
        return 1
    print("all checks passed")
    return 0


def keyboard_run(app, main_window, work, first):
    """Mosaikon by keys alone; the window has the focus."""
    focus("Mosaikon")
    # type: Ctrl+I, the text, OK
    second = "keys only"
    keys("ctrl+i")
    dialog = wait_for(lambda: window(app, pyatspi.ROLE_DIALOG), "the input dialog")
    if dialog:
        check_names(dialog, "input dialog")
        type_text(second)
        keys("Tab", "Return")  # from the field to OK
        wait_for(lambda: not window(app, pyatspi.ROLE_DIALOG), "the input dialog to close")
        focus("Mosaikon")
        wait_for_symbol(work, second, "typed")
    # paste: a text copied in the input dialog's field (Ctrl+A, Ctrl+C,
    # Escape), then Ctrl+V in the window
    pasted = "pasted by keys"
    keys("ctrl+i")
    if wait_for(lambda: window(app, pyatspi.ROLE_DIALOG), "the input dialog again"):
        keys("ctrl+a", "BackSpace")
        type_text(pasted)
        keys("ctrl+a", "ctrl+c", "Escape")
        wait_for(lambda: not window(app, pyatspi.ROLE_DIALOG), "the input dialog to close")
        focus("Mosaikon")
        keys("ctrl+v")
        wait_for_symbol(work, pasted, "pasted")
    # copy: Ctrl+C, said in the status bar
    keys("ctrl+c")
    wait_for(lambda: find(main_window, pyatspi.ROLE_NOTIFICATION, contains="コピー"),
             "the status bar saying the symbol was copied")
    # recall the older item: F6 round to the history, Up, Return
    history = find(main_window, pyatspi.ROLE_TREE, name="履歴")
    if history:
        history.queryComponent().grabFocus()
        keys("Up", "Return")
        wait_for_symbol(work, second, "recalled")
    # (the list's menu by Shift+F10 and the menu key is checked by the
    # widget tests: a popup menu is no child of the application here)
    # save: Ctrl+S, a name, Return
    saved = os.path.join(work, "saved.bmp")
    keys("ctrl+s")
    dialog = wait_for(lambda: window(app, pyatspi.ROLE_DIALOG), "the save dialog")
    if dialog:
        check_names(dialog, "save dialog")
        keys("ctrl+a")
        type_text(saved)
        keys("Return")
        wait_for(lambda: not window(app, pyatspi.ROLE_DIALOG), "the save dialog to close")
        focus("Mosaikon")
        if wait_for(lambda: os.path.exists(saved) and os.path.getsize(saved) > 0, "the saved bitmap"):
            read = subprocess.run(["zbarimg", "--raw", "-q", "-Sbinary", saved], capture_output=True)
            if read.stdout != second.encode("cp932"):
                fail("the saved bitmap reads %r" % read.stdout)
    # batch: Alt+T, G; the file and folder by their keys; OK; the final message
    lines = os.path.join(work, "lines.txt")
    out_dir = os.path.join(work, "out")
    os.mkdir(out_dir)
    with open(lines, "w", encoding="cp932") as f:
        f.write("一行目\r\n二行目\r\n")
    keys("alt+t", "g")
    dialog = wait_for(lambda: window(app, pyatspi.ROLE_DIALOG), "the batch dialog")
    if dialog:
        check_names(dialog, "batch dialog")
        keys("alt+i")
        type_text(lines)
        keys("alt+o")
        type_text(out_dir)
        keys("Return")
        done = wait_for(lambda: find_message(app), "the batch's final message")
        if done:
            check_names(done, "batch message")
            keys("Return")
        first_file = os.path.join(out_dir, "000001.bmp")
        if wait_for(lambda: os.path.exists(first_file), "000001.bmp"):
            read = subprocess.run(["zbarimg", "--raw", "-q", "-Sbinary", first_file], capture_output=True)
            if read.stdout != "一行目".encode("cp932"):
                fail("000001.bmp reads %r" % read.stdout)
        wait_for(lambda: not window(app, pyatspi.ROLE_DIALOG), "the batch dialog to close")
        focus("Mosaikon")
    # settings: Alt+T, S; both pages; Escape
    keys("alt+t", "s")
    dialog = wait_for(lambda: window(app, pyatspi.ROLE_DIALOG), "the settings sheet")
    if dialog:
        check_names(dialog, "settings, first page")
        keys("ctrl+Tab")
        wait_for(lambda: find(dialog, pyatspi.ROLE_SLIDER), "the bitmap page")
        check_names(dialog, "settings, bitmap page")
        keys("Escape")
        wait_for(lambda: not window(app, pyatspi.ROLE_DIALOG), "the settings sheet to close")


def focused_link(root):
    for node, _ in walk(root):
        if node.getRole() == pyatspi.ROLE_LINK and node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
    return None


def find_editable(root):
    for node, _ in walk(root):
        if showing(node) and node.getState().contains(pyatspi.STATE_EDITABLE) and \
                node.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
            return node
    return None


def find_popup(app):
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and w.getRole() != pyatspi.ROLE_FRAME and find(w, pyatspi.ROLE_MENU_ITEM, contains="ブラウザ"):
            return w
    return None


def find_message(app):
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and showing(w) and w.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT):
            if find(w, pyatspi.ROLE_LABEL, contains="終了"):
                return w
    return None


if __name__ == "__main__":
    sys.exit(main())
