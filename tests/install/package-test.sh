#!/usr/bin/env bash
# Builds the Debian package from a build directory and checks it: it depends on
# the Qt 6 libraries the programs link, and it holds exactly the files that
# `cmake --install` puts under /usr.
# Usage: package-test.sh BUILD_DIR
set -euo pipefail
build=$1

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" > /dev/null || fail "$tool is not installed: bash scripts/install-dependencies.sh installs it"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; fail "cpack"; }
packages=("$work"/package/*.deb)
if [ "${#packages[@]}" -ne 1 ] || [ ! -f "${packages[0]}" ]; then
    fail "cpack made no single .deb: ${packages[*]}"
fi
package=${packages[0]}

field() { # name: its value in the package's control file
    dpkg-deb --field "$package" "$1"
}
[ "$(field Package)" = tessarune ] || fail "Package: $(field Package), expected tessarune"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), expected the project's $version"
depends=$(field Depends)
# Debian's names, with or without the t64 suffix of the 64-bit time_t transition.
for library in libqt6core6 libqt6gui6 libqt6widgets6; do
    pattern="(^|[ ,])$library(t64)?([ ,(]|\$)"
    [[ "$depends" =~ $pattern ]] || fail "Depends lacks $library: $depends"
done

files_under() { # directory: every file and link below it, relative, sorted
    (cd "$1" && find . ! -type d | LC_ALL=C sort)
}
dpkg-deb -x "$package" "$work/unpacked"
DESTDIR=$work/installed cmake --install "$build" --prefix /usr > "$work/install.log" \
    || { cat "$work/install.log" >&2; fail "cmake --install --prefix /usr"; }
difference=$(diff <(files_under "$work/installed") <(files_under "$work/unpacked")) \
    || fail "the package's files differ from the install into /usr (< install, > package):"$'\n'"$difference"

echo "$(basename "$package"): Depends: $depends; $(files_under "$work/unpacked" | wc -l) files, as installed"
