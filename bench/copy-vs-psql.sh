#!/usr/bin/env bash
# Times tessarune-copy of a 1,000,000-record table into PostgreSQL against
# psql \copy of the CSV that tessarune-dump wrote of the same table, into the
# same empty table, in pairs: each copy right after a \copy, with the ratio
# within each pair and the median of the ratios. Also times the CSV dump
# itself and shows each program's peak memory. Starts a throw-away server of
# Debian's postgresql package in a temporary folder (Unix socket only, fsync
# off).
# Usage: copy-vs-psql.sh BUILD_DIR [PAIRS] [RECORDS]
# (BUILD_DIR configured with -DTESSARUNE_BUILD_BENCHMARKS=ON)
set -euo pipefail
build=$(realpath "$1") pairs=${2:-5} records=${3:-1000000}
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)

work=$(mktemp -d)
as_server=()
if [ "$(id -u)" = 0 ]; then
    chown postgres "$work"
    as_server=(runuser -u postgres --)
fi
trap '"${as_server[@]}" "$bin/pg_ctl" -D "$work/data" -m immediate stop > /dev/null 2>&1 || true; rm -rf "$work"' EXIT
"${as_server[@]}" "$bin/initdb" -D "$work/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 --no-sync > /dev/null
"${as_server[@]}" "$bin/pg_ctl" -D "$work/data" -l "$work/server.log" -w \
    -o "-c listen_addresses='' -c unix_socket_directories='$work' -c fsync=off" start > /dev/null
connection="host=$work user=postgres dbname=postgres"
sql() { psql -X -q -v ON_ERROR_STOP=1 -h "$work" -U postgres "$@" 2> /dev/null; }

mkdir "$work/db"
"$build/bench/make-rows-table" "$work/db" "$records"
source "$(dirname "$0")/timing.sh"
times=$work/times
: > "$work/times"
timed csv /dev/null "$build/app/tessarune-dump" --format=csv --table=Rows -o "$work/rows.csv" "$work/db"
for pair in $(seq "$pairs"); do
    sql -c "DROP SCHEMA IF EXISTS p CASCADE; CREATE SCHEMA p"
    { echo "SET search_path TO p;"
      "$build/app/tessarune-dump" --format=sql --with-data --section=pre-data --dialect=postgresql "$work/db"; } | sql
    timed psql /dev/null psql -X -q -h "$work" -U postgres -c "\\copy p.\"Rows\" FROM '$work/rows.csv' WITH (FORMAT csv, HEADER)"
    sql -c "DROP SCHEMA IF EXISTS c CASCADE"
    timed copy /dev/null "$build/app/tessarune-copy" --schema=c "$work/db" "$connection"
done
pair_summary copy psql "copy / psql"
