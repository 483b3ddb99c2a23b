#!/usr/bin/env bash
# Builds the Debian package of Tessarune from a Release build and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARUNE_BUILD_TESTS=OFF
cmake --build build-package
rm -f build-package/*.deb
cpack --config build-package/CPackConfig.cmake -B build-package
realpath build-package/*.deb
