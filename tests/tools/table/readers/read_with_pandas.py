#!/usr/bin/python3
"""Reads an exported table folder with pandas the way a user would, and checks
that what pandas makes of it is what the package says it is.

    read_with_pandas.py DIR --data DATADIR
    read_with_pandas.py DIR --rows daily=N --rows profiles=M

DIR holds datapackage.json and the CSV files it names. The expected row counts
come from the record files in DATADIR (DRELMIKS.WN1 holds 81-byte daily records,
DRELMIKS.WN2 91-byte profile records) or are given per resource.

Each CSV is read with one plain call, pd.read_csv(path, parse_dates=[the date
columns of its schema]), nothing else set. Then, per resource:
  - the columns are the schema's fields, in order;
  - there is one row per record, and the record column is 0..n-1;
  - every number or integer column has a numeric dtype, integer columns hold
    whole numbers, and each value equals the number written in the file;
  - every date column is datetime64;
  - a cell is NaN (NaT) exactly where the file has an empty cell: pandas also
    takes texts like "NA", "null" or "nan" for missing, which would lose data.
Prints one line per resource and exits 0, or prints every failed check and
exits 1 (2 for a wrong command line or an unreadable package).

Python modules come from Debian (python3-pandas), hence /usr/bin/python3.
"""

import argparse
import csv
import json
import math
import os
import sys

import pandas as pd
from pandas.api import types as ptypes

RECORD_FILES = {"daily": ("DRELMIKS.WN1", 81), "profiles": ("DRELMIKS.WN2", 91)}
NUMERIC_TYPES = ("number", "integer")


def records_in(data_dir):
    """Expected row counts from the sizes of the record files."""
    counts = {}
    names = {n.upper(): n for n in os.listdir(data_dir)}
    for resource, (file_name, size) in RECORD_FILES.items():
        found = names.get(file_name)
        if found is None:
            raise SystemExit(f"{data_dir}: no {file_name}")
        counts[resource] = os.path.getsize(os.path.join(data_dir, found)) // size
    return counts


def raw_cells(path):
    """The cells as written, with Python's csv module: the reference that tells
    which cells are empty and what number text each holds."""
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    return rows[0], rows[1:]


def same_number(text, value):
    expected = float(text)
    return math.isclose(value, expected, rel_tol=1e-12, abs_tol=1e-12)


def check_resource(folder, resource, expected_rows, result):
    """Failed checks of one resource, as lines; result["rows"] gets the row count."""
    name = resource["name"]
    path = os.path.join(folder, resource["path"])
    fields = resource["schema"]["fields"]
    field_names = [f["name"] for f in fields]
    dates = [f["name"] for f in fields if f.get("type") == "date"]

    frame = pd.read_csv(path, parse_dates=dates)

    failures = []
    fail = failures.append
    header, rows = raw_cells(path)

    if list(frame.columns) != field_names:
        fail(f"columns {list(frame.columns)} are not the schema fields {field_names}")
        return failures
    if header != field_names:
        fail(f"header {header} is not the schema fields {field_names}")
        return failures

    n = len(frame)
    result["rows"] = n
    if expected_rows is not None and n != expected_rows:
        fail(f"{n} rows, expected one per record: {expected_rows}")
    if len(rows) != n:
        fail(f"pandas made {n} rows of the file's {len(rows)} records")
        return failures

    record = frame["record"] if "record" in frame.columns else None
    if record is None:
        fail("no record column")
    elif not ptypes.is_integer_dtype(record.dtype):
        fail(f"record column has dtype {record.dtype}, not integer")
    elif list(record) != list(range(n)):
        bad = next(i for i, v in enumerate(record) if v != i)
        fail(f"record column is not 0..{n - 1}: row {bad} has {record.iloc[bad]}")

    for col, field in enumerate(fields):
        fname, ftype = field["name"], field.get("type", "string")
        series = frame[fname]
        if ftype in NUMERIC_TYPES and not ptypes.is_numeric_dtype(series.dtype):
            fail(f"{fname} ({ftype}) has dtype {series.dtype}, not numeric")
            continue
        if ftype == "date" and not ptypes.is_datetime64_any_dtype(series.dtype):
            fail(f"{fname} (date) has dtype {series.dtype}, not datetime64")
            continue
        missing = series.isna()
        for i, row in enumerate(rows):
            text = row[col] if col < len(row) else ""
            if (text == "") != bool(missing.iloc[i]):
                shown = "NaN" if missing.iloc[i] else repr(series.iloc[i])
                fail(f"{fname} row {i}: file has {text!r}, pandas has {shown}")
                break
            if text == "" or ftype not in NUMERIC_TYPES:
                continue
            value = float(series.iloc[i])
            if ftype == "integer" and not value.is_integer():
                fail(f"{fname} row {i}: {text!r} read as {value}, not a whole number")
                break
            if not same_number(text, value):
                fail(f"{fname} row {i}: {text!r} read as {value}")
                break
    return failures


def parse_rows(values):
    counts = {}
    for item in values or []:
        key, sep, number = item.partition("=")
        if not sep or not number.isdigit():
            raise argparse.ArgumentTypeError(f"--rows takes NAME=COUNT, not {item!r}")
        counts[key] = int(number)
    return counts


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("dir", help="folder with datapackage.json and its CSV files")
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--data", metavar="DATADIR", help="folder with DRELMIKS.WN1 and DRELMIKS.WN2")
    source.add_argument("--rows", action="append", metavar="NAME=COUNT", help="expected rows of a resource")
    args = parser.parse_args(argv)

    try:
        expected = records_in(args.data) if args.data else parse_rows(args.rows)
    except argparse.ArgumentTypeError as e:
        parser.error(str(e))

    try:
        with open(os.path.join(args.dir, "datapackage.json"), encoding="utf-8") as f:
            package = json.load(f)
        resources = package["resources"]
    except (OSError, ValueError, KeyError) as e:
        print(f"{args.dir}: cannot read datapackage.json: {e}", file=sys.stderr)
        return 2

    unknown = set(expected) - {r.get("name") for r in resources}
    if unknown:
        print(f"{args.dir}: no resource named {', '.join(sorted(unknown))}", file=sys.stderr)
        return 1

    failed = 0
    for resource in resources:
        name = resource["name"]
        want = expected.get(name)
        result = {}
        try:
            failures = check_resource(args.dir, resource, want, result)
        except Exception as e:  # a read that pandas or csv refuses is a failed check too
            failures = [f"cannot be read: {type(e).__name__}: {e}"]
        if failures:
            failed += len(failures)
            for line in failures:
                print(f"{name}: {line}", file=sys.stderr)
        else:
            checked = "" if want is not None else " (count not checked)"
            print(f"{name}: {result['rows']} rows{checked}, read by pandas as the schema says")
    if failed:
        print(f"{args.dir}: {failed} failed check(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
