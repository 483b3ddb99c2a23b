#!/usr/bin/env bash
# Times tessarune-dump --format=csv of a 1,000,000-record table against
# pxlib-csv, the plain C program that reads the same records with Debian's
# pxlib and prints them as CSV, in pairs: each dump right after a pxlib-csv
# run, with the ratio within each pair and the median of the ratios. Both
# write to a file in the same temporary folder. Checks once that both wrote
# the same values (numbers compared as numbers: the reference prints them
# with %.17g).
# Usage: csv-vs-pxlib.sh BUILD_DIR [PAIRS] [RECORDS]
# (BUILD_DIR configured with -DTESSARUNE_BUILD_BENCHMARKS=ON)
set -euo pipefail
build=$(realpath "$1") pairs=${2:-5} records=${3:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/db"
"$build/bench/make-rows-table" "$work/db" "$records"

source "$(dirname "$0")/timing.sh"
times=$work/times
: > "$work/times"
for pair in $(seq "$pairs"); do
    timed pxlib "$work/pxlib.csv" "$build/bench/pxlib-csv" "$work/db/Rows.DB" "$work/db/Rows.MB"
    timed csv "$work/csv.out" "$build/app/tessarune-dump" --format=csv --table=Rows -o "$work/rows.csv" "$work/db"
done
python3 - "$work/pxlib.csv" "$work/rows.csv" <<'EOF'
import csv, sys
def same(their, our):
    if their == our:
        return True
    try:
        return float(their) == float(our)
    except ValueError:
        return False
with open(sys.argv[1], newline="") as theirs, open(sys.argv[2], newline="") as ours:
    rows = 0
    for their, our in zip(csv.reader(theirs), csv.reader(ours), strict=True):
        if len(their) != len(our) or not all(map(same, their, our)):
            sys.exit(f"the two differ in row {rows}: {their} against {our}")
        rows += 1
print(f"both wrote the same {rows - 1} records")
EOF
pair_summary pxlib csv "pxlib-csv / tessarune-dump"
