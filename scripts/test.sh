#!/usr/bin/env bash
# Builds everything (warnings are errors) and runs every test: once as built
# for use, once more under the address and undefined-behaviour sanitizers.
# Then the engine's and the corpus tests once more with the portable file
# access, the one a Windows build uses. Under CI (CI=true) a missing corpus
# fails the corpus tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh

run_suite() { # build directory, ctest label expression (empty: every test), extra CMake arguments...
    local build=$1 labels=$2
    shift 2
    cmake -S . -B "$build" -G Ninja "$@"
    cmake --build "$build"
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure ${labels:+--label-regex "$labels"}
}

run_suite build-test "" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARUNE_WERROR=ON
run_suite build-portable "^(engine|corpus)$" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARUNE_WERROR=ON \
    -DTESSARUNE_PORTABLE_FILES=ON

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer-suppressions.txt
run_suite build-sanitize "" -DCMAKE_BUILD_TYPE=Debug -DTESSARUNE_WERROR=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
