#!/usr/bin/env python3
"""Run inside a root where the package is installed: starts the viewer as its desktop entry
says (installed program, installed data) under Xvfb, and checks that its first screen equals,
pixel for pixel, the picture the installed export tool draws of the installed data; then two
close requests (confirm the language, showing the first plate, then the command bar's exit cell)
must end it with 0.
Takes run_window_probe.py and real_window_plate.py from beside it (as copied into a root) or
from the project's tests.

usage: check_installed_viewer.py DESKTOP_ENTRY WORK_DIR"""
import os
import shlex
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "tests", "platform", "window_probe"), os.path.join(HERE, "..", "tests", "faults")]
import run_window_probe as probe  # noqa: E402
from real_window_plate import await_picture, export_pictures  # noqa: E402


def exec_line(entry):
    with open(entry, encoding="utf-8") as f:
        for line in f:
            if line.startswith("Exec="):
                return shlex.split(line[len("Exec="):].strip())
    raise probe.Failure(f"{entry} has no Exec line")


def main():
    if len(sys.argv) != 3:
        print(__doc__.splitlines()[-1], file=sys.stderr)
        return 2
    command, out_dir = exec_line(sys.argv[1]), sys.argv[2]
    data = command[command.index("--data") + 1]
    os.makedirs(out_dir, exist_ok=True)
    plate_tool = os.path.join(os.path.dirname(command[0]), "drelmiks-plate")  # installed beside the viewer
    first_screen, first_plate = export_pictures(plate_tool, data, out_dir, ["enter"])
    import Xlib.display
    server, display_name = probe.start_xvfb()
    try:
        env = probe.program_environment(display_name)
        display = Xlib.display.Display(display_name)
        with probe.running(command, "/", env) as (program, errors):
            window = probe.find_window(display, probe.CAPTION)
            await_picture(window, first_screen, out_dir, "installed-first-screen")
            # Keys typed before the viewer waits are dropped with the type-ahead: one at a time.
            probe.send_close_request(display, window)
            await_picture(window, first_plate, out_dir, "installed-first-plate")
            probe.send_close_request(display, window)
            probe.finish(program, errors, 0, "the close box on the exit cell")
        print(f"{' '.join(command)}: the first screen and plate equal the installed export "
              "tool's pictures; the close box ends it with 0")
        return 0
    except (probe.Failure, subprocess.SubprocessError, OSError) as failure:
        print("FAILED: " + str(failure), file=sys.stderr)
        return 1
    finally:
        probe.stop_xvfb(server)


if __name__ == "__main__":
    sys.exit(main())
