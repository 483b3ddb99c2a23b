#!/usr/bin/env bash
# Times tessarune-dump --format=html against --format=json on one folder,
# alternating the two, so that drift on the machine hits both alike. Prints
# the medians of both, wall time and processor time (user and system, the
# processes that lay out the diagram included), and the median and quartiles
# of the ratio of wall times within each pair.
# Usage: bench/html-vs-json.sh BUILD_DIR DATABASE_DIR [RUNS]
set -euo pipefail
build=$1 folder=$2 runs=${3:-7}
source "$(dirname "$0")/timing.sh"
measured=$(mktemp)
trap 'rm -f "$measured"' EXIT

# Runs the dump with its output thrown away; prints its wall time and its
# processor time in µs.
run_us() {
    /usr/bin/time -f '%e %U %S' -o "$measured" "$build/app/tessarune-dump" "$@" "$folder" > /dev/null \
        || { echo "failed: $*" >&2; exit 1; }
    awk '{ printf "%d %d\n", $1 * 1e6, ($2 + $3) * 1e6 }' "$measured"
}

json=() html=() json_cpu=() html_cpu=() ratio=()
for ((i = 0; i < runs; i++)); do
    read -r wall cpu < <(run_us --format=json)
    json+=("$wall") json_cpu+=("$cpu")
    read -r wall cpu < <(run_us --format=html)
    html+=("$wall") html_cpu+=("$cpu")
    ratio+=("$(awk -v h="${html[i]}" -v j="${json[i]}" 'BEGIN { printf "%.3f", h / j }')")
done
median_ms() { echo $(( $(printf '%s\n' "$@" | quantile 0.5) / 1000 )); }
echo "json median: $(median_ms "${json[@]}") ms wall, $(median_ms "${json_cpu[@]}") ms processor"
echo "html median: $(median_ms "${html[@]}") ms wall, $(median_ms "${html_cpu[@]}") ms processor"
printf 'html / json within a pair: median %.2f, quartiles %.2f to %.2f\n' \
    "$(printf '%s\n' "${ratio[@]}" | quantile 0.5)" \
    "$(printf '%s\n' "${ratio[@]}" | quantile 0.25)" \
    "$(printf '%s\n' "${ratio[@]}" | quantile 0.75)"
