#!/usr/bin/env bash
# Figures of drelmiks-table, each command timed as a whole process, its peak memory from
# /usr/bin/time:
#  - export and import of the sample data set: wall time and peak memory (max RSS) over RUNS
#    runs, each into a new folder, as median and min-max;
#  - with --big, export of a daily file of 1 GiB (the sample's daily file repeated, so that
#    nearly every record's date fields disagree with its date and go to raw_fields), and of the
#    largest daily file whose every record is written the usual way (the sample repeated with
#    the date fields rewritten for each record's own date, up to 9999-12-31, the last day a
#    four-digit day stamp has): wall time and peak memory against md5sum of the same file, the
#    two in turn, BIG_RUNS runs each, with the ratio of the medians; then the import of each
#    exported folder (into a new folder each run, with its check) against md5sum of the same
#    record file and of the daily.csv it reads, in turn. The big files live in
#    TMPDIR (default /tmp, about 4.5 GB at once) and are deleted at the end. Last, the export
#    of 200 MB of random bytes as each record file in turn: its peak memory above all.
# Usage: bench/table_figures.sh [--big] [--runs N] [--big-runs N] [--program PATH] [--data DIR]
# Defaults: 15 runs, 5 big runs, build/drelmiks-table, build/data (bash scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

runs=15
big_runs=5
big=0
program=build/drelmiks-table
data=build/data
while [ $# -gt 0 ]; do
  case $1 in
    --big) big=1 ;;
    --runs) runs=$2; shift ;;
    --big-runs) big_runs=$2; shift ;;
    --program) program=$2; shift ;;
    --data) data=$2; shift ;;
    *) sed -n '2,17s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
  esac
  shift
done
program=$(realpath "$program")
data=$(realpath "$data")
for f in "$program" "$data/DRELMIKS.WN1" "$data/DRELMIKS.WN2" /usr/bin/time; do
  [ -e "$f" ] || { echo "missing: $f" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/table-figures.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Runs a command once; appends "seconds kilobytes" to the file $1: the wall time from the
# clock around /usr/bin/time (whose own %e counts only hundredths) and its peak memory, %M. The
# command's output goes to $work/last.out, and a failing command ends the script.
timed() {
  local into=$1
  shift
  local start end
  start=$(date +%s%N)
  if ! /usr/bin/time -f '%M' -o "$work/time.txt" "$@" >"$work/last.out" 2>&1; then
    echo "failed: $*" >&2
    cat "$work/last.out" >&2
    exit 1
  fi
  end=$(date +%s%N)
  echo "$(awk -v n=$((end - start)) 'BEGIN { printf "%.4f", n / 1e9 }') $(cat "$work/time.txt")" >>"$into"
}

# "median (min-max)" of column $2 of the file $1, each number in the printf format $3.
summary() {
  sort -g -k"$2,$2" "$1" | awk -v c="$2" -v f="$3" '{ v[NR] = $c }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf f " (" f "-" f ")", m, v[1], v[NR] }'
}
median() { summary "$1" "$2" %.4f | cut -d' ' -f1; }

report() {  # name, file of "seconds kilobytes" lines
  printf '%-46s wall %s s, max RSS %s kB\n' "$1" "$(summary "$2" 1 %.4f)" "$(summary "$2" 2 %.0f)"
}

commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
dirty=$(git status --porcelain -- tools/table 2>/dev/null | head -1)
echo "drelmiks-table figures: commit $commit${dirty:+ (tools/table changed)}, $(nproc) cores, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "program $program, data $data ($(stat -c %s "$data/DRELMIKS.WN1") + $(stat -c %s "$data/DRELMIKS.WN2") bytes)"

# The sample data set: export into a new folder each run, then import those tables into a new
# folder each run, and prove the round trip once.
"$program" export --data "$data" --out "$work/tables" >/dev/null
for i in $(seq "$runs"); do
  rm -rf "$work/out"
  timed "$work/export.txt" "$program" export --data "$data" --out "$work/out"
done
for i in $(seq "$runs"); do
  rm -rf "$work/back"
  timed "$work/import.txt" "$program" import "$work/tables" --out "$work/back"
done
cmp "$data/DRELMIKS.WN1" "$work/back/DRELMIKS.WN1"
cmp "$data/DRELMIKS.WN2" "$work/back/DRELMIKS.WN2"
echo "sample data set, $runs runs each (median (min-max)):"
report "  export (daily.csv, profiles.csv, package)" "$work/export.txt"
report "  import (both record files, with their check)" "$work/import.txt"
rm -rf "$work/out" "$work/back"

[ "$big" = 1 ] || exit 0

# The big daily files, each with the sample's profile file beside it.
python3 - "$data/DRELMIKS.WN1" "$work" <<'PYTHON'
import datetime, sys
sample = open(sys.argv[1], "rb").read()
work = sys.argv[2]
record = 81
weekdays = [b"MA", b"DI", b"WO", b"DO", b"VR", b"ZA", b"ZO"]  # Monday first

# 1 GiB: the sample repeated as it is.
copies = (1 << 30) // len(sample)
with open(work + "/repeated.WN1", "wb") as out:
    for _ in range(copies):
        out.write(sample)

# Every record's day stamp (characters 1-7, YYYYDDD), day of month (12-13) and weekday code
# (15-16) rewritten for its own date, 1 January 1963 plus its number, up to 9999-12-31.
first = datetime.date(1963, 1, 1)
count = (datetime.date(9999, 12, 31) - first).days + 1
per_sample = len(sample) // record
with open(work + "/dated.WN1", "wb") as out:
    day = first
    one = datetime.timedelta(days=1)
    block = []
    for n in range(count):
        at = (n % per_sample) * record
        r = bytearray(sample[at:at + record])
        r[0:7] = b"%04d%03d" % (day.year, day.timetuple().tm_yday)
        r[11:13] = b"%02d" % day.day
        r[14:16] = weekdays[day.weekday()]
        block.append(bytes(r))
        if len(block) == 65536:
            out.write(b"".join(block))
            block = []
        if n + 1 < count:
            day += one
    out.write(b"".join(block))
PYTHON

for kind in repeated dated; do
  mkdir -p "$work/$kind"
  mv "$work/$kind.WN1" "$work/$kind/DRELMIKS.WN1"
  cp "$data/DRELMIKS.WN2" "$work/$kind/"
done

big_figures() {  # kind, what
  local dir=$work/$1 file=$work/$1/DRELMIKS.WN1
  local size
  size=$(stat -c %s "$file")
  cat "$file" >/dev/null  # into the page cache for both commands
  : >"$work/$1-export.txt"
  : >"$work/$1-md5.txt"
  for i in $(seq "$big_runs"); do
    rm -rf "$work/big-out"
    timed "$work/$1-export.txt" "$program" export --data "$dir" --out "$work/big-out"
    timed "$work/$1-md5.txt" md5sum "$file"
  done
  local raw
  raw=$(head -1 "$work/big-out/daily.csv" | grep -c raw_fields || true)
  local csv_size
  csv_size=$(stat -c %s "$work/big-out/daily.csv")
  # The import of those tables into a new folder each run (with its check of the written files),
  # in turn with md5sum of the record file it writes and of the daily.csv it reads.
  : >"$work/$1-import.txt"
  : >"$work/$1-md5-csv.txt"
  cat "$work/big-out/daily.csv" >/dev/null
  for i in $(seq "$big_runs"); do
    rm -rf "$work/big-back"
    timed "$work/$1-import.txt" "$program" import "$work/big-out" --out "$work/big-back"
    timed "$work/$1-md5-csv.txt" md5sum "$work/big-out/daily.csv"
  done
  cmp "$file" "$work/big-back/DRELMIKS.WN1"
  rm -rf "$work/big-out" "$work/big-back"
  echo "$2: $size bytes, $((size / 81)) records; daily.csv $csv_size bytes$([ "$raw" = 1 ] && echo ', with raw_fields')"
  report "  export" "$work/$1-export.txt"
  report "  md5sum" "$work/$1-md5.txt"
  awk -v e="$(median "$work/$1-export.txt" 1)" -v m="$(median "$work/$1-md5.txt" 1)" -v s="$size" \
    'BEGIN { printf "  export / md5sum, medians: %.2f; export %.0f MB/s, md5sum %.0f MB/s\n", e / m, s / e / 1e6, s / m / 1e6 }'
  report "  import of its tables" "$work/$1-import.txt"
  report "  md5sum of daily.csv" "$work/$1-md5-csv.txt"
  awk -v i="$(median "$work/$1-import.txt" 1)" -v m="$(median "$work/$1-md5.txt" 1)" \
    -v c="$(median "$work/$1-md5-csv.txt" 1)" -v s="$csv_size" \
    'BEGIN { printf "  import / md5sum of the record file, medians: %.2f; of daily.csv: %.2f; import %.0f MB/s of CSV\n",
             i / m, i / c, s / i / 1e6 }'
}

echo "big daily files, $big_runs runs each, export and md5sum in turn (median (min-max)):"
big_figures repeated "the sample's daily file repeated to 1 GiB"
rm -rf "$work/repeated"
big_figures dated "every record dated for its own day, to 9999-12-31"
rm -rf "$work/dated"

# Random bytes, 200 MB as each record file in turn (the other the sample's): nearly every field
# fails to parse, so every row carries raw_fields and the rows are at their longest. The memory
# must stay that of a block, a row and the write buffer.
random_figures() {  # record file
  local dir=$work/random-$1
  mkdir -p "$dir"
  cp "$data/DRELMIKS.WN1" "$data/DRELMIKS.WN2" "$dir/"
  head -c 200000000 /dev/urandom >"$dir/$1"
  : >"$work/random-$1.txt"
  for i in $(seq "$big_runs"); do
    rm -rf "$work/random-out"
    timed "$work/random-$1.txt" "$program" export --data "$dir" --out "$work/random-out"
  done
  local csv_size
  csv_size=$(du -cb "$work/random-out"/*.csv | tail -1 | cut -f1)
  rm -rf "$work/random-back"
  "$program" import "$work/random-out" --out "$work/random-back" >/dev/null
  cmp "$dir/$1" "$work/random-back/$1"
  rm -rf "$dir" "$work/random-out" "$work/random-back"
  report "  export, 200 MB of random bytes as $1" "$work/random-$1.txt"
  echo "    (tables $csv_size bytes; the import gave the file back byte for byte)"
}

echo "random bytes, $big_runs runs each (median (min-max)):"
random_figures DRELMIKS.WN1
random_figures DRELMIKS.WN2
