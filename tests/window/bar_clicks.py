"""Clicks on the program's two bars for the real-window tests, with the keys each one stands for.

The language bar (cells 1 to 3, Dutch, English, German) is active on the language screen and
opens on cell 1; the command bar (cells 1 to 20 along the bottom row) on every plate, opening on
cell 11, the exit, and keeping its highlight from one plate to the next. A click on a cell of the
active bar stands for the arrows that bring the highlight there, without wrapping round, and the
confirming key; a click anywhere else stands for nothing. The keys are the export tool's names, so
its pictures of the same keys are what the window must show after each click."""

import window_driver as driver

LANGUAGE_CELLS = 3
COMMAND_CELLS = 20
LANGUAGE_START, COMMAND_START, EXIT_CELL = 1, 11, 11


def language_cell_box(cell):
    """The language cell's highlight (x1, y1, x2, y2), corners included, in picture pixels."""
    return 96 * (cell - 1) + 178, 452, 96 * cell + 177, 476


def command_cell_box(cell):
    """The command cell (x1, y1, x2, y2), corners included, in picture pixels."""
    return (cell - 1) * 32, 466, cell * 32 - 1, 479


def point_in(box, where):
    """A picture point in `box`: where = 0 near its top left, 1 its middle, 2 near its bottom right.
    Two pixels in from the edge, so that the point is inside whichever side an edge belongs to."""
    x1, y1, x2, y2 = box
    if where == 0:
        return x1 + 2, y1 + 2
    if where == 1:
        return (x1 + x2) // 2, (y1 + y2) // 2
    return x2 - 2, y2 - 2


class Clicks:
    """Follows a run through its clicks: `language(cell)`, `command(cell)` and `outside(x, y)` each
    return (picture point, keys it stands for) and move the bars' state on."""

    def __init__(self):
        self.on_plate = False
        self.language_cell = LANGUAGE_START
        self.command_cell = COMMAND_START
        self.clicks = 0
        self.ended = False

    def _move(self, current, target):
        return ["left"] * (current - target) + ["right"] * (target - current) + ["enter"]

    def language(self, cell):
        if self.on_plate:
            raise ValueError("the language bar is gone once a language is chosen")
        keys = self._move(self.language_cell, cell)
        self.language_cell, self.on_plate = cell, True
        self.clicks += 1
        return point_in(language_cell_box(cell), self.clicks % 3), keys

    def command(self, cell):
        if not self.on_plate or self.ended:
            raise ValueError("the command bar shows only on a plate")
        keys = self._move(self.command_cell, cell)
        self.command_cell = cell
        self.ended = cell == EXIT_CELL
        self.clicks += 1
        return point_in(command_cell_box(cell), self.clicks % 3), keys

    def outside(self, x, y):
        boxes = ([command_cell_box(c) for c in range(1, COMMAND_CELLS + 1)] if self.on_plate
                 else [language_cell_box(c) for c in range(1, LANGUAGE_CELLS + 1)])
        if any(x1 <= x <= x2 and y1 <= y <= y2 for x1, y1, x2, y2 in boxes):
            raise ValueError(f"({x}, {y}) is on the active bar")
        return (x, y), []


def tour():
    """A run by clicks alone: two clicks beside the language bar (one on the command bar's row,
    inactive there), English, then commands on both sides of the exit cell and of every group
    (days back and on, lysimeters, the correction, tubes), a click above the bar, and the exit.
    Returns [(picture point, keys)], in order."""
    run = Clicks()
    steps = [run.outside(20, 470), run.outside(320, 200), run.language(2)]
    for cell in (13, 18, 16, 10, 3, 20, 7, 12, 1, 16):
        steps.append(run.command(cell))
    steps.append(run.outside(320, 300))
    steps.append(run.outside(639, 465))  # the row just above the bar
    steps.append(run.command(EXIT_CELL))
    return steps


def short_tour():
    """German, a few commands, a click beside the bar and the exit."""
    run = Clicks()
    return [run.language(3), run.command(15), run.outside(100, 100), run.command(2), run.command(19),
            run.command(EXIT_CELL)]


def keys_of(steps):
    """All the keys the steps stand for, in order."""
    return [key for _, keys in steps for key in keys]


def bursts(steps):
    """The steps as bursts of clicks to send at once: a click beside the bar goes with the click
    after it, so that the window's queue holds a press that means nothing and, right behind it,
    one that counts. Returns [(picture points, keys, keys typed by its end)]; the last number is
    the index of the export tool's picture that shows the burst's result (picture 0 is the first
    screen)."""
    result, points, done = [], [], 0
    for point, keys in steps:
        points.append(point)
        done += len(keys)
        if keys:
            result.append((points, keys, done))
            points = []
    if points:
        result.append((points, [], done))
    return result


def play(display, window, bursts, place, scale, await_shown, end, label, margin=None):
    """Clicks each burst of `bursts` in a window that shows the picture at `scale` from the window
    point `place`, `margin` (a window point beside the picture) first when given, and after each
    burst waits for its picture with await_shown(index, name); after the last burst, which ends on
    the exit cell, end(what) waits for the run to end."""
    await_shown(0, "start")
    geometry = window.get_geometry()
    start = driver.screenshot(window, geometry.width, geometry.height)
    for n, (points, keys, done) in enumerate(bursts, start=1):
        at = [(place[0] + x * scale + scale // 2, place[1] + y * scale + scale // 2) for x, y in points]
        if n == 1:  # sent again when it came before the viewer waited (driver.until_taken)
            driver.until_taken(display, window, lambda: driver.click_all(display, window, ([margin] if margin else []) + at),
                               lambda: driver.screenshot(window, geometry.width, geometry.height) == start)
        else:
            driver.click_all(display, window, ([margin] if margin else []) + at)
        what = f"clicks at {points} for {','.join(keys)}"
        if n == len(bursts):
            end(f"{label}: {what}, the last on the exit cell")
            return
        try:
            await_shown(done, f"burst{n:02d}")
        except driver.Failure as failure:
            raise driver.Failure(f"{label}: after {what}: {failure}") from None
