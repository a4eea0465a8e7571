#!/usr/bin/env python3
"""Proves the Windows viewer under Wine on a virtual X server, as a user would run it: with no
arguments, in a folder holding the two data files.
- The window: caption, a fixed 640 x 480 client area, centred.
- The language screen, the first plate and a tour of all twenty commands of the command bar,
  typed with xdotool, equal pixel for pixel the pictures the native export tool writes for the
  same keys. Arrows, Shift+arrows, the letters that read as arrows and a row of confirming keys
  (Alt+F4 and the close box among them) are used on the way.
- The close box on the exit cell ends the run with status 0, as the exit command does.
- Without DRELMIKS.WN1 no window appears, only the "Error" box; Return on it gives status 2,
  with the error text on standard error.
- The data files stay byte-identical.
With --figures it reports, instead of proving, the time from start to the first picture and
from key to changed pixels (medians).
Exits 77 (skipped) when Wine, Xvfb, xdotool or python3-xlib is missing.

usage: wine_window.py DRELMIKS_EXE DRELMIKS_PLATE DATA_DIR OUTPUT_DIR WINEPREFIX [--figures N]"""
import hashlib
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "platform", "window_probe"))
sys.path.insert(0, os.path.join(HERE, "..", "faults"))
import run_window_probe as probe  # noqa: E402  (window lookup, screenshots, comparison)
from real_window_plate import await_picture, export_pictures  # noqa: E402

DATA_FILES = ("DRELMIKS.WN1", "DRELMIKS.WN2")
WINE_STEP = 60  # seconds: Wine's first start in a prefix takes long on a slow machine

# Keys that move the highlight one cell on, as xdotool names them and as the export tool does.
FORWARD = [("Right", "right"), ("Down", "down"), ("M", "M"), ("P", "P"), ("shift+Right", "right"),
           ("shift+Down", "down")]
# Keys that confirm the highlighted cell. "close box" is the window's close request.
CONFIRM = [("Return", "enter"), ("space", "space"), ("F1", "f1"), ("x", "x"), ("KP_Enter", "enter"),
           ("Escape", "esc"), ("Tab", "tab"), ("Home", "home"), ("F10", "f10"), ("alt+F4", "close"),
           ("m", "m"), ("Delete", "del"), ("h", "h"), ("close box", "close"), ("7", "7")]


class Wine:
    """Wine on one X display and one prefix, started once; the prefix's server ends with it."""

    def __init__(self, prefix):
        self.server = None
        self.env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY",)}
        self.env.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")

    def start(self):
        self.server, display = probe.start_xvfb()
        self.env["DISPLAY"] = display
        # A persistent server of our own, started before anything else in the prefix would start
        # one: each program starts without waiting for a new one.
        quiet = dict(env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.makedirs(self.env["WINEPREFIX"], exist_ok=True)  # the server runs only in an existing prefix
        subprocess.run(["wineserver", "-w"], timeout=WINE_STEP, **quiet)
        subprocess.run(["wineserver", "-p"], check=True, timeout=WINE_STEP, **quiet)
        if not os.path.exists(os.path.join(self.env["WINEPREFIX"], "system.reg")):
            subprocess.run(["wineboot", "-i"], check=True, timeout=WINE_STEP * 3, **quiet)
        import Xlib.display
        return Xlib.display.Display(display)

    def stop(self):
        if "DISPLAY" in self.env:
            subprocess.run(["wineserver", "-k"], env=self.env, timeout=WINE_STEP,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if self.server is not None:
            probe.stop_xvfb(self.server)

    def run(self, exe, cwd, stderr):
        return subprocess.Popen(["wine", exe], cwd=cwd, env=self.env, stdout=subprocess.DEVNULL, stderr=stderr)


def digest(folder):
    return {name: hashlib.sha256(open(os.path.join(folder, name), "rb").read()).hexdigest()
            for name in os.listdir(folder)}


def tour():
    """(xdotool key, export tool key) pairs: the language confirmed, then from the exit cell
    (11) one cell on and confirm, twenty times, so every command runs and the exit comes last."""
    keys = [("Return", "enter")]
    for step in range(20):
        keys.append(FORWARD[step % len(FORWARD)])
        keys.append(CONFIRM[step % len(CONFIRM)] if step < 19 else ("close box", "close"))
    return keys


def type_key(display, wine, window, name):
    if name == "close box":
        probe.send_close_request(display, window)
    else:
        probe.xdotool(wine.env, "key", "--clearmodifiers", name)


def focus(display, wine, window):
    from Xlib import X
    # Wine gives the keyboard to the window under the pointer when no window manager runs.
    probe.xdotool(wine.env, "mousemove", "--window", str(window.id), "320", "240")
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    display.sync()


def check_window_geometry(display, window):
    geometry = window.get_geometry()
    origin = window.translate_coords(display.screen().root, 0, 0)
    if (geometry.width, geometry.height) != (probe.WIDTH, probe.HEIGHT):
        raise probe.Failure(f"client area {geometry.width} x {geometry.height}")
    centre = ((probe.SCREEN_W - probe.WIDTH) // 2, (probe.SCREEN_H - probe.HEIGHT) // 2)
    if (-origin.x, -origin.y) != centre:
        raise probe.Failure(f"window at {-origin.x}, {-origin.y}: not centred")
    hints = window.get_wm_normal_hints()
    if (hints.min_width, hints.min_height, hints.max_width, hints.max_height) != (probe.WIDTH, probe.HEIGHT) * 2:
        raise probe.Failure("the window can be resized")


def check_tour(display, wine, exe, work, pictures, keys, out_dir):
    probe.release_keys(wine.env)
    with probe.running(["wine", exe], work, wine.env) as (program, errors):
        window = probe.find_window(display, probe.CAPTION)
        check_window_geometry(display, window)
        await_picture(window, pictures[0], out_dir, "wine-language")
        focus(display, wine, window)
        for n, (name, _) in enumerate(keys[:-1], start=1):
            type_key(display, wine, window, name)
            try:
                await_picture(window, pictures[n], out_dir, f"wine-tour-{n:03d}")
            except probe.Failure as failure:
                raise probe.Failure(f"after key {n} ({name}): {failure}") from None
        type_key(display, wine, window, keys[-1][0])
        probe.finish(program, errors, 0, "the close box on the exit cell", WINE_STEP)
        probe.find_window(display, probe.CAPTION, present=False)


def check_error_box(display, wine, exe, work):
    os.remove(os.path.join(work, "DRELMIKS.WN1"))
    probe.release_keys(wine.env)
    with probe.running(["wine", exe], work, wine.env) as (program, errors):
        box = probe.find_window(display, "Error")
        probe.find_window(display, probe.CAPTION, present=False)  # the data are opened first
        focus(display, wine, box)
        probe.xdotool(wine.env, "key", "Return")
        text = probe.finish(program, errors, 2, "Return on the error box", WINE_STEP)
        layout = r"Runtime error 2 at \$([0-9A-F]{8})\r\n  \$\1\r\n(  \$[0-9A-F]{8}\r\n)*\r\n"
        if not re.fullmatch(layout, text):
            raise probe.Failure(f"standard error held {text!r}")


def figures(display, wine, exe, work, count):
    """Start to the first picture, and key to changed pixels, each `count` times."""
    from Xlib import X
    starts, keys = [], []
    for _ in range(count):
        probe.release_keys(wine.env)
        began = time.monotonic()
        program = wine.run(exe, work, subprocess.DEVNULL)
        window = probe.find_window(display, probe.CAPTION)
        black = bytes(probe.WIDTH * probe.HEIGHT * 3)  # shown until the language screen is drawn
        while probe.screenshot(window) == black:
            if time.monotonic() - began > WINE_STEP:
                raise probe.Failure("the window stayed black")
        starts.append(time.monotonic() - began)
        focus(display, wine, window)
        time.sleep(0.3)
        for n in range(20):
            before = window.get_image(178, 452, 288, 25, X.ZPixmap, 0xFFFFFFFF).data  # the language bar
            pressed = time.monotonic()
            press(display, "Right" if n % 2 == 0 else "Left")
            while window.get_image(178, 452, 288, 25, X.ZPixmap, 0xFFFFFFFF).data == before:
                if time.monotonic() - pressed > probe.TIMEOUT:
                    raise probe.Failure("a key changed nothing on screen")
            keys.append(time.monotonic() - pressed)
            time.sleep(0.05)
        probe.send_close_request(display, window)  # Dutch confirmed
        time.sleep(0.5)
        probe.send_close_request(display, window)  # the exit cell confirmed
        program.wait(timeout=WINE_STEP)
    print(f"start to first picture under Wine: median {statistics.median(starts) * 1000:.0f} ms over {count} runs")
    print(f"key to changed pixels under Wine: median {statistics.median(keys) * 1000:.1f} ms over {len(keys)} keys "
          "(key sent with XTEST, pixels read from the X server)")


def press(display, name):
    """Presses and releases a key through XTEST, without starting a process."""
    from Xlib import X, XK
    from Xlib.ext import xtest
    code = display.keysym_to_keycode(XK.string_to_keysym(name))
    xtest.fake_input(display, X.KeyPress, code)
    xtest.fake_input(display, X.KeyRelease, code)
    display.sync()


def skip_reason():
    for tool in ("wine", "wineserver", "wineboot"):
        if not shutil.which(tool):
            return tool + " is not installed"
    return probe.skip_reason()


def main():
    args = sys.argv[1:]
    count = 0
    if len(args) == 7 and args[5] == "--figures":
        count = int(args[6])
        args = args[:5]
    if len(args) != 5:
        print(__doc__.splitlines()[-1], file=sys.stderr)
        return 2
    reason = skip_reason()
    if reason:
        print("skipped: " + reason)
        return probe.SKIP
    exe, plate_tool, data_dir, out_dir, prefix = (os.path.abspath(arg) for arg in args)
    os.makedirs(out_dir, exist_ok=True)
    wine = Wine(prefix)
    try:
        with tempfile.TemporaryDirectory(prefix="drelmiks-wine-") as work:
            for name in DATA_FILES:
                shutil.copyfile(os.path.join(data_dir, name), os.path.join(work, name))
            display = wine.start()
            if count:
                figures(display, wine, exe, work, count)
                return 0
            keys = tour()
            with tempfile.TemporaryDirectory(prefix="drelmiks-export-") as export:
                pictures = export_pictures(plate_tool, data_dir, export, [k for _, k in keys])
            before = digest(work)
            check_tour(display, wine, exe, work, pictures, keys, out_dir)
            if digest(work) != before:
                raise probe.Failure("the data files changed during the run")
            check_error_box(display, wine, exe, work)
        print(f"under Wine: window, language screen, first plate and {len(keys) - 2} keys of the tour equal the "
              "export tool's pictures; the close box ends the run with 0; a missing file shows the Error box "
              "and gives 2; the data files are unchanged")
        return 0
    except (probe.Failure, OSError, subprocess.SubprocessError) as failure:
        print("FAILED: " + str(failure), file=sys.stderr)
        return 1
    finally:
        wine.stop()


if __name__ == "__main__":
    sys.exit(main())
