#!/usr/bin/env python3
"""Every test on a real window, as one table of cases: a row is a scenario on a target, run with
the inputs its scenario names. A row with a CTest name is a test (tests/window/*.cmake add them);
a row without one measures and prints figures. Each case exits 77 (skipped) where its target
cannot run: without Xvfb or python3-xlib, and for Wine without Wine (for msi also without wixl,
msibuild and icotool).

Targets:
  probe  the window probe, a program on the platform layer alone (window_probe.cpp), on SDL
  sdl    the viewer on SDL under Xvfb
  deb    the viewer the Debian package installed, started as its desktop entry says
  wine   drelmiks.exe under Wine on Xvfb, in the prefix wineprefix-window of --prefixes (the scale
         case, which changes the prefix's DPI, in wineprefix-scale, so that it runs beside the others)
  msi    the viewer the Windows installer installed, under Wine in the prefix wineprefix-msi

Scenarios (each function below says what it proves):
  keys           typed keys reach the key reader; the window equals the headless picture
  tour           the viewer run on keys, the export tool's picture after every key
  clicks         the viewer run by clicks on its two bars, plain, enlarged and full screen
  scale          the enlarged and full-screen window, and a scale lowered to fit the screen
  folder-names   --data with folder names outside every ANSI code page
  error-box      a missing data file: only the error box, which ends the run with status 2
  installed      the installed viewer started as its menu entry starts it
  key-latency    figures: key to changed pixels (and for Wine start to first picture)
  start-by-dpi   figures: start to first picture under Wine at 96 and 192 DPI

usage: window_cases.py CASE [--INPUT VALUE]...  (CASE alone names the inputs it needs)
       window_cases.py --list TARGET...         (the CTest name, case, timeout and lock of each test)
       window_cases.py --make-prefixes --prefixes FOLDER  (boots the Wine targets' prefixes)"""
import hashlib
import os
import re
import shlex
import statistics
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bar_clicks  # noqa: E402
import installer  # noqa: E402
import probe_window  # noqa: E402
import window_driver as x  # noqa: E402
from window_driver import Case, Failure, Target, WineTarget  # noqa: E402

PROBE = Target("probe", "the window probe on SDL")
SDL = Target("sdl", "the viewer on SDL")
DEB = Target("deb", "the installed package's viewer")
WINE = WineTarget("wine", "drelmiks.exe under Wine", "wineprefix-window")
WINE_SCALE = WineTarget("wine", "drelmiks.exe under Wine", "wineprefix-scale")
MSI = WineTarget("msi", "the installed drelmiks.exe under Wine", "wineprefix-msi", ("wixl", "msibuild", "icotool"))


def digest(folder):
    return {name: hashlib.sha256(open(os.path.join(folder, name), "rb").read()).hexdigest()
            for name in os.listdir(folder)}


def centred(size, screen):
    return ((screen[0] - size[0]) // 2, (screen[1] - size[1]) // 2)


def type_key(display, window, name):
    if name == "close box":
        x.send_close_request(display, window)
    else:
        x.press(display, name)


# Keys: (X key name, the export tool's name). "close box" is the window's close request.

# The language confirmed, then the command bar's exit cell, where it opens.
FIRST_PLATE_KEYS = [("Return", "enter"), ("Return", "enter")]
# Keys that move the highlight one cell on.
FORWARD = [("Right", "right"), ("Down", "down"), ("M", "M"), ("P", "P"), ("shift+Right", "right"),
           ("shift+Down", "down")]
# Keys that confirm the highlighted cell.
CONFIRM = [("Return", "enter"), ("space", "space"), ("F1", "f1"), ("x", "x"), ("KP_Enter", "enter"),
           ("Escape", "esc"), ("Tab", "tab"), ("Home", "home"), ("F10", "f10"), ("alt+F4", "close"),
           ("m", "m"), ("Delete", "del"), ("h", "h"), ("close box", "close"), ("7", "7")]


def whole_tour():
    """The language confirmed, then from the exit cell (11) one cell on and confirm, twenty times,
    so every command runs and the exit, by the close box, comes last."""
    keys = [("Return", "enter")]
    for step in range(20):
        keys.append(FORWARD[step % len(FORWARD)])
        keys.append(CONFIRM[step % len(CONFIRM)] if step < 19 else ("close box", "close"))
    return keys


def tour(target, viewer, plate_tool, data, out, keys):
    """The viewer run as a user runs it, with no arguments in a folder holding the two data files:
    the window has the caption and a fixed 640 x 480 client area, centred; the language screen and
    the picture after every key but the last equal pixel for pixel the export tool's pictures of
    the same keys; the last key ends the run with status 0 and the window goes; the data files
    stay byte-identical."""
    os.makedirs(out, exist_ok=True)
    label = f"{target.name}-tour"
    with (tempfile.TemporaryDirectory(prefix="drelmiks-tour-") as work,
          x.virtual_screen() as (display, display_name),
          target.session(display_name) as env):
        x.copy_data_files(data, work)
        with tempfile.TemporaryDirectory(prefix="drelmiks-export-") as export:
            pictures = x.export_pictures(plate_tool, data, export, [k for _, k in keys])
        before = digest(work)
        x.release_keys(display)
        with x.running(target.command(viewer), work, env) as (program, errors):
            window = x.find_window(display, x.CAPTION)
            x.check_fixed_and_centred(display, window, (x.WIDTH, x.HEIGHT))
            # The language screen is shown just before the viewer drops the type-ahead and waits
            # for a key: the first key is sent again when it came too early (press_taken).
            x.await_picture(window, pictures[0], out, f"{label}-language")
            x.focus(display, window)
            for n, (name, _) in enumerate(keys[:-1], start=1):
                if n == 1 and name != "close box" and pictures[1] != pictures[0]:
                    x.press_taken(display, window, name, lambda: x.screenshot(window) == pictures[0])
                else:
                    type_key(display, window, name)
                try:
                    x.await_picture(window, pictures[n], out, f"{label}-{n:03d}")
                except Failure as failure:
                    raise Failure(f"after key {n} ({name}): {failure}") from None
            type_key(display, window, keys[-1][0])
            x.finish(program, errors, 0, f"the last key ({keys[-1][0]})", target.step)
            x.find_window(display, x.CAPTION, present=False)
        if digest(work) != before:
            raise Failure("the data files changed during the run")
    return (f"{target.what}: window, language screen and the {len(keys) - 1} keys after it equal the export "
            f"tool's pictures; {keys[-1][0]} ends the run with 0; the data files are unchanged")


def error_box(target, viewer, data, out, missing, args):
    """The viewer started with `args` ("{folder}" standing for the data folder, which is also the
    working folder) where the data files `missing` are missing: no window appears, only the box
    named "Error"; Return on it ends the run with status 2 and the run-time error's text on
    standard error, in lines of the target's line end."""
    with (tempfile.TemporaryDirectory(prefix="drelmiks-error-") as work,
          x.virtual_screen() as (display, display_name),
          target.session(display_name) as env):
        x.copy_data_files(data, work)
        for name in missing:
            os.remove(os.path.join(work, name))
        x.release_keys(display)
        command = target.command(viewer, [arg.replace("{folder}", work) for arg in args])
        with x.running(command, work, env) as (program, errors):
            box = x.find_window(display, "Error")
            x.find_window(display, x.CAPTION, present=False)  # the data are opened first
            x.focus(display, box)
            x.press(display, "Return")
            text = x.finish(program, errors, 2, "Return on the error box", target.step)
        end = re.escape(target.line_end)
        layout = rf"Runtime error 2 at \$([0-9A-F]{{8}}){end}  \$\1{end}(  \$[0-9A-F]{{8}}{end})*{end}"
        if not re.fullmatch(layout, text):
            raise Failure(f"standard error held {text!r}")
    return (f"{target.what} without {', '.join(missing)} ({' '.join(args) or 'no arguments'}): only the Error box, "
            "which Return closes with status 2 and the run-time error on standard error")


# Clicks.

CLICK_SCREEN = (1600, 1200)  # room for the window at scale 2; full screen is scale 2 with a margin


def clicks(target, viewer, plate_tool, data, out, runs):
    """Runs the viewer by the first mouse button alone (a click on a language, then clicks on
    command cells on both sides of the exit cell, and last on the exit): after every click the
    window shows the export tool's picture of the keys the click stands for (arrows to the cell,
    then Enter), pixel for pixel, and the run ends with status 0. Clicks beside the active bar
    change nothing: each is sent together with the next click, whose picture counts no keys for
    it. `runs` are (clicks, scale, full screen, margin): enlarged windows are fixed and centred,
    and in full screen a click on the black margin, at the start of every burst, is no click
    either."""
    os.makedirs(out, exist_ok=True)
    with (tempfile.TemporaryDirectory(prefix="drelmiks-click-") as work,
          x.virtual_screen(CLICK_SCREEN) as (display, display_name),
          target.session(display_name) as env):
        x.copy_data_files(data, work)
        for steps, scale, fullscreen, margin in runs:
            steps = steps()
            label = f"{target.name}-click" + ("-fullscreen" if fullscreen else f"-scale{scale}" if scale > 1 else "")
            keys = bar_clicks.keys_of(steps)
            with tempfile.TemporaryDirectory(prefix="drelmiks-export-") as export:
                pictures = x.export_pictures(plate_tool, data, export, keys)
            bursts = bar_clicks.bursts(steps)
            if len(pictures) != bursts[-1][2]:
                raise Failure(f"{label}: the export tool made {len(pictures)} pictures for {len(keys)} keys "
                              "that end with the exit")
            x.release_keys(display)
            args = ["--fullscreen"] if fullscreen else ["--scale", str(scale)]
            with x.running(target.command(viewer, args), work, env) as (program, errors):
                window = x.find_window(display, x.CAPTION)
                size = (x.WIDTH * scale, x.HEIGHT * scale)
                if not fullscreen:
                    x.check_fixed_and_centred(display, window, size, CLICK_SCREEN, label)
                _, _, width, height = x.place_on_screen(display, window)
                place = ((width - size[0]) // 2, (height - size[1]) // 2)

                def await_shown(index, name):
                    x.await_scaled(window, (width, height), place, scale, pictures[index], out, f"{label}-{name}")

                bar_clicks.play(display, window, bursts, place, scale, await_shown,
                                lambda what: x.finish(program, errors, 0, what, target.step), label, margin)
                x.find_window(display, x.CAPTION, present=False)
    return (f"{target.what}: " + "; ".join(f"{len(steps())} clicks at " + ("full screen" if full else f"scale {scale}")
                                           for steps, scale, full, _ in runs)
            + " gave the export tool's pictures of their keys; clicks beside the bars"
            + (" and on the margin" if any(margin for *_, margin in runs) else "") + " gave none")


# Scale.

SCALE_KEYS = ["right", "enter"]  # the export tool's names; the viewer gets the same keys as X names them
SCALE_X_KEYS = ["Right", "Return"]


def scaled_run(target, display, env, viewer, cwd, args, screen, scale, pictures, out, label, fullscreen=False):
    """Runs the viewer with `args` and proves it shows the pictures at `scale`: a client area of
    640 x 480 times `scale`, centred and not resizable, or in full screen the whole `screen` with
    the picture centred on black; every block one colour, the picture the export tool's; Right
    and Return give the next pictures, and the close box on the exit cell ends the run with 0.
    Returns what the viewer wrote on standard error."""
    x.release_keys(display)
    with x.running(target.command(viewer, args), cwd, env) as (program, errors):
        window = x.find_window(display, x.CAPTION, timeout=target.step)
        picture_size = (x.WIDTH * scale, x.HEIGHT * scale)
        client = screen if fullscreen else picture_size
        place = x.await_client(display, window, client, label)
        if fullscreen:
            if place != (0, 0):
                raise Failure(f"{label}: full screen client area at {place}")
        else:
            x.check_fixed_and_centred(display, window, client, screen, label)
        inside = centred(picture_size, screen) if fullscreen else (0, 0)
        shot = x.await_scaled(window, client, inside, scale, pictures[0], out, f"{label}-language")
        if fullscreen:
            x.check_outside_black(shot, *client, *inside, scale, label)
        x.focus(display, window)
        for n, (key, picture, step) in enumerate(zip(SCALE_X_KEYS, pictures[1:], ("after-right", "first-plate"))):
            if n == 0:
                x.press_taken(display, window, key, lambda: x.screenshot(window, *client) == shot)
            else:
                x.press(display, key)
            x.await_scaled(window, client, inside, scale, picture, out, f"{label}-{step}")
        # The command bar opens on its exit cell, and the close box confirms like a key.
        x.send_close_request(display, window)
        text = x.finish(program, errors, 0, f"{label}: the close box on the exit cell", target.step)
        x.find_window(display, x.CAPTION, present=False)
    return text


SDL_SCREEN = (2600, 2000)  # room for every scale up to 4; full screen takes scale 4 with a margin
SDL_SCALES = (2, 3, 4)
SMALL_SCREEN = (1280, 1024)  # holds 640 x 480 at 2 but not at 3 (without a frame)


def frame_of(display, window):
    """What the desktop adds around the client area: none unless a window manager reparented it."""
    parent = window.query_tree().parent
    if parent == display.screen().root:
        return (0, 0)
    outer, own = parent.get_geometry(), window.get_geometry()
    return (outer.width - own.width, outer.height - own.height)


def largest_scale_that_fits(asked, screen, frame):
    """The rule the viewer follows, here from the frame the test observed."""
    scale = asked
    while scale > 1 and (x.WIDTH * scale + frame[0] > screen[0] or x.HEIGHT * scale + frame[1] > screen[1]):
        scale -= 1
    return scale


def sdl_scale(target, viewer, plate_tool, data, out):
    """`--scale N --data DIR`, N = 2, 3 and 4, and `--fullscreen` on a 2600 x 2000 screen (the
    picture at scale 4): see scaled_run. On a 1280 x 1024 screen `--scale 3` is lowered to the
    largest scale whose window lies wholly on the screen (2: without a window manager the window
    has no frame), saying so in one line on standard error, while `--scale 2`, which fits, says
    nothing."""
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="drelmiks-scale-") as work:
        data_copy = os.path.join(work, "data")
        x.copy_data_files(data, data_copy)
        pictures = x.export_pictures(plate_tool, data_copy, work, SCALE_KEYS)

        def run(display, env, args, screen, scale, label, fullscreen=False):
            return scaled_run(target, display, env, viewer, "/", ["--data", data_copy, *args], screen, scale,
                              pictures, out, label, fullscreen)

        with x.virtual_screen(SDL_SCREEN) as (display, display_name), target.session(display_name) as env:
            for scale in SDL_SCALES:
                run(display, env, ["--scale", str(scale)], SDL_SCREEN, scale, f"scale{scale}")
            run(display, env, ["--fullscreen"], SDL_SCREEN, 4, "fullscreen", fullscreen=True)
        with x.virtual_screen(SMALL_SCREEN) as (display, display_name), target.session(display_name) as env:
            x.release_keys(display)
            with x.running(target.command(viewer, ["--data", data_copy, "--scale", "1"]), "/", env):
                frame = frame_of(display, x.find_window(display, x.CAPTION))
            lowered = largest_scale_that_fits(3, SMALL_SCREEN, frame)
            if lowered == 3:
                raise Failure(f"a frame of {frame} lets scale 3 fit {SMALL_SCREEN}: no test of lowering")
            text = run(display, env, ["--scale", "3"], SMALL_SCREEN, lowered, f"scale{lowered}-asked3")
            line = (f"drelmiks: --scale 3 does not fit the screen's usable {SMALL_SCREEN[0]} x {SMALL_SCREEN[1]} "
                    f"pixels; scale {lowered} is used\n")
            if text != line:
                raise Failure(f"--scale 3 on {SMALL_SCREEN}: standard error held {text!r}, expected {line!r}")
            text = run(display, env, ["--scale", "2"], SMALL_SCREEN, 2, "scale2-small-screen")
            if text:
                raise Failure(f"--scale 2, which fits {SMALL_SCREEN}, wrote {text!r} on standard error")
    return (f"at scales {SDL_SCALES} and full screen (scale 4) every block is one colour and the picture equals the"
            f" exported one; keys and close box work; --scale 3 on {SMALL_SCREEN} is lowered to {lowered} with its"
            " line on standard error")


WINE_LARGE_SCREEN = (1600, 1200)  # room for the framed window at scale 2
WINE_SMALL_SCREEN = (1280, 1024)  # the framed window at scale 2 is too wide for it
# Where Wine reads the DPI of the display: the user's setting and the machine's.
DPI_KEYS = (r"HKCU\Control Panel\Desktop", r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts")
# The supportedOS identifiers of Windows 7, 8, 8.1 and 10/11.
SUPPORTED_OS = {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
                "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}


def check_manifest(exe):
    """The application manifest among the program's resources, as Windows reads it at start."""
    data = open(exe, "rb").read()
    start, end = data.find(b"<?xml"), data.find(b"</assembly>")
    if start < 0 or end < start:
        raise Failure(f"{exe} holds no application manifest")
    root = ElementTree.fromstring(data[start:end + len(b"</assembly>")])
    settings = {element.tag.split("}")[1]: (element.text or "").strip() for element in root.iter()
                if element.tag.endswith(("}dpiAware", "}dpiAwareness"))}
    if settings.get("dpiAware") != "true/pm" or settings.get("dpiAwareness", "").split(",")[0] != "PerMonitorV2":
        raise Failure(f"the manifest declares {settings}, not per-monitor DPI awareness (v2)")
    systems = {element.get("Id") for element in root.iter() if element.tag.endswith("}supportedOS")}
    if systems != SUPPORTED_OS:
        raise Failure(f"the manifest names the systems {sorted(systems)}")


def set_dpi(target, display_name, dpi):
    """Sets the prefix's DPI; its server ends after, so that the next programs read it."""
    with target.session(display_name) as env:
        for key in DPI_KEYS:
            subprocess.run(["wine", "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"],
                           env=env, check=True, timeout=target.step, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)


def check_dpi_change(target, display, env, exe, sender, work, pictures, out):
    """WM_DPICHANGED to 192 and back to 96 in a window of the display's scale."""
    x.release_keys(display)
    with x.running(target.command(exe), work, env) as (program, errors):
        window = x.find_window(display, x.CAPTION, timeout=target.step)
        # At 96 DPI first, as opened; then as moved to a monitor of 192 DPI and back.
        for sent, dpi, scale in ((False, 96, 1), (True, 192, 2), (True, 96, 1)):
            label = f"wine-dpi-change-{dpi}" + ("" if sent else "-opened")
            size = (x.WIDTH * scale, x.HEIGHT * scale)
            if sent:
                subprocess.run(target.command(sender, [str(dpi)]), env=env, check=True, timeout=target.step,
                               stdout=subprocess.DEVNULL)
            x.await_client(display, window, size, label)
            x.await_scaled(window, size, (0, 0), scale, pictures[0], out, label)
        # And keys still reach the moved window.
        x.focus(display, window)
        for key, picture, step in zip(SCALE_X_KEYS, pictures[1:], ("after-right", "first-plate")):
            x.press(display, key)
            x.await_scaled(window, size, (0, 0), scale, picture, out, f"wine-dpi-change-{step}")
        x.send_close_request(display, window)
        x.finish(program, errors, 0, "the close box on the exit cell after the DPI changes", target.step)


def check_dpi_change_kept_scale(target, display, env, exe, sender, work, pictures, out):
    """WM_DPICHANGED to 192 in a window of --scale 1: the asked scale stays, as it fits. The key
    after the message is handled after it, so its picture at scale 1 shows that no resize came."""
    x.release_keys(display)
    size = (x.WIDTH, x.HEIGHT)
    with x.running(target.command(exe, ["--scale", "1"]), work, env) as (program, errors):
        window = x.find_window(display, x.CAPTION, timeout=target.step)
        x.await_scaled(window, size, (0, 0), 1, pictures[0], out, "wine-dpi-change-scale1")
        subprocess.run(target.command(sender, ["192"]), env=env, check=True, timeout=target.step,
                       stdout=subprocess.DEVNULL)
        x.focus(display, window)
        for key, picture, step in zip(SCALE_X_KEYS, pictures[1:], ("after-right", "first-plate")):
            x.press(display, key)
            x.await_scaled(window, size, (0, 0), 1, picture, out, f"wine-dpi-change-scale1-{step}")
        if tuple(x.place_on_screen(display, window)[2:]) != size:
            raise Failure("--scale 1: the window changed its size on WM_DPICHANGED")
        x.send_close_request(display, window)
        x.finish(program, errors, 0, "the close box on the exit cell after the DPI change", target.step)


def wine_scale(target, viewer, dpi_sender, plate_tool, data, out):
    """The scale of the Windows viewer's window, against the native export tool's pictures (the
    language screen, after Right, the first plate), each run as in scaled_run:
    - At 192 DPI (Wine's LogPixels) the window without --scale has a 1280 x 960 client area in
      which every picture pixel is one 2 x 2 block; `--scale 1` keeps 640 x 480 there. (At 96 DPI
      the window is 640 x 480: the tour shows that.)
    - `--fullscreen` fills the 1600 x 1200 screen with the picture at the largest whole scale, 2.
    - WM_DPICHANGED to 192, as a move to a monitor of that DPI sends it, makes the window of the
      display's scale 1280 x 960 in 2 x 2 blocks, and back at 96 640 x 480 again; a window of
      --scale 1 keeps its scale (a --scale counts window pixels; it is only lowered where it does
      not fit the new monitor's work area).
    - On a 1280 x 1024 screen at 192 DPI the window without --scale is lowered to scale 1 without
      a word, and `--scale 3` gives scale 1, the client area wholly on the screen, and the line
      that says so on standard error, ended with CR LF. (Wine's work area without a panel is the
      whole screen; the framed window of scale 2 is 1280 pixels plus its left and right frame
      wide, so 2 does not fit and 1 is the largest scale that does.)
    The manifest in drelmiks.exe declares the awareness of each monitor's DPI (Wine 8 gives the
    display's DPI to a program without it too, so the windows above cannot show it) and the
    Windows versions from 7 on. The prefix is left at 96 DPI."""
    os.makedirs(out, exist_ok=True)
    check_manifest(viewer)
    with tempfile.TemporaryDirectory(prefix="drelmiks-wine-scale-") as work:
        x.copy_data_files(data, work)
        with tempfile.TemporaryDirectory(prefix="drelmiks-export-") as export:
            pictures = x.export_pictures(plate_tool, data, export, SCALE_KEYS)

        def run(display, env, args, screen, scale, label, fullscreen=False):
            return scaled_run(target, display, env, viewer, work, args, screen, scale, pictures, out, label,
                              fullscreen)

        with x.virtual_screen(WINE_LARGE_SCREEN) as (display, display_name):
            try:
                set_dpi(target, display_name, 192)
                with target.session(display_name) as env:
                    for args, scale, label in (([], 2, "wine-192dpi"), (["--scale", "1"], 1, "wine-192dpi-scale1")):
                        text = run(display, env, args, WINE_LARGE_SCREEN, scale, label)
                        if text:
                            raise Failure(f"{label}: standard error held {text!r}")
            finally:
                set_dpi(target, display_name, 96)
            with target.session(display_name) as env:
                run(display, env, ["--fullscreen"], WINE_LARGE_SCREEN, 2, "wine-fullscreen", fullscreen=True)
                check_dpi_change(target, display, env, viewer, dpi_sender, work, pictures, out)
                check_dpi_change_kept_scale(target, display, env, viewer, dpi_sender, work, pictures, out)
        # At 192 DPI on the small screen: the display's scale, 2, does not fit either and
        # becomes 1 without a word; an asked 3 becomes 1 with its line.
        with x.virtual_screen(WINE_SMALL_SCREEN) as (display, display_name):
            try:
                set_dpi(target, display_name, 192)
                with target.session(display_name) as env:
                    text = run(display, env, [], WINE_SMALL_SCREEN, 1, "wine-192dpi-lowered")
                    if text:
                        raise Failure(f"the display's scale lowered: standard error held {text!r}")
                    text = run(display, env, ["--scale", "3"], WINE_SMALL_SCREEN, 1, "wine-scale3-lowered")
            finally:
                set_dpi(target, display_name, 96)
        line = (f"drelmiks: --scale 3 does not fit the screen's usable {WINE_SMALL_SCREEN[0]} x "
                f"{WINE_SMALL_SCREEN[1]} pixels; scale 1 is used\r\n")
        if text != line:
            raise Failure(f"--scale 3 on {WINE_SMALL_SCREEN}: standard error held {text!r}, expected {line!r}")
    return ("manifest: per-monitor DPI awareness v2, Windows 7 to 11; under Wine: 1280 x 960 in 2 x 2 blocks at 192"
            " DPI, --scale 1 kept there; full screen at scale 2 on black; WM_DPICHANGED to 192 and back follows,"
            " --scale 1 stays; on 1280 x 1024 the display's 2 lowered to 1 without a word and --scale 3 to 1 with"
            " its line")


# Folder names.

FOLDERS = ["数据", "δεδομένα", "Données d'été"]


def check_lines_end_in_crlf(text, what):
    if not text.endswith(b"\r\n") or re.search(rb"(?<!\r)\n", text):
        raise Failure(f"{what}: a line does not end with CR LF: {text!r}")


def folder_names(target, viewer, plate_tool, data, out):
    """`--data NAME` with a Chinese, a Greek and an accented folder name, given as a name relative
    to the working folder and as a whole Windows path: the language screen and the first plate
    equal the native export tool's pictures, and the close box ends the run with 0. A folder of
    such a name that does not exist is refused with status 2, its name in UTF-8 on standard error,
    and every line of that text ends with CR LF, as do the lines of --help and --version on
    standard output."""
    os.makedirs(out, exist_ok=True)
    # Wine reads the Unix command line in the locale's encoding: UTF-8, whatever the caller has.
    os.environ.update(LC_CTYPE="C.UTF-8")
    with (tempfile.TemporaryDirectory(prefix="drelmiks-names-") as work,
          x.virtual_screen() as (display, display_name),
          target.session(display_name) as env):
        with tempfile.TemporaryDirectory(prefix="drelmiks-export-") as export:
            pictures = x.export_pictures(plate_tool, data, export, ["enter"])
        for n, folder in enumerate(FOLDERS):
            os.mkdir(os.path.join(work, folder))
            x.copy_data_files(data, os.path.join(work, folder))
            data_arg = folder if n % 2 == 0 else x.windows_path(os.path.join(work, folder))
            name = f"wine-names-{n}"
            x.release_keys(display)
            with x.running(target.command(viewer, ["--data", data_arg]), work, env) as (program, errors):
                window = x.find_window(display, x.CAPTION)
                x.await_picture(window, pictures[0], out, f"{name}-language")
                x.focus(display, window)
                x.press_taken(display, window, "Return", lambda: x.screenshot(window) == pictures[0])
                x.await_picture(window, pictures[1], out, f"{name}-plate")
                x.send_close_request(display, window)  # the plate opens on the exit cell
                x.finish(program, errors, 0, f"--data {data_arg}: the close box on the exit cell", target.step)

        def printed(args):
            done = subprocess.run(target.command(viewer, args), cwd=work, env=env, capture_output=True,
                                  timeout=target.step)
            if not done.stdout:
                x.note_wine_start(done.args, done.returncode, done.stderr)
            return done.returncode, done.stdout, done.stderr

        missing = "不存在的δεδομένα"
        status, stdout, stderr = printed(["--data", missing])
        wanted = f"drelmiks: --data {missing}: no such folder\r\n".encode()
        if status != 2 or not stderr.startswith(wanted) or stdout:
            raise Failure(f"--data {missing}: status {status}, standard error {stderr!r}, wanted it to begin {wanted!r}")
        check_lines_end_in_crlf(stderr, "the refusal")
        for option in ("--help", "--version"):
            status, stdout, stderr = printed([option])
            if status != 0 or stderr or not stdout:
                raise Failure(f"{option}: status {status}, standard output {stdout!r}, standard error {stderr!r}")
            check_lines_end_in_crlf(stdout, option)
    return (f"{target.what}: --data {', '.join(FOLDERS)} show the export tool's language screen and first plate; "
            "a missing folder of such a name is refused with its name in UTF-8; printed lines end with CR LF")


# The installed viewer.

def exec_line(entry):
    with open(entry, encoding="utf-8") as f:
        for line in f:
            if line.startswith("Exec="):
                return shlex.split(line[len("Exec="):].strip())
    raise Failure(f"{entry} has no Exec line")


def installed_package(target, desktop_entry, out):
    """Run inside a root where the package is installed: starts the viewer as its desktop entry
    says (installed program, installed data) and checks that its first screen equals, pixel for
    pixel, the picture the installed export tool draws of the installed data; then two close
    requests (confirm the language, showing the first plate, then the command bar's exit cell)
    must end it with 0. scripts/check_package.sh copies this folder's Python files into the root."""
    command = exec_line(desktop_entry)
    data = command[command.index("--data") + 1]
    os.makedirs(out, exist_ok=True)
    plate_tool = os.path.join(os.path.dirname(command[0]), "drelmiks-plate")  # installed beside the viewer
    pictures = x.export_pictures(plate_tool, data, out, ["enter"])
    with x.virtual_screen() as (display, display_name), target.session(display_name) as env:
        x.first_screen_and_plate_by_close_box(display, env, target.command(command[0], command[1:]), "/", pictures,
                                              out, "installed")
    return (f"{' '.join(command)}: the first screen and plate equal the installed export "
            "tool's pictures; the close box ends it with 0")


# Figures.

LANGUAGE_BAR = (178, 452, 288, 25)  # drawn with the whole first picture; each arrow changes it
IDLE_SECONDS = 3


def settle(window, box, quiet=0.3):
    """Waits until the pixels in `box` stay the same for `quiet` seconds; returns them."""
    last, since = x.window_pixels(window, box), time.monotonic()
    while time.monotonic() - since < quiet:
        time.sleep(0.02)
        now = x.window_pixels(window, box)
        if now != last:
            last, since = now, time.monotonic()
    return last


def changed_box(before, after, scale=1):
    """The first window row the key changed, over the columns it changed there: a small probe,
    so reading the window back costs about the same at every scale and for both programs."""
    width, stride = x.WIDTH * scale, x.WIDTH * scale * 4
    rows = [y for y in range(x.HEIGHT * scale) if before[y * stride:(y + 1) * stride] != after[y * stride:(y + 1) * stride]]
    if not rows:
        raise Failure("the key changed nothing in the window")
    row = rows[0]
    columns = [c for c in range(width)
               if before[row * stride + 4 * c:row * stride + 4 * c + 4] != after[row * stride + 4 * c:row * stride + 4 * c + 4]]
    return (columns[0], row, columns[-1] - columns[0] + 1, 1)


def wake_ups(pid):
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{tid}/status") as f:
            total += next(int(line.split()[1]) for line in f if line.startswith("voluntary_ctxt_switches"))
    return total


def measure_latency(display, env, name, caption, command, cwd, count, scale=1):
    """(median milliseconds from key to changed pixels over `count` keys, idle wake-ups a second)."""
    program = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = x.find_window(display, caption)
        x.focus(display, window)
        keys = ("Right", "Left")
        whole = (0, 0, x.WIDTH * scale, x.HEIGHT * scale)
        before = settle(window, whole, 1.0)
        x.press(display, keys[0])
        box = changed_box(before, settle(window, whole, 0.3), scale)
        latencies = []
        for i in range(count):
            shown = x.window_pixels(window, box)
            start = time.perf_counter()
            x.press(display, keys[(i + 1) % 2])
            while x.window_pixels(window, box) == shown:
                if time.perf_counter() - start > x.TIMEOUT:
                    raise Failure(f"{name}: key {i} changed nothing")
            latencies.append((time.perf_counter() - start) * 1000)
            settle(window, (0, 0, x.WIDTH, x.HEIGHT), 0.05)
        time.sleep(0.5)
        first = wake_ups(program.pid)
        time.sleep(IDLE_SECONDS)
        return statistics.median(latencies), (wake_ups(program.pid) - first) / IDLE_SECONDS
    finally:
        program.kill()
        program.wait()


def sdl_key_latency(target, viewer, reference, data, count, scales):
    """Key-to-pixels latency and idle wake-ups of the viewer's window against a minimal SDL program
    (bench/key_latency_reference.cpp), both under a private Xvfb. For each program: `count` keys
    sent through XTEST (the viewer gets Left/Right on its language screen, each of which changes
    the picture), and for each key the time until the window's pixels differ, read by XGetImage of
    the first row the keys change (only its changed columns, so the read-back costs alike at every
    scale and for both programs). Idle wake-ups are the growth of voluntary_ctxt_switches, summed
    over all the program's threads, during IDLE_SECONDS without input. The viewer is measured
    again once per scale of `scales` (its --scale option, "1,2"), each set against scale 1."""
    count, scales = int(count), [int(s) for s in scales.split(",") if s]
    largest = max(scales, default=1)
    screen = (max(1024, x.WIDTH * largest + 64), max(768, x.HEIGHT * largest + 64))
    with tempfile.TemporaryDirectory(prefix="key-latency-") as work:
        x.copy_data_files(data, work)  # the viewer runs in a copy: its directory holds only its data
        with x.virtual_screen(screen) as (display, display_name), target.session(display_name) as env:
            results = {"viewer": measure_latency(display, env, "viewer", x.CAPTION, target.command(viewer), work, count),
                       "reference": measure_latency(display, env, "reference", "key latency reference",
                                                    target.command(reference), work, count)}
            for scale in scales:
                results[f"scale {scale}"] = measure_latency(display, env, "viewer", x.CAPTION,
                                                            target.command(viewer, ["--scale", str(scale)]),
                                                            work, count, scale)
    for label, (median, idle) in results.items():
        print(f"{label:9}  median key-to-pixels {median:6.2f} ms  idle wake-ups {idle:5.1f}/s  (N={count})")
    print(f"viewer/reference  {results['viewer'][0] / results['reference'][0]:.2f}x")
    base = results.get("scale 1", results["viewer"])[0]
    for scale in scales:
        print(f"scale {scale}/scale 1  {results[f'scale {scale}'][0] / base:.2f}x")
    return "measured"


def wine_key_latency(target, viewer, data, count):
    """Start to the first picture (the window no longer black) and key to changed pixels of the
    language bar, under Wine, each `count` times (medians)."""
    count = int(count)
    starts, keys = [], []
    with (tempfile.TemporaryDirectory(prefix="drelmiks-wine-") as work,
          x.virtual_screen() as (display, display_name),
          target.session(display_name) as env):
        x.copy_data_files(data, work)
        for _ in range(count):
            x.release_keys(display)
            began = time.monotonic()
            program = subprocess.Popen(target.command(viewer), cwd=work, env=env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            window = x.find_window(display, x.CAPTION)
            black = bytes(x.WIDTH * x.HEIGHT * 3)  # shown until the language screen is drawn
            while x.screenshot(window) == black:
                if time.monotonic() - began > target.step:
                    raise Failure("the window stayed black")
            starts.append(time.monotonic() - began)
            x.focus(display, window)
            time.sleep(0.3)
            for n in range(20):
                before = x.window_pixels(window, LANGUAGE_BAR)
                pressed = time.monotonic()
                x.press(display, "Right" if n % 2 == 0 else "Left")
                while x.window_pixels(window, LANGUAGE_BAR) == before:
                    if time.monotonic() - pressed > x.TIMEOUT:
                        raise Failure("a key changed nothing on screen")
                keys.append(time.monotonic() - pressed)
                time.sleep(0.05)
            x.send_close_request(display, window)  # Dutch confirmed
            time.sleep(0.5)
            x.send_close_request(display, window)  # the exit cell confirmed
            program.wait(timeout=target.step)
    print(f"start to first picture under Wine: median {statistics.median(starts) * 1000:.0f} ms over {count} runs")
    print(f"key to changed pixels under Wine: median {statistics.median(keys) * 1000:.1f} ms over {len(keys)} keys "
          "(key sent with XTEST, pixels read from the X server)")
    return "measured"


def wine_start_by_dpi(target, viewer, data, count):
    """Seconds from the start of wine to the first non-black pixel of the language bar read from
    the X server, at 96 and at 192 DPI, each `count` times (medians)."""
    count = int(count)
    with (tempfile.TemporaryDirectory(prefix="drelmiks-wine-scale-") as work,
          x.virtual_screen(WINE_LARGE_SCREEN) as (display, display_name)):
        x.copy_data_files(data, work)
        try:
            for dpi in (96, 192):
                set_dpi(target, display_name, dpi)
                starts = []
                with target.session(display_name) as env:
                    for _ in range(count):
                        x.release_keys(display)
                        began = time.monotonic()
                        with x.running(target.command(viewer), work, env):
                            window = x.find_window(display, x.CAPTION, timeout=target.step)
                            while True:
                                width = x.place_on_screen(display, window)[2]
                                scale = max(width // x.WIDTH, 1)
                                if x.window_pixels(window, tuple(n * scale for n in LANGUAGE_BAR)).strip(b"\0"):
                                    break
                                if time.monotonic() - began > target.step:
                                    raise Failure("the window stayed black")
                                time.sleep(0.002)
                            starts.append(time.monotonic() - began)
                print(f"start to first picture under Wine at {dpi} DPI: median {statistics.median(starts) * 1000:.0f} ms"
                      f" over {count} runs (from the start of wine to the first non-black pixel of the language bar"
                      " read from the X server)")
        finally:
            set_dpi(target, display_name, 96)
    return "measured"


def clicks_plain_enlarged_and_full_screen():
    # Left of the command bar's row in full screen: a press taken there as the picture's nearest
    # pixel would be one on the first command cell.
    return [(bar_clicks.tour, 1, False, None), (bar_clicks.short_tour, 2, False, None),
            (bar_clicks.short_tour, 2, True, (40, 120 + 470 * 2))]


CASES = [
    # target, scenario, CTest name (None: figures, no test), timeout in seconds, run, fixed inputs
    Case(PROBE, "keys", "RealWindow.MatchesHeadlessPictureUnderXvfb", 180, probe_window.keys),
    Case(PROBE, "error-box", "RealWindow.ProbesErrorBoxesShowTheErrorAndCloseUnderXvfb", 180,
         probe_window.error_boxes),
    Case(SDL, "tour", "RealWindow.ExportedFirstPlateEqualsTheViewersWindowUnderXvfb", 120, tour,
         keys=FIRST_PLATE_KEYS),
    Case(SDL, "clicks", "RealWindow.ClicksOnTheBarsEqualTheirKeysUnderXvfb", 180, clicks,
         runs=clicks_plain_enlarged_and_full_screen()),
    Case(SDL, "scale", "RealWindow.ScaledWindowShowsEveryPixelAsOneBlockUnderXvfb", 120, sdl_scale),
    Case(SDL, "error-box", "RealWindow.MissingDataFileShowsTheErrorBoxUnderXvfb", 120, error_box,
         missing=x.DATA_FILES, args=("--scale", "2", "--data", "{folder}")),
    Case(SDL, "key-latency", None, 0, sdl_key_latency),
    Case(DEB, "installed", None, 0, installed_package),
    Case(WINE, "tour", "WineWindow.TourEqualsTheExportToolsPicturesUnderXvfb", 600, tour, keys=whole_tour()),
    Case(WINE, "clicks", "WineWindow.ClicksOnTheBarsEqualTheirKeysUnderXvfb", 600, clicks,
         runs=[(bar_clicks.tour, 1, False, None), (bar_clicks.short_tour, 2, False, None)]),
    Case(WINE_SCALE, "scale", "WineWindow.ScaleFollowsTheDisplayAndFitsTheScreenUnderXvfb", 600, wine_scale),
    Case(WINE, "folder-names", "WineWindow.DataFoldersOfAnyNameUnderXvfb", 300, folder_names),
    Case(WINE, "error-box", "WineWindow.MissingDataFileShowsTheErrorBoxUnderXvfb", 300, error_box,
         missing=("DRELMIKS.WN1",), args=()),
    Case(WINE, "key-latency", None, 0, wine_key_latency),
    Case(WINE, "start-by-dpi", None, 0, wine_start_by_dpi),
    Case(MSI, "installed", "WineInstaller.InstallsUpgradesStartsAndRemovesUnderXvfb", 600, installer.installed),
]


if __name__ == "__main__":
    sys.exit(x.main(CASES, __doc__))
