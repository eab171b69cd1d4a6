"""Drives Windows programs under Wine on an X server of their own (Xvfb), as a
user would: start them, find their windows, send keys and clicks, take
screenshots and read the symbols on them with both independent readers.

Every session has a Wine prefix of its own, copied from a template that has
the UI faces mapped to a Japanese font (make_template), and its own display,
so the tests share nothing and may run in any order.
"""

import os
import shutil
import subprocess
import tempfile
import time

# Wine's UI faces, which have no Japanese glyphs in a fresh prefix.
UI_FACES = ["MS Shell Dlg", "MS Shell Dlg 2", "Tahoma", "MS UI Gothic", "Segoe UI"]
CJK_FONT = "Noto Sans CJK JP"
FONT_SUBSTITUTES = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes"

# Polling limits: the waits end as soon as the state is there; the limits only
# bound a run whose program never gets there (Wine on a busy machine is slow).
WAIT = 60.0
STEP = 0.2


class Failure(Exception):
    pass


def wine_binary():
    for name in ("wine64", "wine"):
        path = shutil.which(name)
        if path:
            return path
    return "/usr/lib/wine/wine64"


def wine_environment(prefix, display=None):
    env = dict(os.environ)
    for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
        env.pop(name, None)
    env.update({
        "WINEPREFIX": prefix,
        "WINEDEBUG": "-all",
        # Japanese ANSI code page (932), as cmake/wine-run gives the other tests
        "LANG": "ja_JP.UTF-8",
        "LC_ALL": "ja_JP.UTF-8",
        # no Mono or Gecko installer, no desktop menu entries for the host
        "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
        "no_proxy": "localhost,127.0.0.1",
    })
    env.pop("MOSAIKON_INI", None)
    if display:
        env["DISPLAY"] = display
    else:
        env.pop("DISPLAY", None)
    return env


# The system folder: 630 of a prefix's 700 MB, never written by the tests.
SYSTEM_FOLDER = os.path.join("drive_c", "windows", "system32")


def link_copy(source, target):
    """A copy of a prefix whose system folder shares the source's files by hard
    links; everything else, which Wine or the programs may rewrite in place
    (registry, profile, win.ini), is a real copy."""
    system = os.path.join(source, SYSTEM_FOLDER)
    shutil.copytree(source, target, symlinks=True, ignore=lambda folder, _: (
        ["system32"] if os.path.abspath(os.path.join(folder, "system32")) == os.path.abspath(system) else []))
    subprocess.run(["cp", "-al", system, os.path.join(target, SYSTEM_FOLDER)], check=True)


def make_template(prefix, base=None):
    """A Wine prefix with the UI faces mapped to the CJK font: a copy of base
    when that is a prefix already made (saves its first start), else a fresh one."""
    if os.path.exists(prefix):
        shutil.rmtree(prefix)
    os.makedirs(os.path.dirname(prefix), exist_ok=True)
    env = wine_environment(prefix)
    wine = wine_binary()
    if base and os.path.isfile(os.path.join(base, "system.reg")) and os.path.isdir(os.path.join(base, "drive_c")):
        link_copy(base, prefix)
    else:
        subprocess.run([wine, "wineboot", "--init"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False, timeout=300)
    fonts = os.path.join(os.path.dirname(prefix), "fonts.reg")
    with open(fonts, "w", encoding="ascii") as out:
        out.write("REGEDIT4\r\n\r\n[" + FONT_SUBSTITUTES.replace("HKLM", "HKEY_LOCAL_MACHINE") + "]\r\n")
        for face in UI_FACES:
            out.write(f'"{face}"="{CJK_FONT}"\r\n')
    subprocess.run([wine, "regedit", "/S", "Z:" + fonts.replace("/", "\\")], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=120)
    subprocess.run(["wineserver", "-w"], env=env, check=False, timeout=120)
    with open(os.path.join(prefix, "system.reg"), encoding="utf-8", errors="replace") as reg:
        system_reg = reg.read()
    for face in UI_FACES:
        if f'"{face}"="{CJK_FONT}"' not in system_reg:
            raise Failure(f"the prefix has no substitute for {face}")


class Session:
    """One Wine prefix (a copy of the template) and one X server."""

    def __init__(self, template, screen="1024x768x24"):
        self.work = tempfile.mkdtemp(prefix="mosaikon-gui-")
        self.prefix = os.path.join(self.work, "prefix")
        link_copy(template, self.prefix)
        self.processes = []
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
                                      "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.display = ":" + number
        self.env = wine_environment(self.prefix, self.display)
        self.shots = 0

    # --- the prefix -------------------------------------------------------
    def drive_c(self, *parts):
        return os.path.join(self.prefix, "drive_c", *parts)

    def user_folder(self, *parts):
        """A folder of the Wine user's profile (users/<name>/...)."""
        users = self.drive_c("users")
        names = [n for n in os.listdir(users) if n != "Public" and os.path.isdir(os.path.join(users, n))]
        if len(names) != 1:
            raise Failure(f"cannot tell the Wine user among {names}")
        return os.path.join(users, names[0], *parts)

    def appdata(self, *parts):
        return self.user_folder("AppData", "Roaming", *parts)

    def unpack(self, zip_path):
        """Unpacks the release zip into C:\\Mosaikon as a user would."""
        dest = self.drive_c("Mosaikon")
        shutil.rmtree(dest, ignore_errors=True)
        os.makedirs(dest)
        subprocess.run(["cmake", "-E", "tar", "xf", zip_path], cwd=dest, check=True)
        return dest

    # --- programs ---------------------------------------------------------
    def start(self, program, *args):
        """Starts a Windows program (a Wine path such as C:\\...\\x.exe)."""
        process = subprocess.Popen([wine_binary(), program, *args], env=self.env, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT)
        self.processes.append(process)
        return process

    def run(self, program, *args, timeout=WAIT):
        """Runs a Windows program to its end: (exit status, output as UTF-8)."""
        done = subprocess.run([wine_binary(), program, *args], env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=timeout, check=False)
        return done.returncode, done.stdout.decode("utf-8", errors="replace")

    def wait_exit(self, process, timeout=WAIT):
        try:
            return process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"{process.args[1]} did not end within {timeout:.0f} s") from None

    # --- the X side -------------------------------------------------------
    def x(self, *args, check=True):
        done = subprocess.run(list(args), env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              check=False, timeout=WAIT)
        if check and done.returncode != 0:
            raise Failure(f"{' '.join(args)} failed")
        return done.stdout.decode("utf-8", errors="replace")

    def windows(self, name):
        """The visible windows whose title matches the regular expression name."""
        out = self.x("xdotool", "search", "--onlyvisible", "--name", name, check=False)
        return [w for w in out.split()]

    def wait_window(self, name, timeout=WAIT, exclude=()):
        until = time.monotonic() + timeout
        while time.monotonic() < until:
            found = [w for w in self.windows(name) if w not in exclude]
            if found:
                return found[-1]
            time.sleep(STEP)
        raise Failure(f"no visible window named {name!r} within {timeout:.0f} s")

    def wait_lasting_window(self, name, exclude=(), timeout=WAIT):
        """A window named name that stays: one that shows for a moment only
        (a progress dialog of the same title) is passed over."""
        until = time.monotonic() + timeout
        while time.monotonic() < until:
            window = self.wait_window(name, timeout=max(until - time.monotonic(), STEP), exclude=exclude)
            try:
                self.settle(window, timeout=max(until - time.monotonic(), STEP))
            except (Failure, subprocess.CalledProcessError):
                continue  # gone while we looked
            if window in self.windows(name):
                return window
        raise Failure(f"no lasting window named {name!r} within {timeout:.0f} s")

    def wait_gone(self, window, timeout=WAIT):
        until = time.monotonic() + timeout
        while time.monotonic() < until:
            if window not in self.x("xdotool", "search", "--onlyvisible", "--name", ".", check=False).split():
                return
            time.sleep(STEP)
        raise Failure(f"window {window} still shown after {timeout:.0f} s")

    def title(self, window):
        return self.x("xdotool", "getwindowname", window).rstrip("\n")

    def geometry(self, window):
        """(x, y, width, height) of the window on the screen."""
        out = self.x("xdotool", "getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def focus(self, window):
        """Gives the window the keyboard. Only when another window has it:
        each change of the X focus makes Wine activate the window anew, and a
        dialog then puts its focus back on the control it remembers."""
        if self.x("xdotool", "getwindowfocus", check=False).strip() != window:
            self.x("xdotool", "windowfocus", "--sync", window)
            # Wine activates the window when it hears of the new focus, a
            # little later; keys before that go to the window active before
            self.settle(window)

    def settle(self, window, timeout=WAIT):
        """Waits until the window's picture stays the same for a moment: a
        dialog just shown is still being drawn and activated, and keys sent
        then go astray."""
        until = time.monotonic() + timeout
        last = self.pixels(window)
        while time.monotonic() < until:
            time.sleep(0.3)
            now = self.pixels(window)
            if now == last:
                return
            last = now
        raise Failure(f"window {window} did not come to rest within {timeout:.0f} s")

    def keys(self, window, *keys):
        """Presses keys (xdotool names: ctrl+s, alt+f, Return) in the window."""
        self.focus(window)
        for key in keys:
            self.x("xdotool", "key", "--clearmodifiers", key)
            time.sleep(0.3)

    def type(self, window, text):
        self.focus(window)
        self.x("xdotool", "type", "--delay", "30", text)

    def click(self, window, x, y, button=1):
        """Clicks at (x, y) of the window."""
        self.x("xdotool", "mousemove", "--window", window, str(x), str(y), "sleep", "0.2",
               "click", str(button))

    def pixels(self, window):
        """The window's picture as raw RGB bytes."""
        done = subprocess.run(["import", "-window", window, "rgb:-"], env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, check=True, timeout=WAIT)
        return done.stdout

    def click_until_changed(self, window, x, y, timeout=WAIT):
        """Clicks at (x, y) until the window's picture changes (a tab that
        switches its page): a click that arrives before the window takes
        the mouse is clicked again."""
        self.settle(window)
        before = self.pixels(window)
        until = time.monotonic() + timeout
        while time.monotonic() < until:
            self.click(window, x, y)
            for _ in range(5):
                time.sleep(STEP)
                if self.pixels(window) != before:
                    self.settle(window)
                    return
        raise Failure(f"a click at ({x}, {y}) changed nothing in window {window}")

    def drag(self, window, start, end):
        """Drags with the left button from start to end, (x, y) of the window."""
        middle = ((start[0] + end[0]) // 2, (start[1] + end[1]) // 2)
        steps = []
        for point in (middle, end):
            steps += ["sleep", "0.3", "mousemove", "--window", window, str(point[0]), str(point[1])]
        self.x("xdotool", "mousemove", "--window", window, str(start[0]), str(start[1]), "sleep", "0.3",
               "mousedown", "1", *steps, "sleep", "0.3", "mouseup", "1")
        self.settle(window)

    def screenshot(self, path=None, window="root"):
        """A PNG of the screen (or of one window); returns its path."""
        if path is None:
            self.shots += 1
            path = os.path.join(self.work, f"shot{self.shots}.png")
        self.x("import", "-window", window, "png:" + path)
        return path

    # --- end --------------------------------------------------------------
    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False, timeout=WAIT)
        for process in self.processes:
            if process.poll() is None:
                process.kill()
            process.wait()
            if process.stdout:
                process.stdout.close()
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.work, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


def read_symbol(reader, picture):
    """What zxing-cpp and zbar read in the picture: {reader: bytes or None}."""
    done = subprocess.run([reader, picture], stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if done.returncode == 2:
        raise Failure(f"{picture}: {done.stderr.decode(errors='replace')}")
    result = {}
    for line in done.stdout.decode().splitlines():
        name, _, value = line.partition(" ")
        result[name] = None if value == "none" else bytes.fromhex(value)
    return result


def wait_symbol(session, reader, expected, timeout=WAIT, window="root"):
    """Takes screenshots until both readers read exactly expected on one."""
    until = time.monotonic() + timeout
    seen = {}
    while time.monotonic() < until:
        shot = session.screenshot(window=window)
        seen = read_symbol(reader, shot)
        if seen.get("zxing-cpp") == expected and seen.get("zbar") == expected:
            return shot
        os.remove(shot)
        time.sleep(STEP * 2)
    raise Failure(f"the screen shows no symbol of {expected!r}; read: {seen}")
