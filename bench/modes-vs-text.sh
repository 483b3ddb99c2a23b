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
# With REFERENCE=MODE in the environment the pairs are taken against that
# mode instead of the text dump (REFERENCE=diff ... diff-json: the saved
# documents against the folders).
set -euo pipefail
build=$1 folder=$2 runs=${3:-9}
shift $(( $# < 3 ? $# : 3 ))
modes=("$@")
[ ${#modes[@]} -gt 0 ] || modes=(json sql-sqlite sql-postgresql check diff diff-json)
reference=${REFERENCE:-text}
dump=$build/app/tessarune-dump
source "$(dirname "$0")/timing.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$dump" --format=json "$folder" > "$work/saved.json"
copy_folder "$folder" "$work/copy"

mapfile -t reference_arguments < <(mode_arguments "$reference" "$folder" "$work/copy" "$work/saved.json")
for mode in "${modes[@]}"; do
    mapfile -t arguments < <(mode_arguments "$mode" "$folder" "$work/copy" "$work/saved.json")
    base=() timed=() ratio=()
    for ((i = 0; i < runs; i++)); do
        # The modes that find something (--check, --diff) exit with 1.
        base+=("$(timed_us 1 "$dump" "${reference_arguments[@]}")")
        timed+=("$(timed_us 1 "$dump" "${arguments[@]}")")
        ratio+=("$(awk -v m="${timed[i]}" -v t="${base[i]}" 'BEGIN { printf "%.3f", m / t }')")
    done
    printf '%-15s %s median %6d ms, mode median %6d ms, ratio within a pair: median %.2f, quartiles %.2f to %.2f\n' \
        "$mode" "$reference" \
        "$(( $(printf '%s\n' "${base[@]}" | quantile 0.5) / 1000 ))" \
        "$(( $(printf '%s\n' "${timed[@]}" | quantile 0.5) / 1000 ))" \
        "$(printf '%s\n' "${ratio[@]}" | quantile 0.5)" \
        "$(printf '%s\n' "${ratio[@]}" | quantile 0.25)" \
        "$(printf '%s\n' "${ratio[@]}" | quantile 0.75)"
done
