#!/usr/bin/env bash
# Times tessarune-dump --format=html against --format=json on one folder,
# alternating the two, so that drift on the machine hits both alike. Prints
# the medians of both and the median and quartiles of the ratio within each
# pair.
# Usage: bench/html-vs-json.sh BUILD_DIR DATABASE_DIR [RUNS]
set -euo pipefail
build=$1 folder=$2 runs=${3:-7}
source "$(dirname "$0")/timing.sh"

json=() html=() ratio=()
for ((i = 0; i < runs; i++)); do
    json+=("$(elapsed_us "$build/app/tessarune-dump" --format=json "$folder")")
    html+=("$(elapsed_us "$build/app/tessarune-dump" --format=html "$folder")")
    ratio+=("$(awk -v h="${html[i]}" -v j="${json[i]}" 'BEGIN { printf "%.3f", h / j }')")
done
echo "json median: $(( $(printf '%s\n' "${json[@]}" | quantile 0.5) / 1000 )) ms"
echo "html median: $(( $(printf '%s\n' "${html[@]}" | quantile 0.5) / 1000 )) ms"
printf 'html / json within a pair: median %.2f, quartiles %.2f to %.2f\n' \
    "$(printf '%s\n' "${ratio[@]}" | quantile 0.5)" \
    "$(printf '%s\n' "${ratio[@]}" | quantile 0.25)" \
    "$(printf '%s\n' "${ratio[@]}" | quantile 0.75)"
