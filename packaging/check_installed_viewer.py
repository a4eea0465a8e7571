#!/usr/bin/env python3
"""Run inside a root where the package is installed: starts the viewer as its desktop entry
says (installed program, installed data) under Xvfb, and checks that its first screen equals,
pixel for pixel, the picture the installed export tool draws of the installed data; then two
close requests (confirm the language, showing the first plate, then the command bar's exit cell)
must end it with 0.
Takes the X test driver (x_test_driver.py) from beside it, as copied into a root, or from the
project's tests/support.

usage: check_installed_viewer.py DESKTOP_ENTRY WORK_DIR"""
import os
import shlex
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "tests", "support")]
import x_test_driver as x  # noqa: E402


def exec_line(entry):
    with open(entry, encoding="utf-8") as f:
        for line in f:
            if line.startswith("Exec="):
                return shlex.split(line[len("Exec="):].strip())
    raise x.Failure(f"{entry} has no Exec line")


def main():
    if len(sys.argv) != 3:
        print(__doc__.splitlines()[-1], file=sys.stderr)
        return 2
    command, out_dir = exec_line(sys.argv[1]), sys.argv[2]
    data = command[command.index("--data") + 1]
    os.makedirs(out_dir, exist_ok=True)
    plate_tool = os.path.join(os.path.dirname(command[0]), "drelmiks-plate")  # installed beside the viewer
    try:
        first_screen, first_plate = x.export_pictures(plate_tool, data, out_dir, ["enter"])
        with (x.virtual_screen() as (display, display_name),
              x.running(command, "/", x.program_environment(display_name)) as (program, errors)):
            window = x.find_window(display, x.CAPTION)
            x.await_picture(window, first_screen, out_dir, "installed-first-screen")
            # Keys typed before the viewer waits are dropped with the type-ahead: one at a time.
            x.send_close_request(display, window)
            x.await_picture(window, first_plate, out_dir, "installed-first-plate")
            x.send_close_request(display, window)
            x.finish(program, errors, 0, "the close box on the exit cell")
        print(f"{' '.join(command)}: the first screen and plate equal the installed export "
              "tool's pictures; the close box ends it with 0")
        return 0
    except (x.Failure, subprocess.SubprocessError, OSError) as failure:
        print("FAILED: " + str(failure), file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
