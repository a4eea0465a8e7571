#!/usr/bin/env python3
"""Proves clicks in the real window under a virtual X server: a run driven by the first mouse
button alone (a click on a language, then clicks on command cells on both sides of the exit
cell, and last on the exit) shows after every click the export tool's picture of the keys the
click stands for (arrows to the cell, then Enter), pixel for pixel, and ends with status 0. Clicks
beside the active bar change nothing: each is sent together with the next click, whose picture
counts no keys for it. Run in the window as it opens, in the window enlarged twice, and full
screen, where a click on the black margin, at the start of every burst, is no click either. Exits 77 (skipped) when Xvfb or python3-xlib is missing.

usage: real_window_click.py DRELMIKS DRELMIKS_PLATE DATA_DIR OUTPUT_DIR"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, HERE)
import bar_clicks  # noqa: E402
import real_window_scale as scaled  # noqa: E402
import x_test_driver as probe  # noqa: E402

SCREEN = (1600, 1200)  # full screen: the picture at scale 2, 160 and 120 pixels from the edges


def check_run(display, tools, data, work, env, steps, out_dir, label, scale=1, fullscreen=False, margin=None):
    """Runs the viewer, clicks `steps` and compares the window after each burst of clicks with the
    export tool's picture; `margin`, a window point beside the picture, starts every burst."""
    viewer, plate_tool = tools
    keys = bar_clicks.keys_of(steps)
    pictures = probe.export_pictures(plate_tool, data, work, keys)
    bursts = bar_clicks.bursts(steps)
    if len(pictures) != bursts[-1][2]:
        raise probe.Failure(f"{label}: the export tool made {len(pictures)} pictures for {len(keys)} keys "
                            "that end with the exit")
    probe.release_keys(display)
    args = [viewer, "--data", data] + (["--fullscreen"] if fullscreen else ["--scale", str(scale)])
    with probe.running(args, "/", env) as (program, errors):
        window = probe.find_window(display, probe.CAPTION)
        _, _, width, height = probe.place_on_screen(display, window)
        place = ((width - probe.WIDTH * scale) // 2, (height - probe.HEIGHT * scale) // 2)

        def await_shown(index, name):
            scaled.await_scaled(window, (width, height), place, scale, pictures[index], out_dir, f"{label}-{name}")

        bar_clicks.play(display, window, bursts, place, scale, await_shown,
                        lambda what: probe.finish(program, errors, 0, what), label, margin)
        probe.find_window(display, probe.CAPTION, present=False)


def proof(viewer, plate_tool, data_dir, out_dir):
    tools = (viewer, plate_tool)
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="drelmiks-click-") as work:
        data = os.path.join(work, "data")
        probe.copy_data_files(data_dir, data)
        tour = bar_clicks.tour()
        with probe.virtual_screen(SCREEN) as (display, display_name):
            env = probe.program_environment(display_name)
            check_run(display, tools, data, work, env, tour, out_dir, "click")
            check_run(display, tools, data, work, env, bar_clicks.short_tour(), out_dir, "click-scale2", scale=2)
            # Left of the command bar's row: a press taken there as the picture's nearest
            # pixel would be one on the first command cell.
            check_run(display, tools, data, work, env, bar_clicks.short_tour(), out_dir, "click-fullscreen", scale=2,
                      fullscreen=True, margin=(40, 120 + 470 * 2))
    return (f"{len(tour)} clicks in the window, and a short run enlarged twice and full screen, gave the export"
            " tool's pictures of their keys; clicks beside the bars and on the margin gave none")


if __name__ == "__main__":
    sys.exit(probe.run_script(__doc__, proof))
