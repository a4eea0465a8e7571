#!/usr/bin/env python3
"""The viewer's command line as a user meets it. --help and --version end with status 0 and
print to standard output; every bad option or value ends with status 2, the reason and the usage
on standard error, and opens no window. The runs have no display (DISPLAY, WAYLAND_DISPLAY and
SDL_VIDEODRIVER unset), so an attempt at a window would end with status 1 and "no window can be
opened": two control runs with good options show that it does. The data files are never changed.

usage: viewer_command_line.py DRELMIKS DATA_DIR VERSION"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

NO_WINDOW = "no window can be opened"


def run(viewer, args, env):
    done = subprocess.run([viewer] + args, env=env, capture_output=True, timeout=30, stdin=subprocess.DEVNULL)
    return done.returncode, done.stdout.decode("latin-1"), done.stderr.decode("latin-1")


def fingerprint(folder):
    return {name: (hashlib.sha256(open(os.path.join(folder, name), "rb").read()).hexdigest(),
                   os.stat(os.path.join(folder, name)).st_mtime_ns) for name in sorted(os.listdir(folder))}


def main():
    if len(sys.argv) != 4:
        print(__doc__.splitlines()[-1], file=sys.stderr)
        return 2
    viewer, data_dir, version = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    failures = []
    with tempfile.TemporaryDirectory(prefix="drelmiks-options-") as work:
        data = os.path.join(work, "data")
        os.makedirs(data)
        for name in ("DRELMIKS.WN1", "DRELMIKS.WN2"):
            shutil.copy2(os.path.join(data_dir, name), os.path.join(data, name))
        empty = os.path.join(work, "empty")
        os.makedirs(empty)
        before = fingerprint(data)
        a_file = os.path.join(data, "DRELMIKS.WN1")

        # (arguments, status, text wanted on stdout, text wanted on stderr)
        good = [
            (["--help"], 0, "usage: drelmiks [--data DIR]", None),
            (["--version"], 0, f"drelmiks {version}\n", None),
        ]
        bad = [
            (["--bogus"], "unknown option --bogus"),
            (["--scale", "0"], "--scale takes a whole number from 1 to 4, not \"0\""),
            (["--scale", "5", "--data", data], "not \"5\""),
            (["--scale"], "--scale needs a value"),
            (["--data", data, "--scale", "2", "--fullscreen"], "exclude each other"),
            (["--data", os.path.join(work, "missing")], "--data " + os.path.join(work, "missing") + ": no such folder"),
            (["--data", a_file], "--data " + a_file + ": not a folder"),
            ([data], "unexpected argument"),
        ]
        for args, status, out, err in good:
            got, stdout, stderr = run(viewer, args, env)
            if got != status or out not in stdout or stderr:
                failures.append(f"{args}: status {got}, stdout {stdout[:80]!r}, stderr {stderr[:200]!r}")
        for args, reason in bad:
            got, stdout, stderr = run(viewer, args, env)
            if (got != 2 or stdout or not stderr.startswith("drelmiks: ") or reason not in stderr
                    or "usage: drelmiks" not in stderr or NO_WINDOW in stderr or "Runtime error" in stderr):
                failures.append(f"{args}: status {got}, stdout {stdout[:80]!r}, stderr {stderr[:300]!r}")
        # Controls: good options go on to the data files and then to the window, which fails here.
        for args in (["--data", data, "--scale", "4"], ["--fullscreen", f"--data={data}"]):
            got, _, stderr = run(viewer, args, env)
            if got != 1 or NO_WINDOW not in stderr:
                failures.append(f"control {args}: status {got}, stderr {stderr[:300]!r}; "
                                "a window attempt would not show in the runs above")
        # A folder without the data files is the data module's run-time error 2, not a usage error.
        got, _, stderr = run(viewer, ["--data", empty], env)
        if got != 2 or not stderr.startswith("Runtime error 2 at $") or "usage" in stderr:
            failures.append(f"--data of an empty folder: status {got}, stderr {stderr[:300]!r}")
        if fingerprint(data) != before:
            failures.append("a run changed the data files")
    for failure in failures:
        print("FAILED: " + failure, file=sys.stderr)
    if not failures:
        print(f"--help and --version end with 0; {len(bad)} bad command lines end with 2 before any window")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
