#!/usr/bin/env python3
"""Proves the plate export tool against the real window under a virtual X server: the viewer
runs in a directory holding a copy of the data set; after Enter (the language confirmed) its
window must equal, pixel for pixel, the picture the export tool writes for the same key; after
a second Enter (the command bar opens on its exit cell) the viewer must end with status 0.
Exits 77 (skipped) when Xvfb or python3-xlib is missing.

usage: real_window_plate.py DRELMIKS DRELMIKS_PLATE DATA_DIR OUTPUT_DIR"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import x_test_driver as x  # noqa: E402


def check_viewer(display, viewer, work, env, language, plate, out_dir):
    x.release_keys(display)
    with x.running([viewer], work, env) as (program, errors):
        window = x.find_window(display, x.CAPTION)
        # The language screen is shown only once the viewer waits for a key; a key typed
        # earlier would be thrown away with the type-ahead.
        x.await_picture(window, language, out_dir, "plate-window-language")
        x.focus(display, window)
        x.press(display, "Return")
        x.await_picture(window, plate, out_dir, "plate-window-first-plate")
        x.press(display, "Return")
        x.finish(program, errors, 0, "the exit command")
        x.find_window(display, x.CAPTION, present=False)


def proof(viewer, plate_tool, data_dir, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="drelmiks-window-") as work:
        x.copy_data_files(data_dir, work)
        # The viewer's directory holds only its data files: the pictures are removed again.
        language, plate = x.export_pictures(plate_tool, work, work, ["enter"])
        with x.virtual_screen() as (display, display_name):
            check_viewer(display, viewer, work, x.program_environment(display_name), language, plate, out_dir)
    return "the exported first plate equals the real window; the exit command ends the viewer with 0"


if __name__ == "__main__":
    sys.exit(x.run_script(__doc__, proof))
