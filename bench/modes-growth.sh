#!/usr/bin/env bash
# How each mode of tessarune-dump grows with the number of tables: for each
# count, the benchmarks' database of that many tables (make-large-database,
# written under ROOT where it is not there yet), and one run of every mode
# over it, with its wall time, CPU time in user space and peak memory
# (/usr/bin/time). --diff compares the folder with a copy of itself and the
# saved JSON of the folder with itself (refused beyond the size a saved
# structure may have). A mode that takes longer than LIMIT seconds (600
# unless given) is stopped and shown as such.
# Usage: bench/modes-growth.sh BUILD_DIR ROOT [LIMIT] [TABLES...]
#   TABLES: 10000 50000 100000 by default
set -euo pipefail
build=$1 root=$2 limit=${3:-600}
shift $(( $# < 3 ? $# : 3 ))
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(10000 50000 100000)
dump=$build/app/tessarune-dump
source "$(dirname "$0")/timing.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints "wall s, user s, peak MiB" of one run; --check and --diff exit with 1
# when they find something, which is no failure here.
measure() {
    local status=0
    timeout "$limit" /usr/bin/time -f '%e %U %M' -o "$work/time" "$@" > /dev/null 2> "$work/err" || status=$?
    if [ $status -eq 124 ]; then
        echo "stopped after $limit s"
    elif [ $status -gt 1 ]; then
        echo "failed ($status): $(head -c 200 "$work/err")"
    else
        # The last line: time puts a line on a non-zero exit status before it.
        tail -n 1 "$work/time" | awk '{ printf "%.2f s, user %.2f s, %d MiB\n", $1, $2, $3 / 1024 }'
    fi
}

for count in "${counts[@]}"; do
    folder=$("$build/bench/make-large-database" "$root" "$count")
    rm -rf "$work/copy"
    copy_folder "$folder" "$work/copy"
    "$dump" --format=json "$folder" > "$work/saved.json"
    echo "$count tables:"
    for mode in text json sql-sqlite sql-postgresql check diff diff-json html; do
        mapfile -t arguments < <(mode_arguments "$mode" "$folder" "$work/copy" "$work/saved.json")
        printf '  %-15s %s\n' "$mode" "$(measure "$dump" "${arguments[@]}")"
    done
done
