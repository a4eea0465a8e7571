"""The window probe, a small program on the platform layer alone, in its real window under a
virtual X server (the target `probe` of window_cases.py).
- keys: the characters the key reader gives for keys typed through XTEST, screenshots of the
  window against the headless picture of the same keys, a repaint after the window was covered,
  and a close request, which the probe reads as a key.
- error boxes: the message box of a run-time error, where SDL's box can appear; then on a server
  without core fonts, where SDL's box cannot appear, the program's own box, dismissed each way."""
import os
import queue
import re
import subprocess
import threading
import time

import window_driver as x
from window_driver import CAPTION, TIMEOUT, WIDTH, HEIGHT, Failure

# Key names and the characters the key reader must give for them.
KEYS = [
    ("Right", [0, 77]), ("Left", [0, 75]), ("Up", [0, 72]), ("Down", [0, 80]),
    ("shift+Up", [0, 72]), ("shift+Left", [0, 75]),
    ("h", [104]), ("H", [72]), ("shift+h", [72]), ("7", [55]), ("space", [32]),
    ("Return", [13]), ("KP_Enter", [13]), ("Escape", [27]), ("Tab", [9]), ("BackSpace", [8]),
    ("ctrl+c", [3]),
    ("F1", [0, 59]), ("F10", [0, 68]), ("Home", [0, 71]), ("End", [0, 79]),
    ("Prior", [0, 73]), ("Next", [0, 81]), ("Insert", [0, 82]), ("Delete", [0, 83]),
    ("ctrl+Left", [0, 115]), ("ctrl+Right", [0, 116]),
    ("alt+F4", [0, 107]),
]
CLOSE_REQUEST = [0, 107]


class Probe:
    """The probe program, its output lines read on threads so every wait can time out."""

    def __init__(self, args, env):
        self.process = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.lines = queue.Queue()
        self.stderr = b""
        threading.Thread(target=self._read_stdout, daemon=True).start()
        self.stderr_thread = threading.Thread(target=self._read_stderr, daemon=True)
        self.stderr_thread.start()

    def _read_stdout(self):
        for line in self.process.stdout:
            self.lines.put(line.decode().strip())

    def _read_stderr(self):
        self.stderr = self.process.stderr.read()

    def expect(self, wanted):
        try:
            line = self.lines.get(timeout=TIMEOUT)
        except queue.Empty:
            raise Failure(f"the probe did not say {wanted!r} in time") from None
        if line != wanted:
            raise Failure(f"the probe said {line!r}, expected {wanted!r}")

    def expect_keys(self, codes):
        for code in codes:
            self.expect(f"key {code}")
            self.expect("ready")

    def wait(self):
        try:
            status = self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the probe did not end in time") from None
        self.stderr_thread.join(TIMEOUT)
        return status

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def headless_picture(probe_path, codes, out_dir, name):
    path = os.path.join(out_dir, name + "-headless.ppm")
    subprocess.run([probe_path, "--headless", path] + [str(c) for c in codes], check=True, timeout=TIMEOUT,
                   stdout=subprocess.DEVNULL)
    with open(path, "rb") as f:
        data = f.read()
    os.remove(path)
    header = f"P6\n{WIDTH} {HEIGHT}\n255\n".encode()
    if not data.startswith(header):
        raise Failure("the headless picture is no 640 x 480 PPM")
    return data[len(header):]


def check_repaint(display, window, expected, out_dir):
    """Covers the top half of the window for a moment: the window must paint itself again."""
    from Xlib import X
    origin = window.translate_coords(display.screen().root, 0, 0)
    screen = display.screen()
    cover = screen.root.create_window(-origin.x, -origin.y, WIDTH, HEIGHT // 2, 0, screen.root_depth,
                                      background_pixel=screen.white_pixel, override_redirect=True)
    cover.map()
    display.sync()
    covered = x.screenshot(window)
    cover.destroy()
    display.sync()
    if covered == expected:
        raise Failure("covering the window changed nothing on screen; the repaint check proves nothing")
    deadline = time.monotonic() + TIMEOUT
    while x.screenshot(window) != expected and time.monotonic() < deadline:
        time.sleep(0.02)
    x.compare(x.screenshot(window), expected, out_dir, "window-repainted")


def check_window(display, probe_path, env, out_dir):
    x.release_keys(display)
    probe = Probe([probe_path], env)
    try:
        probe.expect("ready")
        window = x.find_window(display, CAPTION)
        x.check_fixed_and_centred(display, window, (WIDTH, HEIGHT))

        x.compare(x.screenshot(window), headless_picture(probe_path, [], out_dir, "window-start"), out_dir,
                  "window-start")

        x.focus(display, window)
        typed = []
        for name, codes in KEYS:
            x.press(display, name)
            try:
                probe.expect_keys(codes)
            except Failure as failure:
                raise Failure(f"key {name}: {failure}") from None
            typed += codes
        expected = headless_picture(probe_path, typed, out_dir, "window-keys")
        x.compare(x.screenshot(window), expected, out_dir, "window-keys")
        check_repaint(display, window, expected, out_dir)

        x.send_close_request(display, window)
        probe.expect_keys(CLOSE_REQUEST)
        x.find_window(display, CAPTION)  # the close box does not close the window

        x.press(display, "q")
        probe.expect("key 113")
        status = probe.wait()
        if status != 0:
            raise Failure(f"the probe ended with status {status}: {probe.stderr.decode('latin-1')!r}")
    finally:
        probe.kill()


def check_error_box(display, probe_path, env, out_dir, glyphs):
    x.release_keys(display)
    probe = Probe([probe_path, "--error", "201"], env)
    try:
        probe.expect("ready")
        box = x.find_window(display, "Error")
        x.find_window(display, CAPTION, present=False)  # the window closed before the box
        shot, width, height = painted_screenshot(box)
        if find_pattern(shot, width, height, glyphs.line("OK")) is not None:
            x.write_png(os.path.join(out_dir, "sdl-error-box-ACTUAL.png"), shot, width, height)
            raise Failure("the error box shows the program's own glyphs where SDL's box can appear")
        x.focus(display, box)
        x.press(display, "Return")
        status = probe.wait()
        if status != 201:
            raise Failure(f"after the error box the probe ended with status {status}, expected 201")
        text = probe.stderr.decode("latin-1")
        layout = r"Runtime error 201 at \$([0-9A-F]{8})\n  \$\1\n(  \$[0-9A-F]{8}\n)*\n"
        if not re.fullmatch(layout, text):
            raise Failure(f"standard error held {text!r}")
    finally:
        probe.kill()


INK, PAPER = (0, 0, 0), (168, 168, 168)  # the own box's colours: palette entries 0 and 7
# How the own box is dismissed, with the exit status the probe is then expected to end with.
DISMISSALS = [("Return", 201), ("space", 202), ("Escape", 203), ("click on OK", 204), ("close box", 205)]


class Glyphs:
    """The program's glyph table at text size 2, read from the probe."""

    def __init__(self, probe_path):
        self.probe_path = probe_path

    def line(self, text):
        """The ink of `text` drawn at the origin: (width, height, set of (x, y))."""
        out = subprocess.run([self.probe_path, "--glyphs", text], check=True, timeout=TIMEOUT,
                             capture_output=True).stdout.decode().split("\n")
        ink, left, height = set(), 0, 0
        for cell in filter(None, out):
            fields = cell.split()
            width, height = int(fields[0]), int(fields[1])
            for y, row in enumerate(fields[2:]):
                bits = int(row, 16)
                ink |= {(left + x, y) for x in range(width) if bits & (0x80000000 >> x)}
            left += width
        return left, height, ink


def pixel(shot, width, x, y):
    i = (y * width + x) * 3
    return tuple(shot[i:i + 3])


def find_pattern(shot, width, height, pattern):
    """Where the glyphs of `pattern` appear exactly, ink on paper over their whole cells: the
    top left corner of the first cell, or None. Candidates are aligned on the first ink pixel."""
    p_width, p_height, ink = pattern
    anchor = min(ink, key=lambda p: (p[1], p[0]))
    for y in range(height):
        for x in range(width):
            if pixel(shot, width, x, y) != INK:
                continue
            left, top = x - anchor[0], y - anchor[1]
            if left < 0 or top < 0 or left + p_width > width or top + p_height > height:
                continue
            if all(pixel(shot, width, left + px, top + py) == (INK if (px, py) in ink else PAPER)
                   for py in range(p_height) for px in range(p_width)):
                return left, top
    return None


def painted_screenshot(window):
    """A screenshot of the window once something is drawn in it: (rgb, width, height)."""
    geometry = window.get_geometry()
    deadline = time.monotonic() + TIMEOUT
    while True:
        shot = x.screenshot(window, geometry.width, geometry.height)
        if len(set(shot[i:i + 3] for i in range(0, len(shot), 3))) > 1 or time.monotonic() > deadline:
            return shot, geometry.width, geometry.height
        time.sleep(0.02)


def check_sdl_box_fails(probe_path, env):
    """On this server SDL's own message box must fail at once (it would otherwise wait here)."""
    probe = Probe([probe_path, "--sdl-box"], env)
    try:
        try:
            line = probe.lines.get(timeout=TIMEOUT)
        except queue.Empty:
            raise Failure("SDL's message box did not fail on the server without core fonts") from None
        if not line.startswith("sdl box ") or line.split()[2] == "0":
            raise Failure(f"SDL's message box on the server without core fonts: {line!r}")
        probe.wait()
        return line[len("sdl box "):]
    finally:
        probe.kill()


def dismiss(display, box, how, ok_label):
    if how == "click on OK":
        left, top = ok_label
        # A click beside the button is no dismissal.
        x.click(display, box, left, top - 24)
        time.sleep(0.3)
        x.find_window(display, "Error")
        x.click(display, box, left, top)
    elif how == "close box":
        x.send_close_request(display, box)
    else:
        x.focus(display, box)
        x.press(display, how)


def check_own_error_box(display, probe_path, env, out_dir, glyphs, how, code):
    x.release_keys(display)
    probe = Probe([probe_path, "--error", str(code)], env)
    try:
        probe.expect("ready")
        box = x.find_window(display, "Error")
        x.find_window(display, CAPTION, present=False)
        x.check_fixed_and_centred(display, box, x.place_on_screen(display, box)[2:], what="the own error box")
        shot, width, height = painted_screenshot(box)
        ok_width, ok_height, _ = ok = glyphs.line("OK")
        ok_at = find_pattern(shot, width, height, ok)
        if ok_at is None:
            x.write_png(os.path.join(out_dir, "own-error-box-ACTUAL.png"), shot, width, height)
            raise Failure(f"no OK label in the own error box (PNG in {out_dir})")
        dismiss(display, box, how, (ok_at[0] + ok_width // 2, ok_at[1] + ok_height // 2))
        status = probe.wait()
        if status != code:
            raise Failure(f"after the own error box ({how}) the probe ended with status {status}, expected {code}")
        text = probe.stderr.decode("latin-1")
        layout = rf"(Runtime error {code} at \$([0-9A-F]{{8}}))\n  \$\2\n(  \$[0-9A-F]{{8}}\n)*\n"
        match = re.fullmatch(layout, text)
        if not match:
            raise Failure(f"standard error held {text!r}")
        # The first line, glyph for glyph, above the button.
        first = find_pattern(shot, width, height, glyphs.line(match.group(1)))
        if first is None or first[1] >= ok_at[1]:
            x.write_png(os.path.join(out_dir, "own-error-box-ACTUAL.png"), shot, width, height)
            raise Failure(f"the own error box does not show {match.group(1)!r} in the program's glyphs "
                          f"(PNG in {out_dir})")
    finally:
        probe.kill()


def check_without_core_fonts(target, probe_path, out_dir, glyphs):
    with (x.virtual_screen(extra_args=["-fp", "built-ins"]) as (display, display_name),
          target.session(display_name) as env):
        why = check_sdl_box_fails(probe_path, env)
        for how, code in DISMISSALS:
            try:
                check_own_error_box(display, probe_path, env, out_dir, glyphs, how, code)
            except Failure as failure:
                raise Failure(f"without core fonts, dismissed by {how}: {failure}") from None
        return why


def keys(target, probe, out):
    os.makedirs(out, exist_ok=True)
    with x.virtual_screen() as (display, display_name), target.session(display_name) as env:
        check_window(display, probe, env, out)
    return "the real window matches the headless picture; keys, repaint and close request work"


def error_boxes(target, probe, out):
    os.makedirs(out, exist_ok=True)
    glyphs = Glyphs(probe)
    with x.virtual_screen() as (display, display_name), target.session(display_name) as env:
        check_error_box(display, probe, env, out, glyphs)
    why = check_without_core_fonts(target, probe, out, glyphs)
    return (f"SDL's error box showed and closed with the run-time error's status; without core fonts SDL's box "
            f"failed ({why}) and the own box showed the text and closed on " + ", ".join(how for how, _ in DISMISSALS))
