#!/usr/bin/env bash
# Traces the program's start-up and a dump over a database folder and fails
# if anything under that folder is opened for writing, created, renamed or
# removed, or if the trace does not show the program's own process reading
# the tables and its window appearing.
# Usage: read-only-trace.sh TESSARUNE TESSARUNE_DUMP SAMPLE_DB_DIR [TESSARUNE_COPY]
set -euo pipefail
program=$1 dump=$2 sample=$3 copy=${4:-}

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

trace() { # log file, output file, command...
    local log=$1 output=$2
    shift 2
    strace -f -y -qq -o "$log" -e trace=open,openat,creat,rename,renameat,renameat2,unlink,unlinkat,mkdir,mkdirat,truncate,ftruncate "$@" > "$output"
}

# The program is traced itself, not through a wrapper: once its window is
# shown it prints its caption and tables and quits on its own.
trace "$work/dump.log" "$work/dump.out" "$dump" "$database"
trace "$work/csv.log" "$work/csv.out" "$dump" --format=csv --table=Customer "$database"
trace "$work/rows.log" "$work/rows.out" "$dump" --format=sql --with-data "$database"
logs=("$work/dump.log" "$work/csv.log" "$work/rows.log" "$work/window.log")
if [ -n "$copy" ]; then
    trace "$work/copy.log" "$work/copy.out" "$copy" "$database" "$work/copy.sqlite"
    logs+=("$work/copy.log")
    if [ ! -s "$work/copy.sqlite" ]; then
        echo "the copy wrote no SQLite file" >&2
        exit 1
    fi
fi
TESSARUNE_EXIT_AFTER_SHOW=1 trace "$work/window.log" "$work/window.out" "$program" "$database"

if [ "$(head -n 1 "$work/window.out")" != "Tessarune ($database)" ]; then
    echo "the window did not appear: its output was" >&2
    cat "$work/window.out" >&2
    exit 1
fi

violations=$(grep -h -F "$database" "${logs[@]}" \
    | grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|creat\(|rename|unlink|mkdir|truncate' || true)
if [ -n "$violations" ]; then
    echo "written to the database folder:" >&2
    echo "$violations" >&2
    exit 1
fi
# The first process of each trace is the program itself.
own_reads() { # log file
    local pid
    pid=$(head -n 1 "$1" | cut -d ' ' -f 1)
    grep -F "$database" "$1" | grep -E "^$pid " | grep -c 'O_RDONLY' || true
}
for log in "$work/dump.log" "$work/window.log"; do
    reads=$(own_reads "$log")
    if [ "$reads" -lt 10 ]; then
        echo "$(basename "$log"): the program's own process read the database only $reads times" >&2
        exit 1
    fi
done
if ! grep -F "$database" "$work/csv.log" | grep -F 'Customer.DB' | grep -q 'O_RDONLY'; then
    echo "csv.log: the records of Customer.DB were not read" >&2
    exit 1
fi
echo "read-only: $(own_reads "$work/window.log") reads by the window, $(own_reads "$work/dump.log") by the dump, $(own_reads "$work/csv.log") by the CSV dump, no write"
