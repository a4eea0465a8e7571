#!/usr/bin/env python3
"""Proves that the Windows viewer takes any folder name, under Wine on a virtual X server.
- `drelmiks.exe --data NAME` with a Chinese, a Greek and an accented folder name, given as a
  name relative to the working folder and as a whole Windows path: the language screen and the
  first plate equal the native export tool's pictures, and the close box ends the run with 0.
- A folder of such a name that does not exist is refused with status 2, its name in UTF-8 on
  standard error, and every line of that text ends with CR LF, as do the lines of --help and
  --version on standard output.
Exits 77 (skipped) when Wine, Xvfb or python3-xlib is missing.

usage: wine_folder_names.py DRELMIKS_EXE DRELMIKS_PLATE DATA_DIR OUTPUT_DIR WINEPREFIX"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import x_test_driver as probe  # noqa: E402
from wine_window import WINE_STEP, wine_session  # noqa: E402

FOLDERS = ["数据", "δεδομένα", "Données d'été"]


def windows_path(unix_path):
    """The name Wine gives a Unix path: its Z: drive is the Unix root."""
    return "Z:" + unix_path.replace("/", "\\")


def check_run(display, env, exe, work, data_arg, pictures, out_dir, name):
    probe.release_keys(display)
    with probe.running(["wine", exe, "--data", data_arg], work, env) as (program, errors):
        window = probe.find_window(display, probe.CAPTION)
        probe.await_picture(window, pictures[0], out_dir, f"{name}-language")
        probe.focus(display, window)
        probe.press(display, "Return")
        probe.await_picture(window, pictures[1], out_dir, f"{name}-plate")
        probe.send_close_request(display, window)  # the plate opens on the exit cell
        probe.finish(program, errors, 0, f"--data {data_arg}: the close box on the exit cell", WINE_STEP)


def printed(env, exe, work, args):
    """(status, standard output, standard error) of the viewer on `args`, both streams as bytes."""
    done = subprocess.run(["wine", exe, *args], cwd=work, env=env, capture_output=True, timeout=WINE_STEP)
    return done.returncode, done.stdout, done.stderr


def check_lines_end_in_crlf(text, what):
    if not text.endswith(b"\r\n") or re.search(rb"(?<!\r)\n", text):
        raise probe.Failure(f"{what}: a line does not end with CR LF: {text!r}")


def check_printed_texts(env, exe, work):
    missing = "不存在的δεδομένα"
    status, out, err = printed(env, exe, work, ["--data", missing])
    wanted = f"drelmiks: --data {missing}: no such folder\r\n".encode()
    if status != 2 or not err.startswith(wanted) or out:
        raise probe.Failure(f"--data {missing}: status {status}, standard error {err!r}, wanted it to begin {wanted!r}")
    check_lines_end_in_crlf(err, "the refusal")
    for option in ("--help", "--version"):
        status, out, err = printed(env, exe, work, [option])
        if status != 0 or err or not out:
            raise probe.Failure(f"{option}: status {status}, standard output {out!r}, standard error {err!r}")
        check_lines_end_in_crlf(out, option)


def proof(exe, plate_tool, data_dir, out_dir, prefix):
    os.makedirs(out_dir, exist_ok=True)
    # Wine reads the Unix command line in the locale's encoding: UTF-8, whatever the caller has.
    os.environ.update(LC_CTYPE="C.UTF-8")
    with (tempfile.TemporaryDirectory(prefix="drelmiks-names-") as work,
          probe.virtual_screen() as (display, display_name),
          wine_session(display_name, prefix) as env):
        with tempfile.TemporaryDirectory(prefix="drelmiks-export-") as export:
            pictures = probe.export_pictures(plate_tool, data_dir, export, ["enter"])
        for n, folder in enumerate(FOLDERS):
            os.mkdir(os.path.join(work, folder))
            probe.copy_data_files(data_dir, os.path.join(work, folder))
            data_arg = folder if n % 2 == 0 else windows_path(os.path.join(work, folder))
            check_run(display, env, exe, work, data_arg, pictures, out_dir, f"wine-names-{n}")
        check_printed_texts(env, exe, work)
    return (f"under Wine: --data {', '.join(FOLDERS)} show the export tool's language screen and first plate; "
            "a missing folder of such a name is refused with its name in UTF-8; printed lines end with CR LF")


if __name__ == "__main__":
    sys.exit(probe.run_script(__doc__, proof, tools=("wine", "wineserver", "wineboot")))
