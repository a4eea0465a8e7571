"""read_with_pandas.py against the small hand-made package in fixtures/small and
against copies of it with one fault each.

    /usr/bin/python3 -m unittest discover -s tests/tools/table/readers -p 'test_*.py'
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SMALL = os.path.join(HERE, "fixtures", "small")
SCRIPT = os.path.join(HERE, "read_with_pandas.py")
COUNTS = ["--rows", "daily=3", "--rows", "profiles=2"]


def run(folder, *args):
    return subprocess.run([sys.executable, SCRIPT, folder, *args], capture_output=True, text=True)


def edit_text(folder, name, old, new):
    path = os.path.join(folder, name)
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    assert old in text, f"{name} has no {old!r} to replace"
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text.replace(old, new, 1))


def record_files(folder, daily, profiles, spare=0):
    """Record files of the given numbers of records (contents do not matter here);
    `spare` bytes past the last whole record."""
    with open(os.path.join(folder, "DRELMIKS.WN1"), "wb") as f:
        f.write(b" " * (81 * daily + spare))
    with open(os.path.join(folder, "DRELMIKS.WN2"), "wb") as f:
        f.write(b" " * (91 * profiles + spare))


class ReadWithPandas(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="tables-")
        self.folder = os.path.join(self.tmp, "package")
        shutil.copytree(SMALL, self.folder)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def test_small_package_passes(self):
        r = run(self.folder, *COUNTS)
        self.assertEqual(r.stderr, "")
        self.assertEqual(r.stdout, "daily: 3 rows, read by pandas as the schema says\n"
                                   "profiles: 2 rows, read by pandas as the schema says\n")
        self.assertEqual(r.returncode, 0)

    def test_counts_from_record_files(self):
        data = os.path.join(self.tmp, "data")
        os.mkdir(data)
        for daily, profiles, spare, code in [(3, 2, 0, 0), (3, 2, 7, 0), (4, 2, 0, 1), (3, 1, 90, 1)]:
            with self.subTest(daily=daily, profiles=profiles, spare=spare):
                record_files(data, daily, profiles, spare)
                r = run(self.folder, "--data", data)
                self.assertEqual(r.returncode, code, r.stderr)
                if code:
                    self.assertRegex(r.stderr, r"rows, expected one per record: (4|1)\n")

    FAULTS = [
        # (what, file, old text, new text, message expected on stderr)
        ("one row short of the records", None, None, None,
         r"daily: 3 rows, expected one per record: 4"),
        ("a record number out of sequence", "daily.csv", "\n2,1963-01-03,", "\n5,1963-01-03,",
         r"daily: record column is not 0\.\.2: row 2 has 5"),
        ("an empty record number", "profiles.csv", "\n1,1963-01-02,", "\n,1963-01-02,",
         r"profiles: record column has dtype float64, not integer"),
        ("text in a number column", "daily.csv", "0,1963-01-01,MRT,1.2,1,3.17,", "0,1963-01-01,MRT,1.2,1,3.1x,",
         r"daily: drain_mm_l1 \(number\) has dtype object, not numeric"),
        ("a fraction in an integer column", "daily.csv", ",-12,,85,0,0,", ",-1.5,,85,0,0,",
         r"daily: free_water_cm_l1 row 0: '-1\.5' read as -1\.5, not a whole number"),
        ("a date that does not exist", "profiles.csv", "1,1963-01-02,2,C", "1,1963-02-30,2,C",
         r"profiles: sampling_date \(date\) has dtype object, not datetime64"),
        ("a text pandas takes for missing", "daily.csv", "1,1963-01-02,MRT ,", "1,1963-01-02,NA,",
         r"daily: month_label row 1: file has 'NA', pandas has NaN"),
        ("columns in another order than the schema", "profiles.csv", "record,sampling_date,", "sampling_date,record,",
         r"profiles: columns \['sampling_date', 'record'.*\] are not the schema fields \['record', 'sampling_date'"),
        ("a quote that is never closed", "profiles.csv", "\n1,1963-01-02,2,C,", "\n1,\"1963-01-02,2,C,",
         r"profiles: cannot be read: ParserError: .*EOF inside string"),
    ]

    def test_faults_fail(self):
        for what, name, old, new, message in self.FAULTS:
            with self.subTest(what):
                shutil.rmtree(self.folder)
                shutil.copytree(SMALL, self.folder)
                counts = COUNTS
                if name is None:
                    counts = ["--rows", "daily=4", "--rows", "profiles=2"]
                else:
                    edit_text(self.folder, name, old, new)
                r = run(self.folder, *counts)
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                self.assertRegex(r.stderr, message)
                self.assertRegex(r.stderr, r"failed check\(s\)\n$")

    def test_unreadable_package(self):
        os.remove(os.path.join(self.folder, "datapackage.json"))
        r = run(self.folder, *COUNTS)
        self.assertEqual(r.returncode, 2)
        self.assertIn("cannot read datapackage.json", r.stderr)

    def test_counts_are_required(self):
        r = run(self.folder)
        self.assertEqual(r.returncode, 2)
        self.assertRegex(r.stderr, r"one of the arguments --data --rows is required")


if __name__ == "__main__":
    unittest.main()
