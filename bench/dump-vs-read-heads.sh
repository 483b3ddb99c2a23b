#!/usr/bin/env bash
# Times tessarune-dump against the plain read-heads program on one folder,
# alternating the two so that drift on the machine hits both alike, and
# prints the medians and their ratio.
# Usage: bench/dump-vs-read-heads.sh BUILD_DIR DATABASE_DIR [RUNS]
set -euo pipefail
build=$1 folder=$2 runs=${3:-15}

elapsed_ms() {
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null || { echo "failed: $*" >&2; exit 1; }
    end=$(date +%s%N)
    echo $(( (end - start) / 1000000 ))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

reference=() dump=()
for ((i = 0; i < runs; i++)); do
    reference+=("$(elapsed_ms "$build/bench/read-heads" "$folder")")
    dump+=("$(elapsed_ms "$build/app/tessarune-dump" "$folder")")
done
ref_median=$(printf '%s\n' "${reference[@]}" | median)
dump_median=$(printf '%s\n' "${dump[@]}" | median)
echo "read-heads median: ${ref_median} ms"
echo "tessarune-dump median: ${dump_median} ms"
awk -v d="$dump_median" -v r="$ref_median" 'BEGIN { printf "ratio: %.2f\n", d / r }'
