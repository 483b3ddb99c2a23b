#!/usr/bin/env bash
# Times each mode of tessarune-dump against the text dump of the same folder,
# each mode's run right after a text run, so that drift on the machine hits
# both alike. Prints, per mode, the median of both and the median and
# quartiles of the ratio within each pair, which a busy machine sways least.
# --diff compares the folder with a copy of itself (hard links under another
# name, so that nothing is taken for the same folder) and, as a saved
# document, the JSON of the folder with itself.
# Usage: bench/modes-vs-text.sh BUILD_DIR DATABASE_DIR [RUNS] [MODE...]
#   MODE: json sql-sqlite sql-postgresql check diff diff-json (all by default)
set -euo pipefail
build=$1 folder=$2 runs=${3:-9}
shift $(( $# < 3 ? $# : 3 ))
modes=("$@")
[ ${#modes[@]} -gt 0 ] || modes=(json sql-sqlite sql-postgresql check diff diff-json)
dump=$build/app/tessarune-dump
source "$(dirname "$0")/timing.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$dump" --format=json "$folder" > "$work/saved.json"
# Hard links where the folder is on this file system, a whole copy where not.
cp -al "$folder" "$work/copy" 2> /dev/null || { rm -rf "$work/copy"; cp -a "$folder" "$work/copy"; }

arguments_of() {
    case $1 in
    json) echo --format=json "$folder" ;;
    sql-sqlite) echo --format=sql --dialect=sqlite "$folder" ;;
    sql-postgresql) echo --format=sql --dialect=postgresql "$folder" ;;
    check) echo --check "$folder" ;;
    diff) echo --diff "$folder" "$work/copy" ;;
    diff-json) echo --diff "$work/saved.json" "$work/saved.json" ;;
    *) echo "unknown mode: $1" >&2; exit 2 ;;
    esac
}

for mode in "${modes[@]}"; do
    read -ra arguments <<< "$(arguments_of "$mode")"
    text=() timed=() ratio=()
    for ((i = 0; i < runs; i++)); do
        text+=("$(elapsed_us "$dump" "$folder")")
        timed+=("$(timed_us 1 "$dump" "${arguments[@]}")")
        ratio+=("$(awk -v m="${timed[i]}" -v t="${text[i]}" 'BEGIN { printf "%.3f", m / t }')")
    done
    printf '%-15s text median %6d ms, mode median %6d ms, ratio within a pair: median %.2f, quartiles %.2f to %.2f\n' \
        "$mode" \
        "$(( $(printf '%s\n' "${text[@]}" | quantile 0.5) / 1000 ))" \
        "$(( $(printf '%s\n' "${timed[@]}" | quantile 0.5) / 1000 ))" \
        "$(printf '%s\n' "${ratio[@]}" | quantile 0.5)" \
        "$(printf '%s\n' "${ratio[@]}" | quantile 0.25)" \
        "$(printf '%s\n' "${ratio[@]}" | quantile 0.75)"
done
