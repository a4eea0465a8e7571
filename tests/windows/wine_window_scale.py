#!/usr/bin/env python3
"""Proves the scale of the Windows viewer's window under Wine on virtual X servers, against the
native export tool's pictures (the language screen, after Right, the first plate):
- At 192 DPI (Wine's LogPixels) the window without --scale has a 1280 x 960 client area, centred,
  in which every picture pixel is one 2 x 2 block; `--scale 1` keeps 640 x 480 there.
  (At 96 DPI the window is 640 x 480: wine_window.py's tour shows that.)
- `--fullscreen` fills the 1600 x 1200 screen with the picture at the largest whole scale, 2,
  centred on black.
- WM_DPICHANGED to 192, as a move to a monitor of that DPI sends it, makes the window of the
  display's scale 1280 x 960 in 2 x 2 blocks, and back at 96 640 x 480 again; a window of
  --scale 1 keeps its scale (a --scale counts window pixels; it is only lowered where it does
  not fit the new monitor's work area).
- On a 1280 x 1024 screen at 192 DPI the window without --scale is lowered to scale 1 without a
  word, and `--scale 3` gives scale 1, the client area wholly on the screen, and
  the line that says so on standard error, ended with CR LF. (Wine's work area without a panel
  is the whole screen; the framed window of scale 2 is 1280 pixels plus its left and right frame
  wide, so 2 does not fit and 1 is the largest scale that does.)
The manifest in drelmiks.exe declares the awareness of each monitor's DPI (Wine 8 gives the
display's DPI to a program without it too, so the windows above cannot show it) and the Windows
versions from 7 on.
Every run ends with status 0 from the close box on the command bar's exit cell. The prefix is
left at 96 DPI.
With --figures N it reports, instead of proving, the time from start to the first picture at 96
and at 192 DPI (medians of N runs).
Exits 77 (skipped) when Wine, Xvfb or python3-xlib is missing.

usage: wine_window_scale.py DRELMIKS_EXE SEND_DPI_CHANGE_EXE DRELMIKS_PLATE DATA_DIR OUTPUT_DIR WINEPREFIX
       [--figures N]"""
import os
import statistics
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "faults"))
import real_window_scale as scaled  # noqa: E402
import wine_window  # noqa: E402
import x_test_driver as probe  # noqa: E402

LARGE_SCREEN = (1600, 1200)  # room for the framed window at scale 2
SMALL_SCREEN = (1280, 1024)  # the framed window at scale 2 is too wide for it
KEYS = ["right", "enter"]  # the export tool's names
X_KEYS = ["Right", "Return"]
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
        raise probe.Failure(f"{exe} holds no application manifest")
    root = ElementTree.fromstring(data[start:end + len(b"</assembly>")])
    settings = {element.tag.split("}")[1]: (element.text or "").strip() for element in root.iter()
                if element.tag.endswith(("}dpiAware", "}dpiAwareness"))}
    if settings.get("dpiAware") != "true/pm" or settings.get("dpiAwareness", "").split(",")[0] != "PerMonitorV2":
        raise probe.Failure(f"the manifest declares {settings}, not per-monitor DPI awareness (v2)")
    systems = {element.get("Id") for element in root.iter() if element.tag.endswith("}supportedOS")}
    if systems != SUPPORTED_OS:
        raise probe.Failure(f"the manifest names the systems {sorted(systems)}")


def set_dpi(display_name, prefix, dpi):
    """Sets the prefix's DPI; its server ends after, so that the next programs read it."""
    with wine_window.wine_session(display_name, prefix) as env:
        for key in DPI_KEYS:
            subprocess.run(["wine", "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"],
                           env=env, check=True, timeout=wine_window.WINE_STEP, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)


def centred(size, screen):
    return ((screen[0] - size[0]) // 2, (screen[1] - size[1]) // 2)


def await_client(display, window, size, what):
    """Waits until the client area is `size`; returns its place on the screen."""
    deadline = time.monotonic() + probe.TIMEOUT
    while True:
        left, top, width, height = probe.place_on_screen(display, window)
        if (width, height) == size:
            return left, top
        if time.monotonic() > deadline:
            raise probe.Failure(f"{what}: client area {width} x {height}, expected {size[0]} x {size[1]}")
        time.sleep(0.05)


def check_run(display, env, exe, work, args, screen, scale, pictures, out_dir, label, fullscreen=False):
    """The viewer with `args` shows the pictures at `scale`, centred on `screen` (on black when full
    screen), and ends with 0 from the close box on the exit cell; returns its standard error."""
    probe.release_keys(display)
    with probe.running(["wine", exe, *args], work, env) as (program, errors):
        window = probe.find_window(display, probe.CAPTION, timeout=wine_window.WINE_STEP)
        picture_size = (probe.WIDTH * scale, probe.HEIGHT * scale)
        client = screen if fullscreen else picture_size
        place = await_client(display, window, client, label)
        if place != ((0, 0) if fullscreen else centred(client, screen)):
            raise probe.Failure(f"{label}: client area at {place}")
        inside = centred(picture_size, screen) if fullscreen else (0, 0)
        shot = scaled.await_scaled(window, client, inside, scale, pictures[0], out_dir, f"{label}-language")
        if fullscreen:
            scaled.check_outside_black(shot, *client, *inside, scale, label)
        probe.focus(display, window)
        for key, picture, step in zip(X_KEYS, pictures[1:], ("after-right", "first-plate")):
            probe.press(display, key)
            scaled.await_scaled(window, client, inside, scale, picture, out_dir, f"{label}-{step}")
        probe.send_close_request(display, window)
        text = probe.finish(program, errors, 0, f"{label}: the close box on the exit cell", wine_window.WINE_STEP)
        probe.find_window(display, probe.CAPTION, present=False)
    return text


def check_dpi_change(display, env, exe, sender, work, pictures, out_dir):
    """WM_DPICHANGED to 192 and back to 96 in a window of the display's scale."""
    probe.release_keys(display)
    with probe.running(["wine", exe], work, env) as (program, errors):
        window = probe.find_window(display, probe.CAPTION, timeout=wine_window.WINE_STEP)
        # At 96 DPI first, as opened; then as moved to a monitor of 192 DPI and back.
        for sent, dpi, scale in ((False, 96, 1), (True, 192, 2), (True, 96, 1)):
            label = f"wine-dpi-change-{dpi}" + ("" if sent else "-opened")
            size = (probe.WIDTH * scale, probe.HEIGHT * scale)
            if sent:
                subprocess.run(["wine", sender, str(dpi)], env=env, check=True, timeout=wine_window.WINE_STEP,
                               stdout=subprocess.DEVNULL)
            await_client(display, window, size, label)
            scaled.await_scaled(window, size, (0, 0), scale, pictures[0], out_dir, label)
        # And keys still reach the moved window.
        probe.focus(display, window)
        for key, picture, step in zip(X_KEYS, pictures[1:], ("after-right", "first-plate")):
            probe.press(display, key)
            scaled.await_scaled(window, size, (0, 0), scale, picture, out_dir, f"wine-dpi-change-{step}")
        probe.send_close_request(display, window)
        probe.finish(program, errors, 0, "the close box on the exit cell after the DPI changes", wine_window.WINE_STEP)


def check_dpi_change_kept_scale(display, env, exe, sender, work, pictures, out_dir):
    """WM_DPICHANGED to 192 in a window of --scale 1: the asked scale stays, as it fits. The key
    after the message is handled after it, so its picture at scale 1 shows that no resize came."""
    probe.release_keys(display)
    size = (probe.WIDTH, probe.HEIGHT)
    with probe.running(["wine", exe, "--scale", "1"], work, env) as (program, errors):
        window = probe.find_window(display, probe.CAPTION, timeout=wine_window.WINE_STEP)
        scaled.await_scaled(window, size, (0, 0), 1, pictures[0], out_dir, "wine-dpi-change-scale1")
        subprocess.run(["wine", sender, "192"], env=env, check=True, timeout=wine_window.WINE_STEP,
                       stdout=subprocess.DEVNULL)
        probe.focus(display, window)
        for key, picture, step in zip(X_KEYS, pictures[1:], ("after-right", "first-plate")):
            probe.press(display, key)
            scaled.await_scaled(window, size, (0, 0), 1, picture, out_dir, f"wine-dpi-change-scale1-{step}")
        if tuple(probe.place_on_screen(display, window)[2:]) != size:
            raise probe.Failure("--scale 1: the window changed its size on WM_DPICHANGED")
        probe.send_close_request(display, window)
        probe.finish(program, errors, 0, "the close box on the exit cell after the DPI change", wine_window.WINE_STEP)


def start_figures(display, env, exe, work, count):
    """Seconds from start to the first picture (the language bar no longer black), `count` times."""
    starts = []
    language_bar = (178, 452, 288, 25)  # drawn with the whole first picture
    for _ in range(count):
        probe.release_keys(display)
        began = time.monotonic()
        with probe.running(["wine", exe], work, env) as (program, errors):
            window = probe.find_window(display, probe.CAPTION, timeout=wine_window.WINE_STEP)
            while True:
                width = probe.place_on_screen(display, window)[2]
                scale = max(width // probe.WIDTH, 1)
                if probe.window_pixels(window, tuple(n * scale for n in language_bar)).strip(b"\0"):
                    break
                if time.monotonic() - began > wine_window.WINE_STEP:
                    raise probe.Failure("the window stayed black")
                time.sleep(0.002)
            starts.append(time.monotonic() - began)
    return starts


def main():
    args = sys.argv[1:]
    count = 0
    if len(args) == 8 and args[6] == "--figures":
        count = int(args[7])
        args = args[:6]
    if len(args) != 6:
        print(__doc__.splitlines()[-2], file=sys.stderr)
        return 2
    reason = probe.skip_reason(("wine", "wineserver", "wineboot"))
    if reason:
        print("skipped: " + reason)
        return probe.SKIP
    exe, sender, plate_tool, data_dir, out_dir, prefix = (os.path.abspath(arg) for arg in args)
    os.makedirs(out_dir, exist_ok=True)
    try:
        check_manifest(exe)
        with tempfile.TemporaryDirectory(prefix="drelmiks-wine-scale-") as work:
            probe.copy_data_files(data_dir, work)
            with tempfile.TemporaryDirectory(prefix="drelmiks-export-") as export:
                pictures = probe.export_pictures(plate_tool, data_dir, export, KEYS)
            with probe.virtual_screen(LARGE_SCREEN) as (display, display_name):
                try:
                    if count:
                        for dpi in (96, 192):
                            set_dpi(display_name, prefix, dpi)
                            with wine_window.wine_session(display_name, prefix) as env:
                                starts = start_figures(display, env, exe, work, count)
                            print(f"start to first picture under Wine at {dpi} DPI: median "
                                  f"{statistics.median(starts) * 1000:.0f} ms over {count} runs (from the start of "
                                  "wine to the first non-black pixel of the language bar read from the X server)")
                        return 0
                    set_dpi(display_name, prefix, 192)
                    with wine_window.wine_session(display_name, prefix) as env:
                        for run_args, scale, label in (([], 2, "wine-192dpi"), (["--scale", "1"], 1, "wine-192dpi-scale1")):
                            text = check_run(display, env, exe, work, run_args, LARGE_SCREEN, scale, pictures,
                                             out_dir, label)
                            if text:
                                raise probe.Failure(f"{label}: standard error held {text!r}")
                finally:
                    set_dpi(display_name, prefix, 96)
                with wine_window.wine_session(display_name, prefix) as env:
                    check_run(display, env, exe, work, ["--fullscreen"], LARGE_SCREEN, 2, pictures, out_dir,
                              "wine-fullscreen", fullscreen=True)
                    check_dpi_change(display, env, exe, sender, work, pictures, out_dir)
                    check_dpi_change_kept_scale(display, env, exe, sender, work, pictures, out_dir)
            # At 192 DPI on the small screen: the display's scale, 2, does not fit either and
            # becomes 1 without a word; an asked 3 becomes 1 with its line.
            with probe.virtual_screen(SMALL_SCREEN) as (display, display_name):
                try:
                    set_dpi(display_name, prefix, 192)
                    with wine_window.wine_session(display_name, prefix) as env:
                        text = check_run(display, env, exe, work, [], SMALL_SCREEN, 1, pictures, out_dir,
                                         "wine-192dpi-lowered")
                        if text:
                            raise probe.Failure(f"the display's scale lowered: standard error held {text!r}")
                        text = check_run(display, env, exe, work, ["--scale", "3"], SMALL_SCREEN, 1, pictures,
                                         out_dir, "wine-scale3-lowered")
                finally:
                    set_dpi(display_name, prefix, 96)
            line = (f"drelmiks: --scale 3 does not fit the screen's usable {SMALL_SCREEN[0]} x {SMALL_SCREEN[1]} "
                    "pixels; scale 1 is used\r\n")
            if text != line:
                raise probe.Failure(f"--scale 3 on {SMALL_SCREEN}: standard error held {text!r}, expected {line!r}")
        print("manifest: per-monitor DPI awareness v2, Windows 7 to 11; under Wine: 1280 x 960 in 2 x 2 blocks at 192 DPI, --scale 1 kept there; full screen at scale 2 on "
              "black; WM_DPICHANGED to 192 and back follows, --scale 1 stays; on 1280 x 1024 the display's 2 lowered to 1 without a word and --scale 3 to 1 with its line")
        return 0
    except (probe.Failure, OSError, subprocess.SubprocessError) as failure:
        print("FAILED: " + str(failure), file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
