#!/usr/bin/env python3
"""Proves the Windows viewer under Wine on a virtual X server, as a user would run it: with no
arguments, in a folder holding the two data files.
- The window: caption, a fixed 640 x 480 client area, centred.
- The language screen, the first plate and a tour of all twenty commands of the command bar,
  typed through XTEST, equal pixel for pixel the pictures the native export tool writes for the
  same keys. Arrows, Shift+arrows, the letters that read as arrows and a row of confirming keys
  (Alt+F4 and the close box among them) are used on the way.
- The close box on the exit cell ends the run with status 0, as the exit command does.
- Without DRELMIKS.WN1 no window appears, only the "Error" box; Return on it gives status 2,
  with the error text on standard error.
- The data files stay byte-identical.
With --figures it reports, instead of proving, the time from start to the first picture and
from key to changed pixels (medians).
Exits 77 (skipped) when Wine, Xvfb or python3-xlib is missing.

usage: wine_window.py DRELMIKS_EXE DRELMIKS_PLATE DATA_DIR OUTPUT_DIR WINEPREFIX [--figures N]"""
import contextlib
import hashlib
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import x_test_driver as probe  # noqa: E402

WINE_STEP = 60  # seconds: Wine's first start in a prefix takes long on a slow machine

# Keys that move the highlight one cell on, as X names them and as the export tool does.
FORWARD = [("Right", "right"), ("Down", "down"), ("M", "M"), ("P", "P"), ("shift+Right", "right"),
           ("shift+Down", "down")]
# Keys that confirm the highlighted cell. "close box" is the window's close request.
CONFIRM = [("Return", "enter"), ("space", "space"), ("F1", "f1"), ("x", "x"), ("KP_Enter", "enter"),
           ("Escape", "esc"), ("Tab", "tab"), ("Home", "home"), ("F10", "f10"), ("alt+F4", "close"),
           ("m", "m"), ("Delete", "del"), ("h", "h"), ("close box", "close"), ("7", "7")]


@contextlib.contextmanager
def wine_session(display_name, prefix):
    """Wine on the X display `display_name` in `prefix`, its server started once for the block:
    yields the environment that runs programs in it; the prefix's server ends with the block."""
    env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY",)}
    env.update(DISPLAY=display_name, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    quiet = dict(env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        # A persistent server of our own, started before anything else in the prefix would start
        # one: each program starts without waiting for a new one.
        os.makedirs(prefix, exist_ok=True)  # the server runs only in an existing prefix
        subprocess.run(["wineserver", "-w"], timeout=WINE_STEP, **quiet)
        subprocess.run(["wineserver", "-p"], check=True, timeout=WINE_STEP, **quiet)
        if not os.path.exists(os.path.join(prefix, "system.reg")):
            subprocess.run(["wineboot", "-i"], check=True, timeout=WINE_STEP * 3, **quiet)
        yield env
    finally:
        subprocess.run(["wineserver", "-k"], timeout=WINE_STEP, **quiet)


def digest(folder):
    return {name: hashlib.sha256(open(os.path.join(folder, name), "rb").read()).hexdigest()
            for name in os.listdir(folder)}


def tour():
    """(X key name, export tool key) pairs: the language confirmed, then from the exit cell
    (11) one cell on and confirm, twenty times, so every command runs and the exit comes last."""
    keys = [("Return", "enter")]
    for step in range(20):
        keys.append(FORWARD[step % len(FORWARD)])
        keys.append(CONFIRM[step % len(CONFIRM)] if step < 19 else ("close box", "close"))
    return keys


def type_key(display, window, name):
    if name == "close box":
        probe.send_close_request(display, window)
    else:
        probe.press(display, name)


def check_tour(display, env, exe, work, pictures, keys, out_dir):
    probe.release_keys(display)
    with probe.running(["wine", exe], work, env) as (program, errors):
        window = probe.find_window(display, probe.CAPTION)
        probe.check_fixed_and_centred(display, window, (probe.WIDTH, probe.HEIGHT))
        probe.await_picture(window, pictures[0], out_dir, "wine-language")
        probe.focus(display, window)
        for n, (name, _) in enumerate(keys[:-1], start=1):
            type_key(display, window, name)
            try:
                probe.await_picture(window, pictures[n], out_dir, f"wine-tour-{n:03d}")
            except probe.Failure as failure:
                raise probe.Failure(f"after key {n} ({name}): {failure}") from None
        type_key(display, window, keys[-1][0])
        probe.finish(program, errors, 0, "the close box on the exit cell", WINE_STEP)
        probe.find_window(display, probe.CAPTION, present=False)


def check_error_box(display, env, exe, work):
    os.remove(os.path.join(work, "DRELMIKS.WN1"))
    probe.release_keys(display)
    with probe.running(["wine", exe], work, env) as (program, errors):
        box = probe.find_window(display, "Error")
        probe.find_window(display, probe.CAPTION, present=False)  # the data are opened first
        probe.focus(display, box)
        probe.press(display, "Return")
        text = probe.finish(program, errors, 2, "Return on the error box", WINE_STEP)
        layout = r"Runtime error 2 at \$([0-9A-F]{8})\r\n  \$\1\r\n(  \$[0-9A-F]{8}\r\n)*\r\n"
        if not re.fullmatch(layout, text):
            raise probe.Failure(f"standard error held {text!r}")


def figures(display, env, exe, work, count):
    """Start to the first picture, and key to changed pixels, each `count` times."""
    starts, keys = [], []
    language_bar = (178, 452, 288, 25)
    for _ in range(count):
        probe.release_keys(display)
        began = time.monotonic()
        program = subprocess.Popen(["wine", exe], cwd=work, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        window = probe.find_window(display, probe.CAPTION)
        black = bytes(probe.WIDTH * probe.HEIGHT * 3)  # shown until the language screen is drawn
        while probe.screenshot(window) == black:
            if time.monotonic() - began > WINE_STEP:
                raise probe.Failure("the window stayed black")
        starts.append(time.monotonic() - began)
        probe.focus(display, window)
        time.sleep(0.3)
        for n in range(20):
            before = probe.window_pixels(window, language_bar)
            pressed = time.monotonic()
            probe.press(display, "Right" if n % 2 == 0 else "Left")
            while probe.window_pixels(window, language_bar) == before:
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




def main():
    args = sys.argv[1:]
    count = 0
    if len(args) == 7 and args[5] == "--figures":
        count = int(args[6])
        args = args[:5]
    if len(args) != 5:
        print(__doc__.splitlines()[-1], file=sys.stderr)
        return 2
    reason = probe.skip_reason(("wine", "wineserver", "wineboot"))
    if reason:
        print("skipped: " + reason)
        return probe.SKIP
    exe, plate_tool, data_dir, out_dir, prefix = (os.path.abspath(arg) for arg in args)
    os.makedirs(out_dir, exist_ok=True)
    try:
        with (tempfile.TemporaryDirectory(prefix="drelmiks-wine-") as work,
              probe.virtual_screen() as (display, display_name),
              wine_session(display_name, prefix) as env):
            probe.copy_data_files(data_dir, work)
            if count:
                figures(display, env, exe, work, count)
                return 0
            keys = tour()
            with tempfile.TemporaryDirectory(prefix="drelmiks-export-") as export:
                pictures = probe.export_pictures(plate_tool, data_dir, export, [k for _, k in keys])
            before = digest(work)
            check_tour(display, env, exe, work, pictures, keys, out_dir)
            if digest(work) != before:
                raise probe.Failure("the data files changed during the run")
            check_error_box(display, env, exe, work)
        print(f"under Wine: window, language screen, first plate and {len(keys) - 2} keys of the tour equal the "
              "export tool's pictures; the close box ends the run with 0; a missing file shows the Error box "
              "and gives 2; the data files are unchanged")
        return 0
    except (probe.Failure, OSError, subprocess.SubprocessError) as failure:
        print("FAILED: " + str(failure), file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
