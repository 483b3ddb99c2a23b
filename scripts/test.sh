#!/usr/bin/env bash
# Builds everything (warnings are errors) and runs every test: once as built
# for use, once more under the address and undefined-behaviour sanitizers.
# Under CI (CI=true) a missing corpus fails the corpus tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh

run_suite() { # build directory, extra CMake arguments...
    local build=$1
    shift
    cmake -S . -B "$build" -G Ninja "$@"
    cmake --build "$build"
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure
}

run_suite build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARUNE_WERROR=ON

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer-suppressions.txt
run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTESSARUNE_WERROR=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
