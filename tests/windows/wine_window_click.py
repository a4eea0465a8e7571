#!/usr/bin/env python3
"""Proves clicks in the Windows viewer's window under Wine on a virtual X server: a run driven by
the first mouse button alone (a click on a language, then clicks on command cells on both sides
of the exit cell, and last on the exit) shows after every click the native export tool's picture
of the keys the click stands for (arrows to the cell, then Enter), pixel for pixel, and ends with
status 0. Clicks beside the active bar change nothing: each is sent together with the next click,
whose picture counts no keys for it. A shorter run does the same in the window enlarged twice (--scale 2). Exits 77 (skipped) when Wine, Xvfb or python3-xlib is missing.

usage: wine_window_click.py DRELMIKS_EXE DRELMIKS_PLATE DATA_DIR OUTPUT_DIR WINEPREFIX"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "faults"))
import bar_clicks  # noqa: E402
import real_window_scale as scaled  # noqa: E402
import wine_window  # noqa: E402
import x_test_driver as probe  # noqa: E402


SCREEN = (1600, 1200)  # room for the window at scale 2


def export(plate_tool, data_dir, steps):
    """The export tool's pictures of the keys of `steps`, which end with the exit."""
    keys = bar_clicks.keys_of(steps)
    with tempfile.TemporaryDirectory(prefix="drelmiks-export-") as export_dir:
        pictures = probe.export_pictures(plate_tool, data_dir, export_dir, keys)
    if len(pictures) != bar_clicks.bursts(steps)[-1][2]:
        raise probe.Failure(f"the export tool made {len(pictures)} pictures for {len(keys)} keys that end with "
                            "the exit")
    return pictures


def check_clicks(display, env, exe, work, pictures, steps, out_dir, scale=1):
    bursts = bar_clicks.bursts(steps)
    label = "wine-click" if scale == 1 else f"wine-click-scale{scale}"
    size = (probe.WIDTH * scale, probe.HEIGHT * scale)
    probe.release_keys(display)
    with probe.running(["wine", exe, "--scale", str(scale)], work, env) as (program, errors):
        window = probe.find_window(display, probe.CAPTION)
        probe.check_fixed_and_centred(display, window, size, SCREEN)

        def await_shown(index, name):
            scaled.await_scaled(window, size, (0, 0), scale, pictures[index], out_dir, f"{label}-{name}")

        bar_clicks.play(display, window, bursts, (0, 0), scale, await_shown,
                        lambda what: probe.finish(program, errors, 0, what, wine_window.WINE_STEP), label)
        probe.find_window(display, probe.CAPTION, present=False)


def proof(exe, plate_tool, data_dir, out_dir, prefix):
    os.makedirs(out_dir, exist_ok=True)
    steps, short = bar_clicks.tour(), bar_clicks.short_tour()
    with (tempfile.TemporaryDirectory(prefix="drelmiks-wine-click-") as work,
          probe.virtual_screen(SCREEN) as (display, display_name),
          wine_window.wine_session(display_name, prefix) as env):
        probe.copy_data_files(data_dir, work)
        check_clicks(display, env, exe, work, export(plate_tool, data_dir, steps), steps, out_dir)
        check_clicks(display, env, exe, work, export(plate_tool, data_dir, short), short, out_dir, scale=2)
    return (f"under Wine: {len(steps)} clicks on and beside both bars, and {len(short)} in the window enlarged"
            " twice, gave the export tool's pictures of their keys; the click on the exit cell ended each run"
            " with 0")


if __name__ == "__main__":
    sys.exit(probe.run_script(__doc__, proof, tools=("wine", "wineserver", "wineboot")))
