#!/usr/bin/env python3
"""End-to-end tests of Mosaikon.exe under Wine and Xvfb, driven from outside
as a user would: the program is started from the unpacked release zip, keys
and clicks go through xdotool, and what the window shows is read from
screenshots by zxing-cpp and zbar (mosaikon-read-symbol).

  mosaikon_gui_tests.py template PREFIX        makes the template prefix (from
                                               $WINEPREFIX when that is one)
  mosaikon_gui_tests.py CASE --template PREFIX --zip ZIP --reader READER \
      --linux-cli CLI --probe GUI_PROBE_EXE
  mosaikon_gui_tests.py shots --out FOLDER ...    the screenshots instead

One case per run (CTest runs each as a test of its own); every run has its
own copy of the prefix and its own X server.
"""

import argparse
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import winegui  # noqa: E402
from winegui import Failure  # noqa: E402

MAIN_TITLE = "^Mosaikon$"
SETTINGS_KEYS = ["WinPosX", "WinPosY", "WinWidth", "WinHeight", "TreeViewWidth", "ListViewHeight"]
DEFAULT_PLACEMENT = [150, 150, 510, 450, 100, 100]
# The splitter bar right of the tree, from the tree's right edge; the top
# of the panes below the menu bar and the toolbar (window coordinates).
TREE_BAR = 2
PANES_TOP = 57
# A window the user has made large enough for the symbol to be shown whole
# at a readable size (the default one is too small for most texts).
ROOMY_PLACEMENT = [20, 20, 820, 740, 100, 100]


class Run:
    """A session with Mosaikon.exe unpacked into the prefix's C:\\Mosaikon."""

    def __init__(self, options):
        self.options = options
        self.session = winegui.Session(options.template)
        try:
            self.install()
        except BaseException:
            self.session.close()
            raise

    def install(self):
        options = self.options
        folder = self.session.unpack(options.zip)
        found = [os.path.join(top, "Mosaikon.exe") for top, _, files in os.walk(folder) if "Mosaikon.exe" in files]
        if len(found) != 1:
            raise Failure(f"the release holds {len(found)} Mosaikon.exe")
        self.program_dir = os.path.dirname(found[0])
        self.program = self.windows_path(os.path.join(self.program_dir, "Mosaikon.exe"))
        shutil.copy(options.probe, self.session.drive_c("gui-probe.exe"))

    def windows_path(self, path):
        """C:\\... for a file inside drive_c."""
        relative = os.path.relpath(path, self.session.drive_c())
        return "C:\\" + relative.replace("/", "\\")

    def settings_file(self):
        return self.session.appdata("Mosaikon", "Mosaikon.ini")

    def write_settings(self, values):
        path = self.settings_file()
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(ini_bytes(values))

    def start(self, *args, roomy=True):
        """Starts Mosaikon.exe with args; roomy: in a large window, unless a
        settings file is already there."""
        if roomy and not os.path.exists(self.settings_file()):
            self.write_settings(list(zip(SETTINGS_KEYS, ROOMY_PLACEMENT)))
        process = self.session.start(self.program, *args)
        window = self.session.wait_window(MAIN_TITLE)
        return process, window

    def expect_symbol(self, expected, what):
        try:
            return winegui.wait_symbol(self.session, self.options.reader, expected)
        except Failure as failure:
            raise Failure(f"{what}: {failure}") from None

    def close(self):
        self.session.close()


def ini_bytes(values):
    lines = ["[Setting]"] + [f"{key}={value}" for key, value in values]
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("ok:", message)


# --- the cases ---------------------------------------------------------------

def case_start_shows_symbol(run):
    """A text on the command line: the window titled Mosaikon shows its symbol."""
    text = "Mosaikon under Wine 12345"
    _, window = run.start(text)
    check(run.session.title(window) == "Mosaikon", "the main window's title is Mosaikon")
    run.expect_symbol(text.encode("cp932"), "the started text")
    print("ok: both readers read the started text from the screen")


def case_second_start_hands_over(run):
    """A second start hands its Japanese text to the running window and ends."""
    first, window = run.start("first text")
    run.expect_symbol(b"first text", "the first text")
    text = "二度目の起動で渡す日本語のテキスト"
    second = run.session.start(run.program, text)
    status = run.session.wait_exit(second)
    check(status == 0, f"the second start ends (status {status})")
    check(first.poll() is None, "the first instance still runs")
    check(run.session.windows(MAIN_TITLE) == [window], "no second main window appeared")
    run.expect_symbol(text.encode("cp932"), "the handed-over text")
    print("ok: the running window shows the handed-over text's symbol")
    # a start without a text changes nothing
    status = run.session.wait_exit(run.session.start(run.program))
    check(status == 0 and run.session.windows(MAIN_TITLE) == [window], "a start without a text ends at once")
    run.session.settle(window)
    run.expect_symbol(text.encode("cp932"), "the text after a start without one")
    print("ok: the running window still shows the handed-over text")


def case_paste(run):
    """Ctrl+V takes the clipboard's text, line breaks included."""
    _, window = run.start()
    text = "貼り付けたテキスト\r\n二行目 line 2"
    source = run.session.drive_c("clip.txt")
    with open(source, "wb") as out:
        out.write(text.encode("utf-8"))
    nothing = winegui.read_symbol(run.options.reader, run.session.screenshot())
    check(nothing == {"zxing-cpp": None, "zbar": None}, f"no symbol before the paste ({nothing})")
    status, output = run.session.run("C:\\gui-probe.exe", "clipboard", "C:\\clip.txt")
    check(status == 0, f"the clipboard holds the text ({output.strip()})")
    run.session.keys(window, "ctrl+v")
    run.expect_symbol(text.encode("cp932"), "the pasted text")
    print("ok: the pasted text's symbol, line break included, is on the screen")


def save_through_dialog(run, window, keys, name):
    """Opens the save dialog with keys, types the name and confirms it."""
    before = set(run.session.windows("."))
    run.session.keys(window, *keys)
    dialog = None
    until = time.monotonic() + winegui.WAIT
    while dialog is None and time.monotonic() < until:
        new = [w for w in run.session.windows(".") if w not in before and run.session.title(w)]
        dialog = new[-1] if new else None
        time.sleep(winegui.STEP)
    if dialog is None:
        raise Failure("no save dialog appeared")
    print(f"ok: the save dialog \"{run.session.title(dialog)}\" appeared")
    run.session.type(dialog, name)
    run.session.keys(dialog, "Return")
    run.session.wait_gone(dialog)


def wait_file(path, timeout=winegui.WAIT):
    until = time.monotonic() + timeout
    while time.monotonic() < until:
        if os.path.exists(path):
            # the program writes it under another name and renames it
            time.sleep(0.5)
            return
        time.sleep(winegui.STEP)
    raise Failure(f"{path} was not written")


def linux_bmp(run, text, size):
    with tempfile.TemporaryDirectory() as scratch:
        target = os.path.join(scratch, "linux.bmp")
        env = dict(os.environ, MOSAIKON_INI=os.path.join(scratch, "none.ini"))
        subprocess.run([run.options.linux_cli, "encode", "-s", str(size), "-o", target, text], env=env, check=True)
        with open(target, "rb") as data:
            return data.read()


def case_save_bmp_matches_linux(run):
    """The saved BMP is byte for byte the Linux program's for the text and size."""
    run.write_settings(list(zip(SETTINGS_KEYS, ROOMY_PLACEMENT)) + [("BmpSize", 123)])
    text = "保存するシンボル Save 2026"
    _, window = run.start(text)
    run.expect_symbol(text.encode("cp932"), "the started text")
    os.makedirs(run.session.drive_c("out"))
    # through the menu: File, Save as (its access keys), and the name without extension
    save_through_dialog(run, window, ["alt+f", "a"], "C:\\out\\menu")
    wait_file(run.session.drive_c("out", "menu.bmp"))
    with open(run.session.drive_c("out", "menu.bmp"), "rb") as data:
        saved = data.read()
    check(saved == linux_bmp(run, text, 123), "the BMP saved through the menu (BmpSize 123) is the Linux CLI's")
    # and through Ctrl+S with the default size
    run.write_settings(list(zip(SETTINGS_KEYS, ROOMY_PLACEMENT)))
    save_through_dialog(run, window, ["ctrl+s"], "C:\\out\\keys.bmp")
    wait_file(run.session.drive_c("out", "keys.bmp"))
    with open(run.session.drive_c("out", "keys.bmp"), "rb") as data:
        saved = data.read()
    check(saved == linux_bmp(run, text, 150), "the BMP saved through Ctrl+S (default 150) is the Linux CLI's")


def close_through_menu(run, process, window):
    run.session.keys(window, "alt+f", "x")
    status = run.session.wait_exit(process)
    check(status == 0, f"the program ends through File, Exit (status {status})")


def case_close_writes_settings(run):
    """Closing writes the placement and pane sizes; a later start uses them."""
    path = run.settings_file()
    check(not os.path.exists(path), "no settings file before the first start")
    process, window = run.start("settings", roomy=False)
    close_through_menu(run, process, window)
    with open(path, "rb") as data:
        written = data.read()
    expected = ini_bytes(zip(SETTINGS_KEYS, DEFAULT_PLACEMENT))
    check(written == expected, f"the defaults are written on close ({written!r})")
    # a placement of the user's comes back as it was
    placement = [40, 30, 700, 560, 180, 140]
    run.write_settings(list(zip(SETTINGS_KEYS, placement)) + [("BmpSize", 99)])
    process, window = run.start("settings again")
    x, y, width, height = run.session.geometry(window)
    check(x >= 40 and y >= 30 and x + width <= 700 and y + height <= 560 and width > 600,
          f"the window takes the stored rectangle ({x}, {y}, {width}, {height})")
    close_through_menu(run, process, window)
    with open(path, "rb") as data:
        written = data.read()
    expected = ini_bytes(list(zip(SETTINGS_KEYS, placement)) + [("BmpSize", 99)])
    check(written == expected, f"the stored placement and sizes are written back unchanged ({written!r})")
    # the bars dragged: the sizes written are the panes' at the end
    process, window = run.start("settings dragged")
    run.session.settle(window)
    tree, rows = placement[4], placement[5]
    run.session.drag(window, (tree + TREE_BAR, 300), (tree + TREE_BAR + 50, 300))
    run.session.drag(window, (400, PANES_TOP + rows), (400, PANES_TOP + rows + 30))
    close_through_menu(run, process, window)
    with open(path, "rb") as data:
        written = data.read()
    expected = ini_bytes(list(zip(SETTINGS_KEYS, placement[:4] + [tree + 50, rows + 30])) + [("BmpSize", 99)])
    check(written == expected, f"the sizes of the dragged panes are written ({written!r})")


def open_dialog(run, window, keys, title):
    """Opens a dialog of the main window through its menu keys."""
    run.session.keys(window, *keys)
    dialog = run.session.wait_window(title)
    run.session.settle(dialog)
    return dialog


def take_shots(run, folder):
    """The main window, the settings sheet and the batch dialog, as PNG files."""
    os.makedirs(folder, exist_ok=True)
    text = "https://www.example.co.jp/ こんにちは、Mosaikon"
    _, window = run.start(text)
    run.expect_symbol(text.encode("cp932"), "the started text")
    taken = []

    def shot(name, of):
        path = os.path.join(folder, name)
        run.session.screenshot(path, window=of)
        taken.append(path)

    shot("windows-main.png", window)
    sheet = open_dialog(run, window, ["alt+t", "s"], "^設定$")
    shot("windows-settings-menu.png", sheet)
    run.session.click_until_changed(sheet, *BITMAP_TAB)
    shot("windows-settings-bitmap.png", sheet)
    run.session.keys(sheet, "Escape")
    run.session.wait_gone(sheet)
    batch = open_dialog(run, window, ["alt+t", "g"], "^QRｺｰﾄﾞ一括生成")
    run.session.type(batch, "C:\\Users\\Public\\Documents\\lines.txt")
    run.session.keys(batch, "Tab", "Tab")
    run.session.type(batch, "C:\\Users\\Public\\Pictures")
    run.session.settle(batch)
    shot("windows-batch.png", batch)
    run.session.keys(batch, "Escape")
    run.session.wait_gone(batch)
    shot("windows-screen.png", "root")
    for path in taken:
        print("written:", path)


# Eight lines of CP932: kanji, kana (half-width too), an address, a contact
# card, characters only CP932 has; an empty line and one too long for
# version 10 give no file and go to the log.
BATCH_LINES = [
    "一行目 QRコード",
    "https://www.example.co.jp/商品/001",
    "",
    "ﾊﾝｶｸｶﾀｶﾅ と 全角カナ",
    "9" * 653,
    "MECARD:N:山田,太郎;TEL:0312345678;;",
    "記号 〜 ①②③ ㈱",
    "最後の行",
]


def wait_new_window(run, before, what):
    until = time.monotonic() + winegui.WAIT
    while time.monotonic() < until:
        new = [w for w in run.session.windows(".") if w not in before and run.session.title(w)]
        if new:
            return new[-1]
        time.sleep(winegui.STEP)
    raise Failure(f"no {what} appeared")


def folder_files(folder):
    files = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as data:
            files[name] = data.read()
    return files


def case_batch_writes_every_line(run):
    """The batch dialog turns an 8-line CP932 file into the Linux CLI's files and log."""
    folder = run.session.drive_c("batch")
    os.makedirs(os.path.join(folder, "out"))
    lines = os.path.join(folder, "lines.txt")
    with open(lines, "wb") as out:
        out.write(("\r\n".join(BATCH_LINES) + "\r\n").encode("cp932"))
    run.write_settings(list(zip(SETTINGS_KEYS, ROOMY_PLACEMENT)) + [("BmpSize", 111)])
    _, window = run.start("before the batch run")
    run.expect_symbol(b"before the batch run", "the started text")
    dialog = open_dialog(run, window, ["alt+t", "g"], "^QRｺｰﾄﾞ一括生成$")
    print("ok: the batch dialog opened through Tools")
    # the text file's box has the focus; the folder's is two tabs on
    run.session.type(dialog, "C:\\batch\\lines.txt")
    run.session.keys(dialog, "Tab", "Tab")
    run.session.type(dialog, "C:\\batch\\out")
    before = set(run.session.windows("."))
    run.session.keys(dialog, "Return")
    said = wait_said(run, "ログファイルを表示しますか")
    check("C:\\batch\\out\\mosaikon.log" in said, f"the run ends with the question naming the log ({said!r})")
    question = wait_new_window(run, before, "question about the log")
    # Yes (the default button): the log is shown
    before = set(run.session.windows("."))
    run.session.keys(question, "Return")
    viewer = run.session.wait_window("^ログファイル$", exclude=before)
    print("ok: the log is shown")
    run.session.keys(viewer, "Escape")
    run.session.wait_gone(viewer)
    run.session.wait_gone(dialog)
    with tempfile.TemporaryDirectory() as scratch:
        env = dict(os.environ, MOSAIKON_INI=os.path.join(scratch, "none.ini"))
        expected = os.path.join(scratch, "out")
        os.makedirs(expected)
        subprocess.run([run.options.linux_cli, "batch", "-s", "111", lines, expected], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        want = folder_files(expected)
    got = folder_files(os.path.join(folder, "out"))
    check(sorted(got) == sorted(want), f"the files written are the Linux CLI's: {sorted(got)}")
    check(len(want) == 7 and want["mosaikon.log"].endswith(b"000003\r\n000005\r\n"),
          "the CLI wrote six symbols and logged lines 3 and 5")
    for name in sorted(want):
        check(got[name] == want[name], f"{name} is byte for byte the Linux CLI's")
    # the main window is left without a symbol
    nothing = winegui.read_symbol(run.options.reader, run.session.screenshot())
    check(nothing == {"zxing-cpp": None, "zbar": None}, f"the main window shows no symbol after the run ({nothing})")


MENU_EXT = "SoftWare\\Microsoft\\Internet Explorer\\MenuExt\\"
BROWSER_ENTRIES = ["MosaikonでURLを表示(&U)", "Mosaikonで選択範囲を表示(&Q)", "Mosaikonで画像のURLを表示(&M)"]
HOST_KEYS = {
    "chrome": "Software\\Google\\Chrome\\NativeMessagingHosts\\mosaikon.browser_host",
    "edge": "Software\\Microsoft\\Edge\\NativeMessagingHosts\\mosaikon.browser_host",
    "firefox": "Software\\Mozilla\\NativeMessagingHosts\\mosaikon.browser_host",
}
# Where the sheet's bitmap tab is, in its window (the second tab, right of the first).
BITMAP_TAB = (110, 20)


def registry_values(run, pairs):
    """(type, data) of each (key, value) of HKCU read with RegQueryValueExW, or None."""
    status, output = run.session.run("C:\\gui-probe.exe", "regquery", *[part for pair in pairs for part in pair])
    lines = output.splitlines()
    if status != 0 or len(lines) != len(pairs):
        raise Failure(f"the registry could not be read ({status}: {output!r})")
    values = []
    for line in lines:
        kind, _, data = line.partition(" ")
        values.append(None if line in ("no key", "no value") else (kind, data))
    return values


def browser_registry(run):
    pairs = []
    for entry in BROWSER_ENTRIES:
        pairs += [(MENU_EXT + entry, ""), (MENU_EXT + entry, "contexts")]
    pairs += [(key, "") for key in HOST_KEYS.values()]
    values = registry_values(run, pairs)
    state = {entry: (values[2 * i], values[2 * i + 1]) for i, entry in enumerate(BROWSER_ENTRIES)}
    state.update(zip(HOST_KEYS, values[2 * len(BROWSER_ENTRIES):]))
    return state


def run_sheet(run, window, keys_on_menu_page, keys_on_bitmap_page, close_key):
    sheet = open_dialog(run, window, ["alt+t", "s"], "^設定$")
    run.session.keys(sheet, *keys_on_menu_page)
    run.session.click_until_changed(sheet, *BITMAP_TAB)
    run.session.keys(sheet, "Tab", *keys_on_bitmap_page)  # the slider
    run.session.keys(sheet, close_key)
    run.session.wait_gone(sheet)


def wait_content(path, expected, what, timeout=winegui.WAIT):
    """Waits for the file to hold expected: the sheet's OK writes after the
    sheet has gone, one value after the other."""
    until = time.monotonic() + timeout
    content = None
    while time.monotonic() < until:
        with open(path, "rb") as data:
            content = data.read()
        if content == expected:
            print("ok:", what)
            return
        time.sleep(winegui.STEP)
    raise Failure(f"{what}: the file holds {content!r}")


def case_settings_sheet_ok_and_cancel(run):
    """OK writes the size and the browser entries (settings file, registry,
    manifests); Cancel leaves every byte as it was."""
    _, window = run.start("settings sheet")
    with open(run.settings_file(), "rb") as data:
        before = data.read()
    # OK: the link entry on, the size three steps up from the default 150
    run_sheet(run, window, ["alt+u"], ["Right", "Right", "Right"], "Return")
    wait_content(run.settings_file(), before + b"BrowserMenuLink=1\r\nBmpSize=153\r\n",
                 "OK writes the link entry's switch, then BmpSize=153, to the settings file")
    folder = os.path.dirname(run.settings_file())
    folder_windows = run.windows_path(folder)
    state = browser_registry(run)
    link = BROWSER_ENTRIES[0]
    check(state[link] == (("REG_SZ", "file://" + folder_windows + "\\mosaikon1.htm"), ("REG_DWORD", "32")),
          f"the link entry's key names its page and the link context ({state[link]})")
    check(os.path.isfile(os.path.join(folder, "mosaikon1.htm")), "its page is written beside the settings file")
    for entry in BROWSER_ENTRIES[1:]:
        check(state[entry] == (None, None), f"no key for {entry}")
    host = os.path.join(run.program_dir, "mosaikon-browser-host.exe")
    for browser in HOST_KEYS:
        manifest = os.path.join(folder, f"mosaikon.browser_host.{browser}.json")
        check(state[browser] == ("REG_SZ", run.windows_path(manifest)),
              f"{browser}: the host's key names its manifest ({state[browser]})")
        with open(manifest, encoding="utf-8") as data:
            content = json.load(data)
        check(content["name"] == "mosaikon.browser_host" and content["type"] == "stdio" and
              content["path"].lower() == run.windows_path(host).lower(),
              f"{browser}: the manifest names the host beside Mosaikon.exe ({content['path']})")
    files = folder_files(folder)
    # Cancel after changing everything: the selection entry on, the link off, the size down
    run_sheet(run, window, ["alt+q", "alt+u"], ["Left"] * 5, "Escape")
    # the sheet once more, closed at once: the command of the Cancel has ended
    sheet = open_dialog(run, window, ["alt+t", "s"], "^設定$")
    run.session.keys(sheet, "Escape")
    run.session.wait_gone(sheet)
    check(folder_files(folder) == files, "Cancel leaves the settings file, the page and the manifests as they were")
    check(browser_registry(run) == state, "Cancel leaves the registry as it was")
    # the same changes with OK do change them
    run_sheet(run, window, ["alt+q", "alt+u"], ["Left"] * 5, "Return")
    wait_content(run.settings_file(), before + b"BrowserMenuLink=0\r\nBmpSize=148\r\nBrowserMenuSelection=1\r\n",
                 "the same changes with OK are written")
    state = browser_registry(run)
    check(state[BROWSER_ENTRIES[0]] == (None, None) and
          state[BROWSER_ENTRIES[1]][1] == ("REG_DWORD", "16"),
          f"the link entry's key is removed, the selection entry's made ({state})")


# Where the list's one row is in the main window of ROOMY_PLACEMENT: below
# the menu, the toolbar and the list's column header, right of the tree.
LIST_ROW = (300, 89)


class PictureServer:
    """A local web server of the test's own: /images/picture.png answers 200
    with random bytes, every other address 404."""

    def __init__(self):
        self.body = b"\x89PNG\r\n\x1a\n" + os.urandom(70000)
        body = self.body

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                if self.path == "/images/picture.png":
                    self.send_response(200)
                    self.send_header("Content-Type", "image/png")
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                else:
                    self.send_error(404)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.address = f"http://127.0.0.1:{self.server.server_address[1]}"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def shown_windows(run):
    """The session's visible top-level windows as the Windows side sees them:
    [(class, title, [(control class, text), ...])]."""
    status, output = run.session.run("C:\\gui-probe.exe", "windows")
    if status != 0:
        raise Failure(f"the windows could not be listed ({output!r})")
    shown = []
    for line in output.splitlines():
        if line.startswith("window "):
            kind, _, title = line[len("window "):].partition("\t")
            shown.append((kind, title, []))
        elif line.startswith("  ") and shown:
            kind, _, text = line[2:].partition("\t")
            shown[-1][2].append((kind, text.replace("\\n", "\n")))
    return shown


def wait_said(run, words, timeout=winegui.WAIT):
    """Waits for a window whose controls say words; returns all they say."""
    until = time.monotonic() + timeout
    while time.monotonic() < until:
        for _, _, controls in shown_windows(run):
            said = "\n".join(text for _, text in controls)
            if words in said:
                return said
        time.sleep(winegui.STEP)
    raise Failure(f"no window says {words!r}")


def download_through_list_menu(run, window):
    """Right-click on the list's row, then the menu's download item (&Q)."""
    before = set(run.session.windows("."))
    run.session.focus(window)
    run.session.click(window, *LIST_ROW, button=3)
    run.session.settle(window)
    run.session.x("xdotool", "key", "q")
    return before


def case_download_from_local_server(run):
    """The list menu's download saves the server's bytes under the chosen
    name; an address the server answers 404 for gives a message, no file."""
    server = PictureServer()
    try:
        address = server.address + "/images/picture.png"
        _, window = run.start(address)
        run.expect_symbol(address.encode("cp932"), "the address")
        os.makedirs(run.session.drive_c("dl"))
        before = download_through_list_menu(run, window)
        dialog = run.session.wait_lasting_window("^名前を付けて保存$", exclude=before)
        print("ok: the save dialog appears")
        run.session.type(dialog, "C:\\dl\\got")
        run.session.keys(dialog, "Return")
        run.session.wait_gone(dialog)
        wait_file(run.session.drive_c("dl", "got.png"))
        with open(run.session.drive_c("dl", "got.png"), "rb") as data:
            check(data.read() == server.body, "the saved file holds the server's bytes, with the extension png")
        # an address without a picture: the second start hands it over
        missing = server.address + "/images/missing.png"
        run.session.wait_exit(run.session.start(run.program, missing))
        run.expect_symbol(missing.encode("cp932"), "the handed-over address")
        before = download_through_list_menu(run, window)
        said = wait_said(run, "404 Not Found")
        check("ダウンロードできませんでした" in said, f"the message says the download failed and why ({said})")
        check(missing in said, f"the message names the address ({said})")
        check(not run.session.windows("^名前を付けて保存$"), "no save dialog")
        # the message alone is left of the windows the download showed
        until = time.monotonic() + winegui.WAIT
        while len(message := [w for w in run.session.windows("^Mosaikon$") if w not in before]) != 1:
            if time.monotonic() > until:
                raise Failure(f"the download left {len(message)} windows")
            time.sleep(winegui.STEP)
        run.session.keys(message[0], "Return")
        run.session.wait_gone(message[0])
        check(os.listdir(run.session.drive_c("dl")) == ["got.png"], "nothing else is saved")
    finally:
        server.close()


CASES = {name[len("case_"):]: function for name, function in globals().items() if name.startswith("case_")}


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "template":
        # the prefix of the other Windows tests, when there is one, saves a first start
        winegui.make_template(sys.argv[2], os.environ.get("WINEPREFIX"))
        print("template prefix made:", sys.argv[2])
        return 0
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES) + ["shots"])
    parser.add_argument("--out", help="shots: the folder of the screenshots")
    parser.add_argument("--template", required=True)
    parser.add_argument("--zip", required=True)
    parser.add_argument("--reader", required=True)
    parser.add_argument("--linux-cli", required=True)
    parser.add_argument("--probe", required=True)
    options = parser.parse_args()
    for name in ("template", "zip", "reader", "linux_cli", "probe"):
        setattr(options, name, os.path.abspath(getattr(options, name)))
    run = None
    try:
        run = Run(options)
        if options.case == "shots":
            take_shots(run, options.out)
        else:
            CASES[options.case](run)
    except (Failure, subprocess.SubprocessError, OSError) as failure:
        print("FAILED:", failure)
        return 1
    finally:
        if run:
            run.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
