"""The driver of every test on a real window: the viewer under SDL or Wine, the installed
package's viewer, the window probe of the platform layer and the key latency benchmark. It reads
a case's arguments, says when a case cannot run here (SKIP), starts and ends Xvfb, runs a
program on a target (natively, under Wine) and waits for its exit status, finds a top-level
window by its name, presses keys and clicks through XTEST, reads a window's pixels back and
compares them with a picture, as they are or enlarged (keeping both as PNGs on a mismatch), and
reads the export tool's PNG pictures to compare with. window_cases.py holds the cases.
Needs Xvfb and python3-xlib; `skip_reason()` names what is missing.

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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import png_file  # noqa: E402  (tests/support)

SKIP = 77  # the exit status CTest reads as "skipped"
CAPTION = "Morvenbek data presentation"
WIDTH, HEIGHT = 640, 480
SCREEN = (1024, 768)
TIMEOUT = 15  # seconds for any one step
WINE_STEP = 60  # seconds: Wine's first start in a prefix takes long on a slow machine
# Wine fails a start now and then (about one in a thousand) before the program runs: a case on
# Wine whose failure came with such a start (note_wine_start) runs again, up to this many times.
WINE_STARTS = 3
wine_start_failures = []  # the commands of the case's present run that Wine failed to start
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


class Case:
    """One row of a table of cases: `scenario` on `target`, proved (or, with no CTest name, measured)
    by run(target, **inputs), where the inputs are the parameters of `run` that `fixed` does not
    give, read from the command line as --name VALUE (underscores as dashes)."""

    def __init__(self, target, scenario, test_name, timeout, run, **fixed):
        self.target, self.scenario, self.test_name, self.timeout = target, scenario, test_name, timeout
        self.run, self.fixed = run, fixed

    @property
    def name(self):
        return f"{self.target.name}.{self.scenario}"

    def inputs(self):
        return [name for name in list(inspect.signature(self.run).parameters)[1:] if name not in self.fixed]


VERBATIM = {"version", "count", "scales"}  # inputs that are no paths


def main(cases, doc):
    """The exit status of the command line `CASE [--input VALUE]...` on `cases`: 2 with the usage
    on a bad command line, SKIP when the case's target cannot run here, 1 with the failure on
    standard error, 0 with the line the case returns on what it proved. `--list TARGET...` prints
    the cases of those targets that are tests, one a line: the CTest name, the case, its timeout
    and what it locks (its target's lock, "-" for none). `--make-prefixes --prefixes FOLDER` makes
    the Wine prefixes of the cases ready (make_prefixes)."""
    args = sys.argv[1:]
    by_name = {case.name: case for case in cases}
    if args[:1] == ["--make-prefixes"] and len(args) == 3 and args[1] == "--prefixes":
        return make_prefixes(cases, args[2])
    if args[:1] == ["--list"]:
        for case in cases:
            if case.target.name in args[1:] and case.test_name:
                print(case.test_name, case.name, case.timeout, case.target.lock or "-")
        return 0
    if not args or args[0] not in by_name or len(args) % 2 != 1:
        print("usage: " + doc.split("\n\nusage: ", 1)[-1], file=sys.stderr)
        print("cases: " + ", ".join(by_name), file=sys.stderr)
        return 2
    case = by_name[args[0]]
    given = {}
    for option, value in zip(args[1::2], args[2::2]):
        name = option.removeprefix("--").replace("-", "_")
        given[name] = value if name in VERBATIM else os.path.abspath(value)
    missing = [name for name in (*case.target.inputs, *case.inputs()) if name not in given]
    if missing:
        print(f"{case.name} needs " + " ".join("--" + name.replace("_", "-") for name in missing), file=sys.stderr)
        return 2
    reason = skip_reason(case.target.tools)
    if reason:
        print("skipped: " + reason)
        return SKIP
    for name in case.target.inputs:
        setattr(case.target, name, given[name])
    for attempt in range(1, WINE_STARTS + 1):
        wine_start_failures.clear()
        try:
            print(case.run(case.target, **case.fixed, **{name: given[name] for name in case.inputs()}))
            return 0
        except (Failure, OSError, subprocess.SubprocessError) as failure:
            # A case on Wine that failed where Wine failed to start a program runs again whole.
            if isinstance(failure, subprocess.CalledProcessError) and failure.cmd[:1] == ["wine"]:
                wine_start_failures.append(failure.cmd)
            if not isinstance(case.target, WineTarget) or not wine_start_failures or attempt == WINE_STARTS:
                print("FAILED: " + str(failure), file=sys.stderr)
                return 1
            print(f"{case.name} failed ({failure}) after Wine failed to start "
                  f"{' '.join(map(str, wine_start_failures[0]))}; running it again", flush=True)


def make_prefixes(cases, folder):
    """Makes the Wine prefixes of the cases' targets ready in `folder` before the cases run, one
    after the other: cases in different prefixes run side by side, and two first boots of Wine at
    once can fail. The first is booted, the others copied from it. Skipped (SKIP) without Wine."""
    import wine_prefix
    reason = skip_reason(("wine", "wineserver", "wineboot"))
    if reason:
        print("skipped: " + reason)
        return SKIP
    names = sorted({case.target.prefix_name for case in cases if isinstance(case.target, WineTarget)})
    made = None
    for name in names:
        prefix = os.path.join(os.path.abspath(folder), name)
        try:
            wine_prefix.make_ready(prefix, persistent=False, like=made)
            made = prefix
        except (OSError, subprocess.SubprocessError) as error:
            print(f"FAILED: Wine cannot boot the prefix {name}: {error}", file=sys.stderr)
            return 1
    print("prefixes ready: " + " ".join(names))
    return 0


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


def note_wine_start(args, status, errors):
    """Keeps `args` in wine_start_failures when its run looks like Wine failing to start the
    program: under Wine, it failed and all it said on standard error (`errors`, bytes), if
    anything, is Wine's own ("wine: ...", "wine client error:...")."""
    if (args[:1] == ["wine"] and status not in (None, 0)
            and all(line.startswith(b"wine") for line in errors.splitlines() if line.strip())):
        wine_start_failures.append(list(args))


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
            else:
                errors.seek(0)
                note_wine_start(args, program.returncode, errors.read())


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


# Targets: where the program under test runs and how it is started there.

class Target:
    """A program run natively on the X display: `tools` it needs besides Xvfb, the seconds one
    step (a start, an end) may take, and the line end of what the program prints."""
    inputs = ()  # command-line inputs the target itself takes, set as attributes by main()

    def __init__(self, name, what, tools=(), step=TIMEOUT, line_end="\n"):
        self.name, self.what, self.tools, self.step, self.line_end = name, what, tuple(tools), step, line_end

    @property
    def lock(self):
        """What two of the target's cases cannot use at once (a CTest resource lock), or None."""
        return None

    def command(self, program, args=()):
        return [program, *args]

    @contextlib.contextmanager
    def session(self, display_name):
        """The environment for programs on the X display `display_name`, for the block."""
        yield program_environment(display_name)


class WineTarget(Target):
    """A Windows program under Wine, in the prefix `prefix_name` of the folder given as --prefixes."""
    inputs = ("prefixes",)

    def __init__(self, name, what, prefix_name, tools=()):
        super().__init__(name, what, ("wine", "wineserver", "wineboot", *tools), WINE_STEP, "\r\n")
        self.prefix_name = prefix_name

    @property
    def prefix(self):
        return os.path.join(self.prefixes, self.prefix_name)

    @property
    def lock(self):
        return self.prefix_name  # a prefix holds one case's settings and server at a time

    def command(self, program, args=()):
        return ["wine", program, *args]

    def session(self, display_name):
        return wine_session(display_name, self.prefix)


@contextlib.contextmanager
def wine_session(display_name, prefix):
    """Wine on the X display `display_name` in `prefix`, made ready with its server started once for
    the block (wine_prefix.py): yields the environment that runs programs in it; the prefix's
    server ends with the block."""
    import wine_prefix
    base = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY",)}
    base["DISPLAY"] = display_name
    env = wine_prefix.wine_environment(prefix, base)
    try:
        wine_prefix.make_ready(prefix, base)
        yield env
    finally:
        wine_prefix.end_server(env)


def windows_path(path):
    """A file of this machine as Wine's Z: drive, the Unix root, shows it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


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



def await_client(display, window, size, what):
    """Waits until the window's client area is `size`; returns its place on the screen."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        left, top, width, height = place_on_screen(display, window)
        if (width, height) == tuple(size):
            return left, top
        if time.monotonic() > deadline:
            raise Failure(f"{what}: client area {width} x {height}, expected {size[0]} x {size[1]}")
        time.sleep(0.05)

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


KEY_TAKEN = 5  # seconds in which the viewer shows an input it took, on a loaded machine too


def until_taken(display, window, send, unchanged):
    """Sends an input to `window` (`send()`: a key, a close request) that changes what it shows,
    and sends it again while `unchanged()` stays true for KEY_TAKEN seconds, until TIMEOUT. The
    viewer shows a screen, then drops the type-ahead and waits: an input that comes after the
    screen is on the display but before the drop, when the machine is busy, is dropped with it.
    The viewer redraws at once on an input it took, so a window that did not change in
    KEY_TAKEN seconds never got the input."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        send()
        again = time.monotonic() + KEY_TAKEN
        while unchanged():
            if time.monotonic() > again:
                break
            time.sleep(0.05)
        else:
            return
        if time.monotonic() > deadline:
            return
        print(f"the window did not change in {KEY_TAKEN} s; the input again", flush=True)


def press_taken(display, window, name, unchanged):
    """Presses the key `name` in `window`, which has the focus, as until_taken sends an input."""
    def send():
        focus(display, window)
        press(display, name)
    until_taken(display, window, send, unchanged)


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



def blocks_to_picture(shot, width, left, top, scale, name):
    """The 640 x 480 picture under an enlarged one at (left, top) in `shot` (RGB, `width` pixels a
    row), one pixel per block; fails unless every scale x scale block is one colour."""
    step = 3 * scale
    picture = bytearray(WIDTH * HEIGHT * 3)
    for y in range(HEIGHT):
        start = ((top + y * scale) * width + left) * 3
        row = shot[start:start + WIDTH * step]
        for dy in range(1, scale):
            below = ((top + y * scale + dy) * width + left) * 3
            if shot[below:below + WIDTH * step] != row:
                raise Failure(f"{name}: the window rows of picture row {y} differ within its blocks")
        channels = [row[c::step] for c in range(3)]  # the first window pixel of every block
        for dx in range(1, scale):
            if any(row[3 * dx + c::step] != channels[c] for c in range(3)):
                raise Failure(f"{name}: a block of picture row {y} is not one colour")
        out = memoryview(picture)[y * WIDTH * 3:(y + 1) * WIDTH * 3]
        out[0::3], out[1::3], out[2::3] = channels
    return bytes(picture)


def await_scaled(window, size, place, scale, expected, out_dir, name):
    """Waits until the window (client area `size`) shows `expected` enlarged `scale` times from
    the window point `place`; otherwise fails with the pictures kept. Returns the screenshot."""
    width, height = size
    left, top = place
    deadline = time.monotonic() + TIMEOUT
    while True:
        shot = screenshot(window, width, height)
        try:
            picture = blocks_to_picture(shot, width, left, top, scale, name)
            if picture == expected or time.monotonic() > deadline:
                break
        except Failure:
            if time.monotonic() > deadline:
                write_png(os.path.join(out_dir, name + "-ACTUAL.png"), shot, width, height)
                raise
        time.sleep(0.05)
    compare(picture, expected, out_dir, name)
    return shot


def check_outside_black(shot, width, height, left, top, scale, name):
    """Fails unless every pixel of `shot` outside the enlarged picture at (left, top) is black."""
    right, bottom = left + WIDTH * scale, top + HEIGHT * scale
    for y in range(height):
        row = shot[y * width * 3:(y + 1) * width * 3]
        outside = row if not top <= y < bottom else row[:left * 3] + row[right * 3:]
        if outside.strip(b"\0"):
            raise Failure(f"{name}: a pixel of row {y} outside the picture is not black")

def read_png(path):
    """The picture of a non-interlaced 640 x 480 PNG (8-bit RGB, or a palette at 8 or 4 bits a
    pixel) as RGB bytes, row by row."""
    try:
        width, height, depth, colour, interlace, palette, rows = png_file.read_png(path)
    except ValueError as error:
        raise Failure(str(error))
    if ((width, height) != (WIDTH, HEIGHT) or interlace != 0
            or (colour, depth) not in ((2, 8), (3, 8), (3, 4))):
        raise Failure(f"{path}: {width} x {height}, depth {depth}, colour type {colour}: not expected")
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


# The viewer's runs that several cases share.

def first_screen_and_plate_by_close_box(display, env, command, cwd, pictures, out_dir, label, step=TIMEOUT):
    """Runs `command` in `cwd`: the window must show pictures[0], then after a close request
    pictures[1], and a second close request must end the run with 0. The close box confirms the
    highlighted cell as a key would, but needs no keyboard focus (which Wine gives a new window
    only after a while). Like a key it is dropped with the type-ahead when it comes before the
    viewer waits, and is then sent again (until_taken)."""
    release_keys(display)
    with running(command, cwd, env) as (program, errors):
        window = find_window(display, CAPTION, timeout=step)
        await_picture(window, pictures[0], out_dir, f"{label}-first-screen")
        until_taken(display, window, lambda: send_close_request(display, window),
                    lambda: screenshot(window) == pictures[0])
        await_picture(window, pictures[1], out_dir, f"{label}-first-plate")
        send_close_request(display, window)
        finish(program, errors, 0, "the close box on the exit cell", step)
