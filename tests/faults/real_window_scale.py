#!/usr/bin/env python3
"""Proves the enlarged window under a virtual X server. `drelmiks --scale N --data DIR`, N = 2, 3
and 4, must show a 640N x 480N client area, centred and not resizable, in which every N x N block
is one colour and whose picture, taken one pixel per block, equals the export tool's picture of
the same keys (the language screen, after Right, then the first plate); the close box then ends
the viewer with status 0 from the command bar's exit cell. `--fullscreen` on a 2600 x 2000 screen
must show the same picture at scale 4, centred on black. At scale 2 a missing data file must still bring the
error box, which Return closes with status 2. On a 1280 x 1024 screen `--scale 3` must be lowered
to the largest scale whose window lies wholly on the screen (2: without a window manager the
window has no frame), saying so in one line on standard error, while `--scale 2`, which fits,
says nothing. Exits 77 (skipped) when Xvfb or python3-xlib is missing.

usage: real_window_scale.py DRELMIKS DRELMIKS_PLATE DATA_DIR OUTPUT_DIR"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import x_test_driver as probe  # noqa: E402

SCREEN = (2600, 2000)  # room for every scale up to 4; full screen takes scale 4 with a margin
SCALES = (2, 3, 4)
SMALL_SCREEN = (1280, 1024)  # holds 640 x 480 at 2 but not at 3
KEYS = ["right", "enter"]  # the export tool's names; the viewer gets the same keys as X names them
X_KEYS = ["Right", "Return"]


def blocks_to_picture(shot, width, left, top, scale, name):
    """The 640 x 480 picture under the scaled one, one pixel per block; fails unless every
    scale x scale block is one colour."""
    step = 3 * scale
    picture = bytearray(probe.WIDTH * probe.HEIGHT * 3)
    for y in range(probe.HEIGHT):
        start = ((top + y * scale) * width + left) * 3
        row = shot[start:start + probe.WIDTH * step]
        for dy in range(1, scale):
            below = ((top + y * scale + dy) * width + left) * 3
            if shot[below:below + probe.WIDTH * step] != row:
                raise probe.Failure(f"{name}: the window rows of picture row {y} differ within its blocks")
        channels = [row[c::step] for c in range(3)]  # the first window pixel of every block
        for dx in range(1, scale):
            if any(row[3 * dx + c::step] != channels[c] for c in range(3)):
                raise probe.Failure(f"{name}: a block of picture row {y} is not one colour")
        out = memoryview(picture)[y * probe.WIDTH * 3:(y + 1) * probe.WIDTH * 3]
        out[0::3], out[1::3], out[2::3] = channels
    return bytes(picture)


def await_scaled(window, size, place, scale, expected, out_dir, name):
    """Waits until the window shows `expected` scaled; otherwise fails with the pictures kept."""
    width, height = size
    left, top = place
    deadline = time.monotonic() + probe.TIMEOUT
    while True:
        shot = probe.screenshot(window, width, height)
        try:
            picture = blocks_to_picture(shot, width, left, top, scale, name)
            if picture == expected or time.monotonic() > deadline:
                break
        except probe.Failure:
            if time.monotonic() > deadline:
                probe.write_png(os.path.join(out_dir, name + "-ACTUAL.png"), shot, width, height)
                raise
        time.sleep(0.05)
    probe.compare(picture, expected, out_dir, name)
    return shot


def check_outside_black(shot, width, height, left, top, scale, name):
    right, bottom = left + probe.WIDTH * scale, top + probe.HEIGHT * scale
    for y in range(height):
        row = shot[y * width * 3:(y + 1) * width * 3]
        outside = row if not top <= y < bottom else row[:left * 3] + row[right * 3:]
        if outside.strip(b"\0"):
            raise probe.Failure(f"{name}: a pixel of row {y} outside the picture is not black")


def largest_scale_that_fits(asked, screen, frame):
    """The rule the viewer follows, here from the frame the test observed."""
    scale = asked
    while scale > 1 and (probe.WIDTH * scale + frame[0] > screen[0] or probe.HEIGHT * scale + frame[1] > screen[1]):
        scale -= 1
    return scale


def check_scaled_run(display, viewer, data, env, pictures, out_dir, scale, fullscreen=False, asked=None,
                     screen=SCREEN):
    """Runs the viewer at --scale `asked` (default `scale`) or full screen and proves it shows
    `scale`; returns what it wrote on standard error."""
    probe.release_keys(display)
    asked = scale if asked is None else asked
    args = [viewer, "--data", data] + (["--fullscreen"] if fullscreen else ["--scale", str(asked)])
    label = "fullscreen" if fullscreen else f"scale{scale}" + (f"-asked{asked}" if asked != scale else "")
    wanted = (probe.WIDTH * scale, probe.HEIGHT * scale)
    with probe.running(args, "/", env) as (program, errors):
        window = probe.find_window(display, probe.CAPTION)
        left, top, *size = probe.place_on_screen(display, window)
        size = tuple(size)
        if fullscreen:
            if size != SCREEN or (left, top) != (0, 0):
                raise probe.Failure(f"full screen: client area {size} at {left}, {top}")
            place = ((SCREEN[0] - wanted[0]) // 2, (SCREEN[1] - wanted[1]) // 2)
        else:
            probe.check_fixed_and_centred(display, window, wanted, screen, label)
            place = (0, 0)
        shot = await_scaled(window, size, place, scale, pictures[0], out_dir, f"{label}-language")
        if fullscreen:
            check_outside_black(shot, *size, *place, scale, label)
        probe.focus(display, window)
        for key, picture, step in zip(X_KEYS, pictures[1:], ("after-right", "first-plate")):
            probe.press(display, key)
            await_scaled(window, size, place, scale, picture, out_dir, f"{label}-{step}")
        # The command bar opens on its exit cell, and the close box confirms like a key.
        probe.send_close_request(display, window)
        text = probe.finish(program, errors, 0, f"{label}: the close box on the exit cell")
        probe.find_window(display, probe.CAPTION, present=False)
    return text


def frame_of(display, window):
    """What the desktop adds around the client area: none unless a window manager reparented it."""
    parent = window.query_tree().parent
    if parent == display.screen().root:
        return (0, 0)
    outer, own = parent.get_geometry(), window.get_geometry()
    return (outer.width - own.width, outer.height - own.height)


def check_lowered_scale(display, viewer, data, env, pictures, out_dir):
    """--scale 3 on the small screen: the rule's scale, wholly on screen, and the one line."""
    probe.release_keys(display)
    with probe.running([viewer, "--data", data, "--scale", "1"], "/", env) as (program, errors):
        frame = frame_of(display, probe.find_window(display, probe.CAPTION))
    expected = largest_scale_that_fits(3, SMALL_SCREEN, frame)
    if expected == 3:
        raise probe.Failure(f"a frame of {frame} lets scale 3 fit {SMALL_SCREEN}: no test of lowering")
    text = check_scaled_run(display, viewer, data, env, pictures, out_dir, expected, asked=3, screen=SMALL_SCREEN)
    line = (f"drelmiks: --scale 3 does not fit the screen's usable {SMALL_SCREEN[0]} x {SMALL_SCREEN[1]} pixels; "
            f"scale {expected} is used\n")
    if text != line:
        raise probe.Failure(f"--scale 3 on {SMALL_SCREEN}: standard error held {text!r}, expected {line!r}")
    text = check_scaled_run(display, viewer, data, env, pictures, out_dir, 2, screen=SMALL_SCREEN)
    if text:
        raise probe.Failure(f"--scale 2, which fits {SMALL_SCREEN}, wrote {text!r} on standard error")
    return expected


def check_error_box(display, viewer, empty, env):
    probe.release_keys(display)
    with probe.running([viewer, "--scale", "2", "--data", empty], "/", env) as (program, errors):
        box = probe.find_window(display, "Error")
        probe.focus(display, box)
        probe.press(display, "Return")
        text = probe.finish(program, errors, 2, "Return on the error box at scale 2")
        if not text.startswith("Runtime error 2 at $"):
            raise probe.Failure(f"a missing data file at scale 2 reported {text!r}")


def proof(viewer, plate_tool, data_dir, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="drelmiks-scale-") as work:
        data = os.path.join(work, "data")
        empty = os.path.join(work, "empty")
        os.makedirs(empty)
        probe.copy_data_files(data_dir, data)
        pictures = probe.export_pictures(plate_tool, data, work, KEYS)
        with probe.virtual_screen(SCREEN) as (display, display_name):
            env = probe.program_environment(display_name)
            for scale in SCALES:
                check_scaled_run(display, viewer, data, env, pictures, out_dir, scale)
            check_scaled_run(display, viewer, data, env, pictures, out_dir, 4, fullscreen=True)
            check_error_box(display, viewer, empty, env)
        with probe.virtual_screen(SMALL_SCREEN) as (display, display_name):
            env = probe.program_environment(display_name)
            lowered = check_lowered_scale(display, viewer, data, env, pictures, out_dir)
    return (f"at scales {SCALES} and full screen (scale 4) every block is one colour and the picture equals the"
            f" exported one; keys, close box and error box work; --scale 3 on {SMALL_SCREEN} is lowered to"
            f" {lowered} with its line on standard error")


if __name__ == "__main__":
    sys.exit(probe.run_script(__doc__, proof))
