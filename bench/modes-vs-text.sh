#!/usr/bin/env bash
# Times each mode of tessarune-dump against the text dump of the same folder,
# each mode's run right after a text run, so that drift on the machine hits
# both alike. Prints, per mode, the median of both and the median and
# quartiles of the ratio within each pair, which a busy machine sways least.
# --diff compares the folder with itself and, as a saved document, the JSON
# of the folder with itself.
# Usage: bench/modes-vs-text.sh BUILD_DIR DATABASE_DIR [RUNS] [MODE...]
#   MODE: json sql-sqlite sql-postgresql check diff diff-json (all by default)
set -euo pipefail
build=$1 folder=$2 runs=${3:-9}
shift $(( $# < 3 ? $# : 3 ))
modes=("$@")
[ ${#modes[@]} -gt 0 ] || modes=(json sql-sqlite sql-postgresql check diff diff-json)
dump=$build/app/tessarune-dump
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$dump" --format=json "$folder" > "$work/saved.json"

# Runs a command with its output thrown away; --check and --diff exit with 1
# when they find something, which is not a failure here.
elapsed_us() {
    local start end status=0
    start=$(date +%s%N)
    "$@" > /dev/null || status=$?
    end=$(date +%s%N)
    [ $status -le 1 ] || { echo "failed ($status): $*" >&2; exit 1; }
    echo $(( (end - start) / 1000 ))
}

arguments_of() {
    case $1 in
    json) echo --format=json "$folder" ;;
    sql-sqlite) echo --format=sql --dialect=sqlite "$folder" ;;
    sql-postgresql) echo --format=sql --dialect=postgresql "$folder" ;;
    check) echo --check "$folder" ;;
    diff) echo --diff "$folder" "$folder" ;;
    diff-json) echo --diff "$work/saved.json" "$work/saved.json" ;;
    *) echo "unknown mode: $1" >&2; exit 2 ;;
    esac
}

# The value at a fraction of the way through the sorted input.
quantile() { sort -g | awk -v q="$1" '{ v[NR] = $1 } END { print v[int(q * (NR - 1)) + 1] }'; }

for mode in "${modes[@]}"; do
    read -ra arguments <<< "$(arguments_of "$mode")"
    text=() timed=() ratio=()
    for ((i = 0; i < runs; i++)); do
        text+=("$(elapsed_us "$dump" "$folder")")
        timed+=("$(elapsed_us "$dump" "${arguments[@]}")")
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
