#!/usr/bin/env bash
# Times tessarune-dump against the plain read-heads program on one folder,
# each dump run right after a read-heads run, so that drift on the machine
# hits both alike. Prints the medians of both, and the median and quartiles
# of the ratio within each pair, which a busy machine sways least.
# Usage: bench/dump-vs-read-heads.sh BUILD_DIR DATABASE_DIR [RUNS]
set -euo pipefail
build=$1 folder=$2 runs=${3:-15}

source "$(dirname "$0")/timing.sh"

reference=() dump=() ratio=()
for ((i = 0; i < runs; i++)); do
    reference+=("$(elapsed_us "$build/bench/read-heads" "$folder")")
    dump+=("$(elapsed_us "$build/app/tessarune-dump" "$folder")")
    ratio+=("$(awk -v d="${dump[i]}" -v r="${reference[i]}" 'BEGIN { printf "%.3f", d / r }')")
done
echo "read-heads median: $(( $(printf '%s\n' "${reference[@]}" | quantile 0.5) / 1000 )) ms"
echo "tessarune-dump median: $(( $(printf '%s\n' "${dump[@]}" | quantile 0.5) / 1000 )) ms"
printf 'ratio within a pair: median %.2f, quartiles %.2f to %.2f\n' \
    "$(printf '%s\n' "${ratio[@]}" | quantile 0.5)" \
    "$(printf '%s\n' "${ratio[@]}" | quantile 0.25)" \
    "$(printf '%s\n' "${ratio[@]}" | quantile 0.75)"
