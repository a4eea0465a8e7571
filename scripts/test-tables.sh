#!/usr/bin/env bash
# The tables of drelmiks-table as their users meet them: the checkers' own tests (tests/tools/table/readers),
# then the sample set and a garbled set exported and read by the Frictionless JS library and by
# pandas, sent through LibreOffice Calc (open and save as CSV, headless), which must save both
# tables back byte for byte, and imported back byte for byte; every value a real field can spell,
# the same way; a value changed in Calc's CSV that the import must refuse with its line and
# column; then the tables written again by pandas, with a byte order mark, quoted cells, CR LF and
# no last line end, imported back byte for byte. The overview of drelmiks-plate is checked
# against pandas's monthly sums of the same tables, with xmllint and rsvg-convert. Installs what
# it needs: LibreOffice Calc, pandas, xmllint, rsvg-convert,
# npm (where there is none) and the locked npm packages of tests/tools/table/readers. Uses build/drelmiks-table
# and build/data (scripts/build.sh makes them).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/deps.sh --for tables
[ -x build/drelmiks-table ] && [ -x build/drelmiks-plate ] && [ -f build/data/DRELMIKS.WN1 ] ||
  bash scripts/build.sh drelmiks-table drelmiks-plate sample-data
table=$root/build/drelmiks-table

work=$(mktemp -d /tmp/drelmiks-tables.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
passed=0

fail() {
  echo "FAILED: $*" >&2
  echo "test-tables: $passed passed, 1 failed"
  exit 1
}

# Runs a command quietly; on failure shows its output and stops.
check() {
  local what=$1
  shift
  if "$@" >"$work/out.txt" 2>&1; then
    passed=$((passed + 1))
    echo "ok: $what"
  else
    cat "$work/out.txt" >&2
    fail "$what"
  fi
}

# LibreOffice Calc opens each CSV file and saves it as CSV into OUTDIR, as a user who opens the
# table, changes nothing or one cell, and saves it would. Its own profile and HOME, so that it
# neither meets nor leaves a user's settings.
calc_resave() {
  local outdir=$1
  shift
  mkdir -p "$outdir"
  HOME=$work/home soffice --headless "-env:UserInstallation=file://$work/lo-profile" \
    --convert-to csv --outdir "$outdir" "$@" >"$work/soffice.txt" 2>&1 || {
    cat "$work/soffice.txt" >&2
    fail "soffice --convert-to csv $*"
  }
  local f
  for f in "$@"; do
    [ -s "$outdir/$(basename "$f")" ] || { cat "$work/soffice.txt" >&2; fail "Calc wrote no $(basename "$f")"; }
  done
}

echo "== The checkers' own tests (tests/tools/table/readers)"
(cd tests/tools/table/readers && npm ci --no-audit --no-fund --loglevel=error >"$work/npm.txt" 2>&1) || {
  cat "$work/npm.txt" >&2
  fail "npm ci in tests/tools/table/readers"
}
(cd tests/tools/table/readers && node --test) || fail "node --test in tests/tools/table/readers"
(cd tests/tools/table/readers && /usr/bin/python3 -m unittest discover -s . -p 'test_*.py') ||
  fail "python3 -m unittest in tests/tools/table/readers"

echo "== Data sets: the sample, and a garbled copy of it"
check "garbled set made (random bytes, odd field texts, partial records)" \
  /usr/bin/python3 tests/tools/table/readers/make_garbled.py build/data "$work/garbled/data" --seed 1963
mkdir -p "$work/sample/data"
cp build/data/DRELMIKS.WN1 build/data/DRELMIKS.WN2 "$work/sample/data/"

for set in sample garbled; do
  data=$work/$set/data
  tables=$work/$set/tables
  echo "== $set"
  check "$set: exported" "$table" export --data "$data" --out "$tables"
  if [ "$set" = sample ]; then
    check "$set: no raw_fields column and no trailing bytes" \
      bash -c "! grep -q -e raw_fields -e trailingBytes '$tables/daily.csv' '$tables/profiles.csv' '$tables/datapackage.json'"
  else
    check "$set: raw_fields column in both tables and trailing bytes for both files" \
      bash -c "head -n 1 '$tables/daily.csv' | grep -q ',raw_fields\$' && head -n 1 '$tables/profiles.csv' |
               grep -q ',raw_fields\$' && [ \$(grep -c trailingBytes '$tables/datapackage.json') = 2 ]"
  fi
  check "$set: Frictionless JS reads the package (validate.js)" node tests/tools/table/readers/validate.js "$tables"
  check "$set: pandas reads the tables as the schema says (read_with_pandas.py)" \
    /usr/bin/python3 tests/tools/table/readers/read_with_pandas.py "$tables" --data "$data"
  check "$set: the overview's months as pandas sums them, as XML and rendered (overview_check.py)" \
    /usr/bin/python3 tests/tools/plate/overview_check.py --plate "$root/build/drelmiks-plate" --data "$data" \
    --tables "$tables" --work "$work/$set/overview"

  calc_resave "$work/$set/calc" "$tables/daily.csv" "$tables/profiles.csv"
  for f in daily.csv profiles.csv; do
    check "$set: $f as Calc saved it, byte for byte" cmp "$tables/$f" "$work/$set/calc/$f"
  done
  cp "$tables/datapackage.json" "$work/$set/calc/"
  check "$set: the tables Calc saved import" "$table" import "$work/$set/calc" --out "$work/$set/back"
  for f in DRELMIKS.WN1 DRELMIKS.WN2; do
    check "$set: $f back through Calc byte for byte" cmp "$data/$f" "$work/$set/back/$f"
  done
done

echo "== Every value a precipitation or drain field can spell, through Calc"
amounts=$work/amounts
check "amounts: data set made (tests/tools/table/readers/make_amounts.py)" \
  /usr/bin/python3 tests/tools/table/readers/make_amounts.py build/data "$amounts/data"
check "amounts: exported" "$table" export --data "$amounts/data" --out "$amounts/tables"
calc_resave "$amounts/calc" "$amounts/tables/daily.csv"
check "amounts: daily.csv as Calc saved it, byte for byte" cmp "$amounts/tables/daily.csv" "$amounts/calc/daily.csv"
cp "$amounts/tables/profiles.csv" "$amounts/tables/datapackage.json" "$amounts/calc/"
check "amounts: the table Calc saved imports" "$table" import "$amounts/calc" --out "$amounts/back"
check "amounts: DRELMIKS.WN1 back through Calc byte for byte" cmp "$amounts/data/DRELMIKS.WN1" "$amounts/back/DRELMIKS.WN1"

echo "== The tables written again by pandas, in the forms its users choose, imported back"
# Each table is read with the column types of its schema (texts and dates as text, empty cells
# of number columns as NaN) and written again: with a byte order mark and every cell quoted that
# is no number (encoding="utf-8-sig", QUOTE_NONNUMERIC), with every cell quoted and CR LF line
# ends (QUOTE_ALL), and as pandas writes by default but without a line end after the last row.
for set in sample garbled; do
  for form in nonnumeric-bom all-crlf minimal-no-last-end; do
    out=$work/$set/pandas-$form
    check "$set: pandas rewrites the tables ($form)" /usr/bin/python3 -c '
import csv, json, shutil, sys
import pandas as pd
tables, out, form = sys.argv[1:4]
shutil.copytree(tables, out)
package = json.load(open(f"{tables}/datapackage.json", encoding="utf-8"))
for resource in package["resources"]:
    fields = resource["schema"]["fields"]
    texts = [f["name"] for f in fields if f["type"] in ("string", "date")]
    numbers = [f["name"] for f in fields if f["type"] in ("integer", "number")]
    name = resource["path"]
    frame = pd.read_csv(f"{tables}/{name}", dtype={n: str for n in texts}, keep_default_na=False,
                        na_values={n: [""] for n in numbers})
    path = f"{out}/{name}"
    if form == "nonnumeric-bom":
        frame.to_csv(path, index=False, encoding="utf-8-sig", quoting=csv.QUOTE_NONNUMERIC)
    elif form == "all-crlf":
        frame.to_csv(path, index=False, quoting=csv.QUOTE_ALL, lineterminator="\r\n")
    else:
        text = frame.to_csv(index=False)
        assert text.endswith("\n")
        open(path, "w", encoding="utf-8", newline="").write(text[:-1])
' "$work/$set/tables" "$out" "$form"
    check "$set: the tables pandas wrote ($form) import" "$table" import "$out" --out "$out-back"
    for f in DRELMIKS.WN1 DRELMIKS.WN2; do
      check "$set: $f back through pandas ($form) byte for byte" cmp "$work/$set/data/$f" "$out-back/$f"
    done
  done
done

echo "== A value changed in the sample's daily.csv as Calc saved it, saved by Calc again"
# Record 10 (line 12), drain_mm_l1 (column 6): 1.5 mm fits the field, 100 mm does not.
edit=$work/edit
mkdir -p "$edit/in"
/usr/bin/python3 - "$work/sample/calc/daily.csv" "$edit/in" <<'EOF'
import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f))
assert rows[0][5] == "drain_mm_l1" and rows[11][0] == "10", (rows[0][5], rows[11][0])
for name, value in (("fits", "1.5"), ("too-large", "100")):
    rows[11][5] = value
    with open(f"{sys.argv[2]}/{name}.csv", "w", newline="", encoding="utf-8") as f:
        csv.writer(f, lineterminator="\n").writerows(rows)
EOF
calc_resave "$edit/calc" "$edit/in/fits.csv" "$edit/in/too-large.csv"
for name in fits too-large; do
  mkdir -p "$edit/$name"
  cp "$edit/calc/$name.csv" "$edit/$name/daily.csv"
  cp "$work/sample/calc/profiles.csv" "$work/sample/calc/datapackage.json" "$edit/$name/"
done

check "1.5 mm: imported" "$table" import "$edit/fits" --out "$edit/fits-data"
check "1.5 mm: only record 10's drain L1 changed, to \" 150\"" /usr/bin/python3 -c '
import sys
old, new = (open(p, "rb").read() for p in sys.argv[1:3])
at = 10 * 81 + 22 - 1
assert len(old) == len(new), (len(old), len(new))
assert new[at:at + 4] == b" 150", new[at:at + 4]
assert old[:at] + old[at + 4:] == new[:at] + new[at + 4:], "other bytes changed"
' "$work/sample/data/DRELMIKS.WN1" "$edit/fits-data/DRELMIKS.WN1"
check "1.5 mm: DRELMIKS.WN2 unchanged" cmp "$work/sample/data/DRELMIKS.WN2" "$edit/fits-data/DRELMIKS.WN2"

status=0
"$table" import "$edit/too-large" --out "$edit/too-large-data" >"$work/import-out.txt" 2>"$work/import-err.txt" ||
  status=$?
expected="drelmiks-table: daily.csv, line 12, column 6 (drain_mm_l1): expected a number of mm with at most two decimals"
[ "$status" -eq 2 ] || { cat "$work/import-err.txt" >&2; fail "100 mm: import ended with $status, expected 2"; }
grep -qF "$expected" "$work/import-err.txt" || {
  cat "$work/import-err.txt" >&2
  fail "100 mm: the message does not begin: $expected"
}
[ ! -e "$edit/too-large-data" ] || fail "100 mm: the refused import left $edit/too-large-data"
passed=$((passed + 1))
echo "ok: 100 mm: refused with status 2: $(head -n 1 "$work/import-err.txt")"

echo "test-tables: $passed passed, 0 failed"
