#!/usr/bin/python3
"""Checks drelmiks-plate --overview from outside, on a data set and its tables:

    overview_check.py --plate drelmiks-plate --data DATADIR --tables TABLEDIR --work DIR

TABLEDIR holds what drelmiks-table exported from DATADIR. For each lysimeter, the overview is
written in English and:
  - xmllint finds it well-formed XML;
  - each month's <title> gives the precipitation and the lysimeter's drain that pandas sums
    from daily.csv for that month (a cell left empty is a field that does not read, which the
    plate reads as 0), and the free water it averages where no day of the month fails to read;
  - rsvg-convert renders it, and in the picture each month's precipitation and drain bars
    reach as far as those sums put them on the scales the axes say.
The other languages are written too and checked as XML. Prints one line per check and exits 0,
or prints what failed and exits 1.

Python modules come from Debian (python3-pandas), hence /usr/bin/python3.
"""

import argparse
import math
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import pandas as pd

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import png_file  # noqa: E402  (tests/support)

SVG = "{http://www.w3.org/2000/svg}"
# Where the picture puts things (tools/overview/overview_svg.h).
LEFT, MONTH_WIDTH, PRECIPITATION_TOP, AXIS_Y, DRAIN_TOP, DRAIN_BOTTOM = 70, 10, 50, 230, 264, 424
PRECIPITATION_COLOUR, DRAIN_COLOUR = (0x00, 0x00, 0xA8), (0x00, 0xA8, 0xA8)
TITLE = re.compile(r"^(\w+) (\d+): precipitation (-?[\d.]+) mm, drain (-?[\d.]+) mm, "
                   r"(?:free water (-?[\d.]+) cm|no free-water reading)(?:; sampled on day [\d, ]+)?"
                   r"(?:; (\d+) days? do(?:es)? not read)?$")

failures = []


def differs(said, computed):
    """Whether a value said with one decimal is another than the one computed: pandas sums in
    another order, which for values of 10^15 mm and more moves the last digits."""
    return abs(said - computed) > 0.051 + 1e-12 * abs(computed)


def check(what, ok, detail=""):
    if ok:
        print(f"ok: {what}")
    else:
        failures.append(f"{what}: {detail}")
        print(f"FAILED: {what}: {detail}")


def scale_top(largest, step):
    if not largest > 0 or not math.isfinite(largest):
        return step
    return math.ceil(largest / step) * step


def png_rows(path):
    """The rows of an 8-bit RGB or RGBA PNG as lists of (r, g, b) tuples."""
    width, height, depth, colour, _, _, rows = png_file.read_png(path)
    assert depth == 8 and colour in (2, 6), f"expected 8-bit RGB or RGBA, not depth {depth}, colour {colour}"
    size = 3 if colour == 2 else 4
    return [[tuple(row[i:i + 3]) for i in range(0, width * size, size)] for row in rows]


def monthly(tables):
    frame = pd.read_csv(os.path.join(tables, "daily.csv"), dtype={"date": str}, keep_default_na=False,
                        na_values=[""])
    frame["month"] = frame["date"].str[:7]
    return frame.groupby("month", sort=True)


def bar_reach(rows, x, from_y, step):
    """How far a bar of one colour runs from `from_y` in direction `step` at column x."""
    colour, y, count = rows[from_y][x], from_y, 0
    while 0 <= y < len(rows) and rows[y][x] == colour:
        y += step
        count += 1
    return colour, count


def check_lysimeter(args, groups, lysimeter):
    name = f"lysimeter {lysimeter}"
    svg = os.path.join(args.work, f"overview-{lysimeter}.svg")
    run = subprocess.run([args.plate, "--data", args.data, "--lysimeter", str(lysimeter), "--lang", "en",
                          "--overview", svg], capture_output=True, text=True)
    check(f"{name}: drelmiks-plate --overview ends with status 0", run.returncode == 0, run.stderr)
    if run.returncode != 0:
        return
    lint = subprocess.run(["xmllint", "--noout", svg], capture_output=True, text=True)
    check(f"{name}: xmllint finds the SVG well-formed", lint.returncode == 0, lint.stderr)

    months = [g for g in ElementTree.parse(svg).getroot().iter(f"{SVG}g") if g.get("class") == "month"]
    expected = list(groups.groups)
    check(f"{name}: a group per month of daily.csv", [g.get("data-month") for g in months] == expected,
          f"{len(months)} groups for {len(expected)} months")
    drain_column = f"drain_mm_l{lysimeter}"
    water_column = f"free_water_cm_l{lysimeter}"
    precipitation = groups["precipitation_mm"].apply(lambda s: s.fillna(0).sum())
    drain = groups[drain_column].apply(lambda s: s.fillna(0).sum())
    water = groups[water_column].mean()
    wrong = []
    values = {}
    for group in months:
        month = group.get("data-month")
        title = group.find(f"{SVG}title").text
        match = TITLE.match(title)
        if not match:
            wrong.append(f"{month}: {title!r}")
            continue
        said_rain, said_drain, said_water, unreadable = match.group(3, 4, 5, 6)
        values[month] = (float(said_rain), float(said_drain))
        if differs(float(said_rain), precipitation[month]):
            wrong.append(f"{month}: precipitation {said_rain}, pandas {precipitation[month]:.3f}")
        if differs(float(said_drain), drain[month]):
            wrong.append(f"{month}: drain {said_drain}, pandas {drain[month]:.3f}")
        if unreadable is None:
            if said_water is None and not math.isnan(water[month]):
                wrong.append(f"{month}: no free water said, pandas {water[month]:.3f}")
            elif said_water is not None and differs(float(said_water), water[month]):
                wrong.append(f"{month}: free water {said_water}, pandas {water[month]:.3f}")
    check(f"{name}: each month's title says what pandas makes of daily.csv", not wrong, "; ".join(wrong[:5]))

    png = os.path.join(args.work, f"overview-{lysimeter}.png")
    render = subprocess.run(["rsvg-convert", svg, "-o", png], capture_output=True, text=True)
    check(f"{name}: rsvg-convert renders it", render.returncode == 0, render.stderr)
    if render.returncode != 0:
        return
    rows = png_rows(png)
    rain_top = scale_top(max(max(precipitation), 0), 50)
    drain_top = scale_top(max(max(drain), 0), 10)
    misplaced = []
    for index, month in enumerate(expected):
        x = LEFT + index * MONTH_WIDTH + 1  # the bar's first column, beside the free water's dot
        # Each bar starts at its axis line, which covers half of the row next to it: its reach is
        # counted from the row after that.
        for what, value, top, axis, step, pixels, colour in (
                ("precipitation", values[month][0], rain_top, AXIS_Y, -1, AXIS_Y - PRECIPITATION_TOP,
                 PRECIPITATION_COLOUR),
                ("drain", values[month][1], drain_top, DRAIN_TOP, 1, DRAIN_BOTTOM - DRAIN_TOP, DRAIN_COLOUR)):
            height = min(max(value, 0) / top, 1) * pixels
            start = axis + 2 * step if step < 0 else axis + step
            found, reach = bar_reach(rows, x, start, step)
            reach += abs(start - axis)
            if height < 2:
                if height == 0 and found == colour:
                    misplaced.append(f"{month} {what}: a bar where {value} makes none")
            elif found != colour or abs(reach - height) > 1.5:
                misplaced.append(f"{month} {what}: {reach} pixels of {found}, {height:.1f} expected")
    check(f"{name}: the rendered bars stand where the sums put them", not misplaced, "; ".join(misplaced[:5]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--plate", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--tables", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    groups = monthly(args.tables)
    for lysimeter in (1, 2, 3, 4):
        check_lysimeter(args, groups, lysimeter)
    for lang in ("nl", "de"):
        svg = os.path.join(args.work, f"overview-{lang}.svg")
        run = subprocess.run([args.plate, "--data", args.data, "--lang", lang, "--overview", svg],
                             capture_output=True, text=True)
        lint = subprocess.run(["xmllint", "--noout", svg], capture_output=True, text=True) \
            if run.returncode == 0 else run
        check(f"--lang {lang}: written and well-formed", run.returncode == 0 and lint.returncode == 0,
              run.stderr + lint.stderr)
    sys.exit(1 if failures else 0)


main()
