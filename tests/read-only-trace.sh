#!/usr/bin/env bash
# Traces the program's start-up and a dump over a database folder and fails
# if anything under that folder is opened for writing, created, renamed or
# removed. Usage: read-only-trace.sh TESSARUNE TESSARUNE_DUMP SAMPLE_DB_DIR
set -euo pipefail
program=$1 dump=$2 sample=$3

if ! command -v strace > /dev/null; then
    echo "strace is not installed: bash scripts/install-dependencies.sh installs it" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
database=$work/db
cp -r "$sample" "$database"
mkdir -p "$work/config/Tessarune"
printf '[Passwords]\nTablePasswords=1234\n' > "$work/config/Tessarune/Tessarune.conf"
chmod 600 "$work/config/Tessarune/Tessarune.conf"
export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen
# The leak checker of a sanitizer build cannot run under a tracer; the other
# tests check for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

trace() { # log file, command...
    local log=$1
    shift
    strace -f -y -qq -o "$log" -e trace=open,openat,creat,rename,renameat,renameat2,unlink,unlinkat,mkdir,mkdirat,truncate,ftruncate "$@" > /dev/null
}

trace "$work/dump.log" "$dump" "$database"
# The window stays open until closed: give the start-up time, then end it.
set +e
trace "$work/window.log" timeout 10 "$program" "$database"
status=$?
set -e
if [ "$status" -ne 124 ]; then
    echo "the program ended by itself (exit $status) instead of showing its window" >&2
    exit 1
fi

violations=$(grep -h -F "$database" "$work/dump.log" "$work/window.log" \
    | grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|creat\(|rename|unlink|mkdir|truncate' || true)
opened=$(grep -h -F "$database" "$work/dump.log" "$work/window.log" | grep -c 'O_RDONLY' || true)
if [ -n "$violations" ]; then
    echo "written to the database folder:" >&2
    echo "$violations" >&2
    exit 1
fi
if [ "$opened" -lt 10 ]; then
    echo "the trace shows too few reads of the database ($opened): it did not see the program's opens" >&2
    exit 1
fi
echo "read-only: $opened opens for reading under the database folder, none for writing"
