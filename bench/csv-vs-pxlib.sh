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

timed() { # label, output, command...: appends "label seconds user-seconds peak-KiB"
    local label=$1 output=$2
    shift 2
    /usr/bin/time -f "$label %e %U %M" "$@" > "$output" 2>> "$work/times" || { cat "$work/times" >&2; exit 1; }
}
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
awk '
    function median(list, count,   sorted, i, j, t) {
        for (i = 1; i <= count; i++) sorted[i] = list[i]
        for (i = 1; i <= count; i++) for (j = i + 1; j <= count; j++) if (sorted[j] < sorted[i]) { t = sorted[i]; sorted[i] = sorted[j]; sorted[j] = t }
        return count % 2 ? sorted[(count + 1) / 2] : (sorted[count / 2] + sorted[count / 2 + 1]) / 2
    }
    { seconds[$1] = seconds[$1] " " $2; user[$1] = user[$1] " " $3; if ($4 > peak[$1]) peak[$1] = $4 }
    $1 == "pxlib" { last = $2 }
    $1 == "csv" { ratios[++n] = last / $2; listed = listed sprintf(" %.2f", last / $2) }
    END {
        for (k in seconds) printf "%-5s wall:%s s; user:%s s; peak memory %.1f MiB\n", k, seconds[k], user[k], peak[k] / 1024
        printf "pxlib-csv / tessarune-dump in each pair:%s; median %.2f\n", listed, median(ratios, n)
    }' "$work/times"
