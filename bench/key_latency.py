#!/usr/bin/env python3
"""Key-to-pixels latency and idle wake-ups of the viewer's real window against a minimal SDL
program, both under a private Xvfb. For each program: N keys sent through XTEST (the viewer gets
Left/Right on its language screen, each of which changes the picture), and for each key the time
until the window's pixels differ, read by XGetImage of the region the keys change. Idle wake-ups
are the growth of voluntary_ctxt_switches, summed over all the program's threads, during
IDLE_SECONDS without input. Usage: key_latency.py VIEWER REFERENCE DATA_DIR [N]"""
import os, select, shutil, statistics, subprocess, sys, tempfile, time

from Xlib import X, XK, display as xdisplay
from Xlib.ext import xtest

CAPTIONS = {"viewer": "Morvenbek data presentation", "reference": "key latency reference"}
IDLE_SECONDS = 3
TIMEOUT = 15


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp"], pass_fds=[write_end],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        if not select.select([read_end], [], [], TIMEOUT)[0]:
            raise SystemExit("Xvfb did not start")
        number += os.read(read_end, 16)
    os.close(read_end)
    return server, ":" + number.decode().strip()


def find_window(d, name):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        for w in d.screen().root.query_tree().children:
            try:
                if w.get_attributes().map_state == X.IsViewable and w.get_wm_name() == name:
                    return w
            except Exception:
                pass
        time.sleep(0.05)
    raise SystemExit(f"no window {name!r}")


def grab(w, box=(0, 0, 640, 480)):
    return w.get_image(*box, X.ZPixmap, 0xFFFFFFFF).data


def settle(w, quiet=0.3):
    """Waits until the picture stays the same for `quiet` seconds."""
    last, since = grab(w), time.monotonic()
    while time.monotonic() - since < quiet:
        time.sleep(0.02)
        now = grab(w)
        if now != last:
            last, since = now, time.monotonic()
    return last


def changed_box(before, after):
    rows = [y for y in range(480) if before[y * 2560:(y + 1) * 2560] != after[y * 2560:(y + 1) * 2560]]
    if not rows:
        raise SystemExit("the key changed nothing in the window")
    return (0, rows[0], 640, rows[-1] - rows[0] + 1)


def press(d, keycode):
    xtest.fake_input(d, X.KeyPress, keycode)
    xtest.fake_input(d, X.KeyRelease, keycode)
    d.flush()


def wake_ups(pid):
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{tid}/status") as f:
            total += next(int(l.split()[1]) for l in f if l.startswith("voluntary_ctxt_switches"))
    return total


def measure(d, name, command, cwd, n):
    program = subprocess.Popen(command, cwd=cwd, env=dict(os.environ, DISPLAY=d.get_display_name()),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        w = find_window(d, CAPTIONS[name])
        w.set_input_focus(X.RevertToParent, X.CurrentTime)
        d.sync()
        keys = [d.keysym_to_keycode(XK.string_to_keysym(k)) for k in ("Right", "Left")]
        before = settle(w, 1.0)
        press(d, keys[0])
        box = changed_box(before, settle(w))
        latencies = []
        for i in range(n):
            shown = grab(w, box)
            start = time.perf_counter()
            press(d, keys[(i + 1) % 2])
            while grab(w, box) == shown:
                if time.perf_counter() - start > TIMEOUT:
                    raise SystemExit(f"{name}: key {i} changed nothing")
            latencies.append((time.perf_counter() - start) * 1000)
            settle(w, 0.05)
        time.sleep(0.5)
        first = wake_ups(program.pid)
        time.sleep(IDLE_SECONDS)
        idle = (wake_ups(program.pid) - first) / IDLE_SECONDS
        return statistics.median(latencies), idle
    finally:
        program.kill()
        program.wait()


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    viewer, reference, data = sys.argv[1:4]
    n = int(sys.argv[4]) if len(sys.argv) > 4 else 50
    server, name = start_xvfb()
    work = tempfile.mkdtemp(prefix="key-latency-")
    try:
        for f in os.listdir(data):  # the viewer runs in a copy: its directory holds only its data
            shutil.copy(os.path.join(data, f), work)
        d = xdisplay.Display(name)
        results = {"viewer": measure(d, "viewer", [os.path.abspath(viewer)], work, n),
                   "reference": measure(d, "reference", [os.path.abspath(reference)], work, n)}
        for label, (median, idle) in results.items():
            print(f"{label:9}  median key-to-pixels {median:6.2f} ms  idle wake-ups {idle:5.1f}/s  (N={n})")
        print(f"viewer/reference  {results['viewer'][0] / results['reference'][0]:.2f}x")
    finally:
        shutil.rmtree(work)
        server.kill()
        server.wait()


if __name__ == "__main__":
    main()
