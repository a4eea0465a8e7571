#!/usr/bin/env python3
"""Key-to-pixels latency and idle wake-ups of the viewer's real window against a minimal SDL
program, both under a private Xvfb. For each program: N keys sent through XTEST (the viewer gets
Left/Right on its language screen, each of which changes the picture), and for each key the time
until the window's pixels differ, read by XGetImage of the first row the keys change (only its
changed columns, so the read-back costs alike at every scale and for both programs). Idle wake-ups
are the growth of voluntary_ctxt_switches, summed over all the program's threads, during
IDLE_SECONDS without input. With --scales, the viewer is measured once per scale (its --scale
option) and each scale's median is set against scale 1.
Usage: key_latency.py VIEWER REFERENCE DATA_DIR [N] [--scales 1,2]"""
import os, shutil, statistics, subprocess, sys, tempfile, time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import x_test_driver as x  # noqa: E402

CAPTIONS = {"viewer": x.CAPTION, "reference": "key latency reference"}
IDLE_SECONDS = 3
TIMEOUT = 15


def grab(w, box=(0, 0, 640, 480)):
    return x.window_pixels(w, box)


def settle(w, quiet=0.3, box=(0, 0, 640, 480)):
    """Waits until the picture stays the same for `quiet` seconds."""
    last, since = grab(w, box), time.monotonic()
    while time.monotonic() - since < quiet:
        time.sleep(0.02)
        now = grab(w, box)
        if now != last:
            last, since = now, time.monotonic()
    return last


def changed_box(before, after, scale=1):
    """The first window row the key changed, over the columns it changed there: a small probe,
    so reading the window back costs about the same at every scale and for both programs."""
    width, stride = 640 * scale, 640 * scale * 4
    rows = [y for y in range(480 * scale) if before[y * stride:(y + 1) * stride] != after[y * stride:(y + 1) * stride]]
    if not rows:
        raise SystemExit("the key changed nothing in the window")
    row = rows[0]
    columns = [x for x in range(width)
               if before[row * stride + 4 * x:row * stride + 4 * x + 4] != after[row * stride + 4 * x:row * stride + 4 * x + 4]]
    return (columns[0], row, columns[-1] - columns[0] + 1, 1)


def wake_ups(pid):
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{tid}/status") as f:
            total += next(int(l.split()[1]) for l in f if l.startswith("voluntary_ctxt_switches"))
    return total


def measure(d, name, command, cwd, n, scale=1):
    program = subprocess.Popen(command, cwd=cwd, env=dict(os.environ, DISPLAY=d.get_display_name()),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        w = x.find_window(d, CAPTIONS[name])
        x.focus(d, w)
        keys = ("Right", "Left")
        whole = (0, 0, 640 * scale, 480 * scale)
        before = settle(w, 1.0, whole)
        x.press(d, keys[0])
        box = changed_box(before, settle(w, 0.3, whole), scale)
        latencies = []
        for i in range(n):
            shown = grab(w, box)
            start = time.perf_counter()
            x.press(d, keys[(i + 1) % 2])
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
    args = sys.argv[1:]
    scales = []
    if "--scales" in args:
        at = args.index("--scales")
        scales = [int(s) for s in args[at + 1].split(",")]
        del args[at:at + 2]
    if len(args) < 3:
        raise SystemExit(__doc__)
    viewer, reference, data = args[:3]
    n = int(args[3]) if len(args) > 3 else 50
    largest = max(scales, default=1)
    screen = (max(1024, 640 * largest + 64), max(768, 480 * largest + 64))
    work = tempfile.mkdtemp(prefix="key-latency-")
    try:
        x.copy_data_files(data, work)  # the viewer runs in a copy: its directory holds only its data
        with x.virtual_screen(screen) as (d, _):
            results = {"viewer": measure(d, "viewer", [os.path.abspath(viewer)], work, n),
                       "reference": measure(d, "reference", [os.path.abspath(reference)], work, n)}
            for scale in scales:
                results[f"scale {scale}"] = measure(d, "viewer", [os.path.abspath(viewer), "--scale", str(scale)],
                                                    work, n, scale)
        for label, (median, idle) in results.items():
            print(f"{label:9}  median key-to-pixels {median:6.2f} ms  idle wake-ups {idle:5.1f}/s  (N={n})")
        print(f"viewer/reference  {results['viewer'][0] / results['reference'][0]:.2f}x")
        if scales:
            base = results.get("scale 1", results["viewer"])[0]
            for scale in scales:
                print(f"scale {scale}/scale 1  {results[f'scale {scale}'][0] / base:.2f}x")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
