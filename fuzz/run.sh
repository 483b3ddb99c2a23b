#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, address and undefined-behaviour
# sanitizers), makes their seeds from the corpus and the sample database, and
# runs each target. Usage: fuzz/run.sh [RUNS_PER_TARGET] [TARGET...]
# FUZZ_SECONDS, when set, stops each target after that many seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-10000000}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(fuzz_table_header fuzz_index_file fuzz_validity_file fuzz_table_definitions)

bash scripts/install-dependencies.sh
command -v clang++ > /dev/null || { apt-get update -qq && apt-get install -y -qq clang libclang-rt-14-dev; }

build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSARUNE_BUILD_FUZZERS=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=undefined"
cmake --build "$build" --target "${targets[@]}" make-table-seeds sample-db

corpus=../shared/corpus
seeds=$build/seeds
rm -rf "$seeds" && mkdir -p "$seeds"/{header,index,validity,table}
copy_matching() { # pattern, destination
    find "$corpus" "$build/sample-db" -type f -iname "$1" -exec cp --backup=numbered -t "$2" {} + 2> /dev/null || true
}
copy_matching '*.db' "$seeds/header"
copy_matching '*.x[0-9a-f][0-9a-f]' "$seeds/index"
copy_matching '*.xg?' "$seeds/index"
copy_matching '*.val' "$seeds/validity"
"$build/fuzz/make-table-seeds" "$seeds/table" "$build/sample-db" "$corpus"/*/

seed_dir() {
    case $1 in
        fuzz_table_header) echo header ;;
        fuzz_index_file) echo index ;;
        fuzz_validity_file) echo validity ;;
        fuzz_table_definitions) echo table ;;
    esac
}

# Allocation stacks are not needed to find a fault and cost most of the time.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=0}
for target in "${targets[@]}"; do
    work=$build/corpus/$target
    mkdir -p "$work"
    echo "== $target: $runs runs"
    "$build/fuzz/$target" -runs="$runs" -max_total_time="${FUZZ_SECONDS:-0}" -max_len=16384 -print_final_stats=1 \
        -artifact_prefix="$build/findings-" "$work" "$seeds/$(seed_dir "$target")"
done
