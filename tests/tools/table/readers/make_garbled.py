#!/usr/bin/python3
"""Writes a garbled copy of a data set: the record files of DATADIR with random
bytes and odd field texts sprinkled over them and a partial record after the last
whole one of each file, the same bytes for the same seed.

    make_garbled.py DATADIR OUTDIR [--seed N] [--days N] [--profiles N]

--days and --profiles keep only the first N records of each file before the
garbling. What is put in:
  - single bytes of any value (controls, bytes Windows-1252 leaves unassigned,
    letters with accents) at random positions of random records;
  - texts that read as numbers but are not their usual writing, or as none
    ("0012", "12  ", "1.5 ", "+12", "1E3", "-0", "0.07", "9E99"), in the number fields;
  - labels a spreadsheet would change ("0012", "=1+1", "TRUE", "1E3", " 12");
  - level flags other than blank and 9;
  - precipitation and drain amounts written with exponents, signs, huge and tiny
    ("1e-3", ".1e9", "-9e9", "1E+2", "9e99"), each at least twice;
  - a partial record of random bytes at the end of each file.
Only the standard library is used.
"""

import argparse
import os
import random

DAILY_SIZE, PROFILE_SIZE = 81, 91
# Fields by 1-based first position and width.
DAILY_NUMBERS = [(17, 4)] + [(22 + 5 * i, 4) for i in range(4)] + [(42 + 5 * i, 4) for i in range(4)] \
    + [(62 + 5 * i, 5) for i in range(4)]
DAILY_LABEL = (8, 4)
DAILY_FLAGS = [46 + 5 * i for i in range(4)]
PROFILE_NUMBERS = [(17 + 5 * k, 4) for k in range(15)]
NUMBER_TEXTS = [b"0012", b"12  ", b"1.5 ", b" +12", b" 1E3", b"  -0", b"-012", b"1.50", b" 1e3", b"\t 12",
                b"0.07", b".007", b"1.14", b"9E99", b"1E-9"]
LABEL_TEXTS = [b"0012", b"=1+1", b"TRUE", b"1E3 ", b"\xe9t\xe9 ", b"-1  ", b"@SUM", b" 12 ", b" 1E3", b" -1 "]
FLAGS = [b"X", b"0", b"8", b"\x00", b"*"]
# Real fields (precipitation, drain) as a hand or another program may write them: a spreadsheet
# writes their cells back in forms of its own unless the table writes them in those forms.
AMOUNT_FIELDS = [(17, 4)] + [(22 + 5 * i, 4) for i in range(4)]
AMOUNT_TEXTS = [b"1e-3", b".1e9", b"-9e9", b"1E+2", b"9e99", b"1e-9", b"-.01", b".001", b"9E16", b"1e17",
                b" 9e9", b"-1e9", b"1.14", b"2e-1", b"-1.5", b"5E-2"]


def put(records, size, rng, pos, text):
    """Puts `text` at `pos` of a random record, right-aligned in its field."""
    r = rng.randrange(len(records) // size)
    at = r * size + pos - 1
    records[at:at + len(text)] = text


def fit(text, width):
    return text.rjust(width)[:width]


def garble(daily, profiles, rng, spots):
    daily, profiles = bytearray(daily), bytearray(profiles)
    for records, size in ((daily, DAILY_SIZE), (profiles, PROFILE_SIZE)):
        if len(records) < size:
            continue
        for _ in range(spots):
            put(records, size, rng, rng.randrange(1, size + 1), bytes([rng.randrange(256)]))
    if len(daily) >= DAILY_SIZE:
        for _ in range(spots // 4):
            pos, width = rng.choice(DAILY_NUMBERS)
            put(daily, DAILY_SIZE, rng, pos, fit(rng.choice(NUMBER_TEXTS), width))
            put(daily, DAILY_SIZE, rng, DAILY_LABEL[0], fit(rng.choice(LABEL_TEXTS), DAILY_LABEL[1]))
            put(daily, DAILY_SIZE, rng, rng.choice(DAILY_FLAGS), rng.choice(FLAGS))
    if len(profiles) >= PROFILE_SIZE:
        for _ in range(spots // 4):
            pos, width = rng.choice(PROFILE_NUMBERS)
            put(profiles, PROFILE_SIZE, rng, pos, fit(rng.choice(NUMBER_TEXTS), width))
    daily += bytes(rng.randrange(256) for _ in range(rng.randrange(1, DAILY_SIZE)))
    profiles += bytes(rng.randrange(256) for _ in range(rng.randrange(1, PROFILE_SIZE)))
    return bytes(daily), bytes(profiles)


def put_amounts(daily, rng):
    """Puts each of AMOUNT_TEXTS twice into a random real field of a random whole record.
    Apart from garble(), whose draws the fuzz corpus (fuzz/make_corpus.py) keeps."""
    daily = bytearray(daily)
    if len(daily) >= DAILY_SIZE:
        for text in AMOUNT_TEXTS * 2:
            pos, width = rng.choice(AMOUNT_FIELDS)
            put(daily, DAILY_SIZE, rng, pos, fit(text, width))
    return bytes(daily)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("data")
    parser.add_argument("out")
    parser.add_argument("--seed", type=int, default=1963)
    parser.add_argument("--days", type=int)
    parser.add_argument("--profiles", type=int)
    parser.add_argument("--spots", type=int, default=200, help="random bytes put into each file")
    args = parser.parse_args()
    with open(os.path.join(args.data, "DRELMIKS.WN1"), "rb") as f:
        daily = f.read()
    with open(os.path.join(args.data, "DRELMIKS.WN2"), "rb") as f:
        profiles = f.read()
    if args.days is not None:
        daily = daily[:args.days * DAILY_SIZE]
    if args.profiles is not None:
        profiles = profiles[:args.profiles * PROFILE_SIZE]
    rng = random.Random(args.seed)
    daily, profiles = garble(daily, profiles, rng, args.spots)
    daily = put_amounts(daily, rng)
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "DRELMIKS.WN1"), "wb") as f:
        f.write(daily)
    with open(os.path.join(args.out, "DRELMIKS.WN2"), "wb") as f:
        f.write(profiles)
    print(f"{args.out}: DRELMIKS.WN1 {len(daily)} bytes, DRELMIKS.WN2 {len(profiles)} bytes (seed {args.seed})")


if __name__ == "__main__":
    main()
