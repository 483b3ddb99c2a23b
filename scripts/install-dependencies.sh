#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need,
# when any of them is missing. Needs root for apt-get.
set -euo pipefail

packages=(cmake ninja-build g++ qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev strace desktop-file-utils appstream libxml2-utils man-db shared-mime-info xdg-utils libfile-mimeinfo-perl sqlite3 dpkg-dev python3-jsonschema libsqlite3-dev libpq-dev postgresql pxlib-dev pkg-config libgraphviz-dev graphviz chromium fonts-dejavu-core)
missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
