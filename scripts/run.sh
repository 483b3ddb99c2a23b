#!/usr/bin/env bash
# Builds Tessarune and starts it on the generated sample database.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target tessarune sample-db
exec ./build/app/tessarune "$PWD/build/sample-db"
