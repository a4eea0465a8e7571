"""Drives programs in windows on a virtual X server, for the window tests, the Wine test, the
key latency benchmark and the installed package's check: starts and ends Xvfb, runs a program
and waits for its exit status, finds a top-level window by its name, presses keys and clicks
through XTEST, reads a window's pixels back and compares them with a picture (keeping both as
PNGs on a mismatch), and reads the export tool's PNG pictures to compare with.
Needs Xvfb and python3-xlib; `skip_reason()` names what is missing (tests then exit with SKIP).

A key is named as X names its keysym ("Return", "KP_Enter", "Prior", "h", "H"), optionally
after modifiers joined with "+" ("shift+Up", "ctrl+c", "alt+F4"); an upper-case letter is typed
with Shift."""
import contextlib
import inspect
import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77  # the exit status CTest reads as "skipped"
CAPTION = "Morvenbek data presentation"
WIDTH, HEIGHT = 640, 480
SCREEN = (1024, 768)
TIMEOUT = 15  # seconds for any one step
DATA_FILES = ("DRELMIKS.WN1", "DRELMIKS.WN2")
MODIFIERS = {"shift": "Shift_L", "ctrl": "Control_L", "alt": "Alt_L"}
LSAN_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")


class Failure(Exception):
    pass


def skip_reason(tools=()):
    """Why a test on this driver cannot run here (Xvfb, `tools` or python3-xlib missing), or None."""
    for tool in ("Xvfb", *tools):
        if not shutil.which(tool):
            return tool + " is not installed"
    try:
        import Xlib.display  # noqa: F401
        import Xlib.ext.xtest  # noqa: F401
    except ImportError:
        return "python3-xlib is not installed for " + sys.executable
    return None


def run_script(doc, proof, tools=(), verbatim=()):
    """The exit status of a test script whose checks are `proof`, called with the script's
    arguments as absolute paths, but for the parameters named in `verbatim` (as many as it takes;
    otherwise the usage, the last line of `doc`, and 2): SKIP when `skip_reason(tools)` gives a
    reason, 1 with the failure on standard error, 0 with the line `proof` returns on what it
    proved."""
    names = list(inspect.signature(proof).parameters)
    if len(sys.argv) - 1 != len(names):
        print(doc.splitlines()[-1], file=sys.stderr)
        return 2
    args = [arg if name in verbatim else os.path.abspath(arg) for name, arg in zip(names, sys.argv[1:])]
    reason = skip_reason(tools)
    if reason:
        print("skipped: " + reason)
        return SKIP
    try:
        print(proof(*args))
        return 0
    except (Failure, OSError, subprocess.SubprocessError) as failure:
        print("FAILED: " + str(failure), file=sys.stderr)
        return 1


def start_xvfb(screen=SCREEN, extra_args=()):
    """A new Xvfb of `screen` (width, height) at depth 24: (server process, display name)."""
    read_end, write_end = os.pipe()
    command = ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{screen[0]}x{screen[1]}x24",
               "-nolisten", "tcp", *extra_args]
    server = subprocess.Popen(command, pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + TIMEOUT
    try:
        while not number.endswith(b"\n"):
            if not select.select([read_end], [], [], max(0, deadline - time.monotonic()))[0]:
                server.kill()
                server.wait()
                raise Failure("Xvfb did not start")
            chunk = os.read(read_end, 16)
            if not chunk:
                server.wait()
                raise Failure("Xvfb ended at start")
            number += chunk
    finally:
        os.close(read_end)
    return server, ":" + number.decode().strip()


def stop_xvfb(server):
    """Ends the server politely, so it removes its lock file and socket; killed, it would leave
    them behind."""
    server.terminate()
    try:
        server.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        server.kill()
        server.wait()


@contextlib.contextmanager
def virtual_screen(screen=SCREEN, extra_args=()):
    """A running Xvfb for the block: yields (Xlib display, display name); the server ends with it."""
    import Xlib.display
    server, name = start_xvfb(screen, extra_args)
    try:
        display = Xlib.display.Display(name)
        try:
            yield display, name
        finally:
            display.close()
    finally:
        stop_xvfb(server)


def program_environment(display_name, base=None):
    """The environment (the caller's, or `base`) for a program on the X server `display_name`:
    SDL finds the server itself, and LeakSanitizer (in the sanitizer build) is told what X's
    libraries keep."""
    env = {k: v for k, v in (os.environ if base is None else base).items()
           if k not in ("SDL_VIDEODRIVER", "WAYLAND_DISPLAY")}
    env["DISPLAY"] = display_name
    if os.path.exists(LSAN_SUPPRESSIONS):
        lsan = [env.get("LSAN_OPTIONS"), "suppressions=" + LSAN_SUPPRESSIONS, "print_suppressions=0"]
        env["LSAN_OPTIONS"] = ":".join(filter(None, lsan))
    return env


@contextlib.contextmanager
def running(args, cwd, env):
    """`args` started in `cwd`, standard error going to a file: yields (program, that file).
    A program still running when the block ends is killed."""
    with tempfile.TemporaryFile() as errors:
        program = subprocess.Popen(args, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=errors)
        try:
            yield program, errors
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()


def finish(program, errors, wanted, what, timeout=TIMEOUT):
    """Waits for `program` to end after `what` and fails unless its status is `wanted`; returns
    what it wrote to `errors` (a file it had as standard error)."""
    try:
        status = program.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure(f"the program did not end after {what}") from None
    errors.seek(0)
    text = errors.read().decode("latin-1")
    if status != wanted:
        raise Failure(f"after {what} the program ended with status {status}, expected {wanted}: {text!r}")
    return text


def copy_data_files(source, target):
    """The data set's files from `source` into the folder `target`, which is made if need be."""
    os.makedirs(target, exist_ok=True)
    for name in DATA_FILES:
        shutil.copyfile(os.path.join(source, name), os.path.join(target, name))


# Windows.

def window_name(display, window):
    from Xlib import Xatom
    for prop, kind in (("_NET_WM_NAME", display.intern_atom("UTF8_STRING")), ("WM_NAME", Xatom.STRING)):
        value = window.get_full_property(display.intern_atom(prop), kind)
        if value and value.value:
            data = value.value
            return data.decode("utf-8", "replace") if isinstance(data, bytes) else str(data)
    return None


def find_window(display, name, present=True, timeout=TIMEOUT):
    """Waits until a mapped top-level window with this name exists (or, with present=False, none
    does) and returns it."""
    from Xlib import X, error
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = None
        for window in display.screen().root.query_tree().children:
            try:
                if window.get_attributes().map_state == X.IsViewable and window_name(display, window) == name:
                    found = window
            except error.XError:
                pass  # gone meanwhile
        if (found is not None) == present:
            return found
        time.sleep(0.05)
    raise Failure(f"window {name!r} {'did not appear' if present else 'did not go away'}")


def place_on_screen(display, window):
    """The window's client area: (left, top, width, height) in screen pixels."""
    geometry = window.get_geometry()
    origin = window.translate_coords(display.screen().root, 0, 0)
    return -origin.x, -origin.y, geometry.width, geometry.height


def check_fixed_and_centred(display, window, size, screen=SCREEN, what="the window"):
    """Fails unless the client area is `size`, centred on `screen`, and cannot be resized."""
    left, top, width, height = place_on_screen(display, window)
    if (width, height) != tuple(size):
        raise Failure(f"{what}: client area {width} x {height}, expected {size[0]} x {size[1]}")
    if (left, top) != ((screen[0] - width) // 2, (screen[1] - height) // 2):
        raise Failure(f"{what} at {left}, {top}: not centred")
    hints = window.get_wm_normal_hints()
    if (hints.min_width, hints.min_height, hints.max_width, hints.max_height) != (width, height) * 2:
        raise Failure(f"{what} can be resized")


def focus(display, window):
    """Gives `window` the keyboard, with the pointer over it: Wine gives the keyboard to the window
    under the pointer when no window manager runs."""
    from Xlib import X
    left, top, width, height = place_on_screen(display, window)
    move_pointer(display, left + width // 2, top + height // 2)
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    display.sync()


def send_close_request(display, window):
    """What a window manager sends when the close box is clicked."""
    from Xlib import X
    from Xlib.protocol import event
    protocols = display.intern_atom("WM_PROTOCOLS")
    delete = display.intern_atom("WM_DELETE_WINDOW")
    message = event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    display.flush()


# Keys and the pointer, through XTEST: they reach the window with the keyboard focus as typed keys do.

def keycode(display, keysym_name):
    """(keycode, whether Shift is needed) for the keysym named `keysym_name`."""
    from Xlib import XK
    keysym = XK.string_to_keysym(keysym_name)
    code = display.keysym_to_keycode(keysym) if keysym else 0
    if not code:
        raise Failure(f"no key gives {keysym_name!r} on this server")
    return code, display.keycode_to_keysym(code, 0) != keysym and display.keycode_to_keysym(code, 1) == keysym


def press(display, name):
    """Presses and releases the key `name` (modifiers held around it, see the module's notes)."""
    from Xlib import X
    from Xlib.ext import xtest
    *modifiers, key = name.split("+")
    code, shifted = keycode(display, key)
    held = [keycode(display, MODIFIERS[m])[0] for m in modifiers]
    if shifted and "shift" not in modifiers:
        held.append(keycode(display, MODIFIERS["shift"])[0])
    for modifier in held:
        xtest.fake_input(display, X.KeyPress, modifier)
    xtest.fake_input(display, X.KeyPress, code)
    xtest.fake_input(display, X.KeyRelease, code)
    for modifier in reversed(held):
        xtest.fake_input(display, X.KeyRelease, modifier)
    # Sent, not waited for: the latency benchmark times from here, and the server takes this
    # connection's requests in order anyway.
    display.flush()


def release_keys(display):
    """Releases the modifiers and the keys a failed run may have left held."""
    from Xlib import X
    from Xlib.ext import xtest
    for name in (*MODIFIERS.values(), "q", "Return"):
        xtest.fake_input(display, X.KeyRelease, keycode(display, name)[0])
    display.sync()


def move_pointer(display, x, y):
    """Moves the pointer to (x, y) on the screen."""
    from Xlib import X
    from Xlib.ext import xtest
    xtest.fake_input(display, X.MotionNotify, x=x, y=y)
    display.sync()


def click(display, window, x, y):
    """A click of the first button at (x, y) in `window`."""
    from Xlib import X
    from Xlib.ext import xtest
    left, top, _, _ = place_on_screen(display, window)
    move_pointer(display, left + x, top + y)
    xtest.fake_input(display, X.ButtonPress, 1)
    xtest.fake_input(display, X.ButtonRelease, 1)
    display.sync()


def click_all(display, window, points):
    """Clicks of the first button at each (x, y) of `points` in `window`, sent at once, so that
    the program finds them in its queue together."""
    from Xlib import X
    from Xlib.ext import xtest
    left, top, _, _ = place_on_screen(display, window)
    for x, y in points:
        xtest.fake_input(display, X.MotionNotify, x=left + x, y=top + y)
        xtest.fake_input(display, X.ButtonPress, 1)
        xtest.fake_input(display, X.ButtonRelease, 1)
    display.sync()


# Pictures: RGB bytes, row by row.

def window_pixels(window, box):
    """The window's pixels in `box` (left, top, width, height) as the server keeps them (BGRX)."""
    from Xlib import X
    return window.get_image(*box, X.ZPixmap, 0xFFFFFFFF).data


def screenshot(window, width=WIDTH, height=HEIGHT):
    """The window's top left `width` x `height` pixels as RGB."""
    data = window_pixels(window, (0, 0, width, height))
    if len(data) != width * height * 4:
        raise Failure("unexpected screenshot format")
    rgb = bytearray(width * height * 3)  # from BGRX
    rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
    return bytes(rgb)


def write_png(path, rgb, width=WIDTH, height=HEIGHT):
    raw = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def compare(actual, expected, out_dir, name):
    """Fails unless the 640 x 480 pictures are equal, keeping both as PNGs in `out_dir` if not."""
    if actual == expected:
        return
    differing = [i // 3 for i in range(0, len(actual), 3) if actual[i:i + 3] != expected[i:i + 3]]
    os.makedirs(out_dir, exist_ok=True)
    write_png(os.path.join(out_dir, name + "-ACTUAL.png"), actual)
    write_png(os.path.join(out_dir, name + "-EXPECTED.png"), expected)
    first = ", ".join(f"({p % WIDTH}, {p // WIDTH}) {tuple(actual[p * 3:p * 3 + 3])} "
                      f"expected {tuple(expected[p * 3:p * 3 + 3])}" for p in differing[:5])
    raise Failure(f"{name}: {len(differing)} pixels differ from the expected picture "
                  f"(PNGs in {out_dir}); {first}")


def await_picture(window, expected, out_dir, name):
    """Waits until the window shows `expected`; otherwise fails with both pictures kept."""
    deadline = time.monotonic() + TIMEOUT
    while screenshot(window) != expected and time.monotonic() < deadline:
        time.sleep(0.05)
    compare(screenshot(window), expected, out_dir, name)


def read_png(path):
    """The picture of a non-interlaced 640 x 480 PNG (8-bit RGB, or a palette at 8 or 4 bits a
    pixel) as RGB bytes, row by row."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        raise Failure(f"{path} is no PNG file")
    at, header, palette, compressed = 8, None, None, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            compressed += body
    width, height, depth, colour, _, _, interlace = header
    if ((width, height) != (WIDTH, HEIGHT) or interlace != 0
            or (colour, depth) not in ((2, 8), (3, 8), (3, 4))):
        raise Failure(f"{path}: {width} x {height}, depth {depth}, colour type {colour}: not expected")
    step = 3 if colour == 2 else 1  # bytes a pixel, at least one for the filters
    raw = zlib.decompress(compressed)
    stride = (width * step * depth + 7) // 8
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up, corner = previous[i], previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(line))
        previous = line
    pixels = b"".join(rows)
    if colour == 2:
        return pixels
    if depth == 4:  # two entries a byte, the first in the high half
        pixels = b"".join(bytes(e for byte in row for e in (byte >> 4, byte & 0x0F))[:width] for row in rows)
    return b"".join(palette[3 * i:3 * i + 3] for i in pixels)


def export_pictures(plate_tool, data_dir, work, keys):
    """The export tool's pictures of a run of the data in `data_dir` on `keys` (the tool's key
    names), in order: the first screen, then one after each key that leaves the program running.
    The files are made in `work` and removed from it again."""
    prefix = os.path.join(work, "export")
    subprocess.run([plate_tool, "--data", data_dir, "--keys", ",".join(keys), "--out", prefix], check=True,
                   timeout=TIMEOUT * 4, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pictures = []
    while os.path.exists(path := f"{prefix}-{len(pictures):03d}.png"):
        pictures.append(read_png(path))
        os.remove(path)
    return pictures
