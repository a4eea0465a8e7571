#!/usr/bin/python3
"""Writes a data set whose precipitation and drain fields hold every value that their four
characters can spell, each once as precipitation (tenths of a mm) and once as drain
(hundredths), over the records of DATADIR repeated as often as needed.

    make_amounts.py DATADIR OUTDIR

A field reads as a number the way the viewer reads it: blanks or tabs, an optional sign,
digits with an optional point (at least one digit), an optional exponent. Texts that read as
the same value give the same cell, so one text of each value is kept: 15,427 values, from
-9e9 to 9e99, and from 1e-9 up. Only the standard library is used.
"""

import argparse
import itertools
import os
import re

DAILY_SIZE = 81
PRECIPITATION, DRAIN_L1, WIDTH = 17, 22, 4
ALPHABET = " \t+-0123456789.eE"
NUMBER = re.compile(r"[ \t]*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?")


def amount_texts():
    """One text of each value a field of WIDTH characters reads as, right-aligned, by value."""
    by_value = {}
    for length in range(1, WIDTH + 1):
        for chars in itertools.product(ALPHABET, repeat=length):
            text = "".join(chars)
            if NUMBER.fullmatch(text):
                by_value.setdefault(float(text.strip(" \t")), text.rjust(WIDTH))
    return [by_value[v] for v in sorted(by_value)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("data")
    parser.add_argument("out")
    args = parser.parse_args()
    with open(os.path.join(args.data, "DRELMIKS.WN1"), "rb") as f:
        source = f.read()
    with open(os.path.join(args.data, "DRELMIKS.WN2"), "rb") as f:
        profiles = f.read()
    whole = len(source) // DAILY_SIZE
    texts = amount_texts()
    daily = bytearray()
    for r, text in enumerate(texts):
        record = bytearray(source[(r % whole) * DAILY_SIZE:(r % whole + 1) * DAILY_SIZE])
        for pos in (PRECIPITATION, DRAIN_L1):
            record[pos - 1:pos - 1 + WIDTH] = text.encode("ascii")
        daily += record
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "DRELMIKS.WN1"), "wb") as f:
        f.write(daily)
    with open(os.path.join(args.out, "DRELMIKS.WN2"), "wb") as f:
        f.write(profiles)
    print(f"{args.out}: {len(texts)} amount values in DRELMIKS.WN1 ({len(daily)} bytes)")


if __name__ == "__main__":
    main()
