#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks it the way a Linux
# desktop sees it: menu entry, icon, AppStream metadata, manual pages, the
# Paradox file type, and both programs run from where they were installed.
# Usage: install-test.sh BUILD_DIR CORPUS_DIR; exit 77 when CORPUS_DIR is absent.
set -euo pipefail
build=$1 corpus=$2

app_id=io.github.tessarune.Tessarune
paradox_type=application/x-paradox-table

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in desktop-file-validate appstreamcli man lexgrog xmllint update-mime-database xdg-mime mimetype sqlite3; do
    command -v "$tool" > /dev/null || fail "$tool is not installed: bash scripts/install-dependencies.sh installs it"
done
# Like the other corpus tests: skipped (CTest's SKIP_RETURN_CODE) where the
# corpus is absent, failed under CI, where it must be present.
if [ ! -d "$corpus" ]; then
    [ "${CI:-}" != true ] || fail "the corpus folder $corpus is absent under CI"
    echo "SKIPPED: the corpus folder $corpus is absent"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
mkdir -p "$work/home" "$work/config" "$work/data-home"
cmake --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log" >&2; fail "cmake --install"; }

# --- where the files went ---------------------------------------------------
desktop_file=$prefix/share/applications/$app_id.desktop
icon_file=$prefix/share/icons/hicolor/scalable/apps/$app_id.svg
metainfo_file=$prefix/share/metainfo/$app_id.metainfo.xml
mime_file=$prefix/share/mime/packages/$app_id.mime.xml
for file in "$prefix/bin/tessarune" "$prefix/bin/tessarune-dump" "$desktop_file" "$icon_file" \
    "$metainfo_file" "$mime_file" "$prefix/share/man/man1/tessarune.1" "$prefix/share/man/man1/tessarune-dump.1" \
    "$prefix/bin/tessarune-copy" "$prefix/share/man/man1/tessarune-copy.1" \
    "$prefix/share/tessarune/tessarune-dump.schema.json" "$prefix/share/tessarune/tessarune-check.schema.json" \
    "$prefix/share/tessarune/tessarune-diff.schema.json"; do
    [ -f "$file" ] || fail "not installed: ${file#"$prefix"/}"
done
for program in tessarune tessarune-dump tessarune-copy; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done

# --- menu entry, icon, metadata: valid, and naming each other -----------------
report=$(desktop-file-validate "$desktop_file" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate warns: $report"
# --strict: an "info" such as a missing content rating fails as well.
appstreamcli validate --no-net --strict "$metainfo_file" > "$work/appstream.log" 2>&1 \
    || { cat "$work/appstream.log" >&2; fail "appstreamcli validate --no-net --strict ${metainfo_file#"$prefix"/}"; }
xmllint --noout "$icon_file" || fail "the icon is not well-formed XML"

desktop_key() { # key: its value in the installed desktop entry
    sed -n "s/^$1=//p" "$desktop_file"
}
[ "$(desktop_key Icon)" = "$app_id" ] || fail "Icon=$(desktop_key Icon) does not name the installed icon $app_id"
[ "$(desktop_key Exec)" = "tessarune %f" ] || fail "Exec=$(desktop_key Exec), expected: tessarune %f"
[[ ";$(desktop_key MimeType)" == *";$paradox_type;"* ]] || fail "MimeType= does not list $paradox_type"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo_file" \
    || fail "the metainfo's launchable is not $app_id.desktop"
grep -q "<mime-type type=\"$paradox_type\">" "$mime_file" || fail "the MIME package does not define $paradox_type"

# --- manual pages -----------------------------------------------------------
for page in tessarune tessarune-dump tessarune-copy; do
    file=$prefix/share/man/man1/$page.1
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 > /dev/null) || fail "man cannot render $page.1"
    [ -z "$warnings" ] || fail "$page.1 renders with warnings: $warnings"
    # The NAME line is what apropos and whatis index.
    lexgrog "$file" | grep -q ": \"$page - " || fail "$page.1 has no NAME line for $page"
done

# --- file type: the header decides, not the name --------------------------------
data_dirs=$prefix/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}
mime_env=(env -i "PATH=$PATH" "HOME=$work/home" "XDG_DATA_HOME=$work/data-home"
    "XDG_DATA_DIRS=$data_dirs" XDG_CURRENT_DESKTOP=X-Generic)
warnings=$("${mime_env[@]}" update-mime-database "$prefix/share/mime" 2>&1) || fail "update-mime-database: $warnings"
[ -z "$warnings" ] || fail "update-mime-database warns: $warnings"
sqlite3 "$work/x.db" 'CREATE TABLE t (a INTEGER);' || fail "sqlite3 cannot create a database"

# file | Paradox table? | why it is here
mime_cases=(
    "$corpus/kinodemo/FILM.DB|yes|level 7 table"
    "$corpus/pdx_mtdemo/CUSTOMER.DB|yes|level 3 table with an exact header size"
    "$corpus/pdx_areas/STATES.DB|yes|smallest header of the corpus"
    "$corpus/acddpd/Historico.db|yes|lower-case name; its first bytes also fit a PCX image"
    "$work/x.db|no|SQLite database named *.db"
    "$corpus/kinodemo/FILM.PX|no|primary index of a table"
)
# Each header field just inside and just outside its range, patched into a
# copy of a level-3 table (type 0, block size 1, header size 348).
# name | offset | bytes written there | Paradox table?
limit_cases=(
    'type-1|4|\x01|no' 'type-2|4|\x02|yes' 'type-3|4|\x03|no'
    'block-size-0|5|\x00|no' 'block-size-32|5|\x20|yes' 'block-size-33|5|\x21|no'
    'level-2|57|\x02|no' 'level-12|57|\x0c|yes' 'level-13|57|\x0d|no'
    'header-size-0x7f|2|\x7f\x00|no' 'header-size-0x80|2|\x80\x00|yes' 'header-size-0x8000|2|\x00\x80|yes'
)
mkdir "$work/limits"
for case in "${limit_cases[@]}"; do
    IFS='|' read -r name offset bytes expected <<< "$case"
    cp "$corpus/pdx_mtdemo/CUSTOMER.DB" "$work/limits/$name.DB"
    chmod u+w "$work/limits/$name.DB"
    # shellcheck disable=SC2059 # the format is the bytes, as \xNN escapes
    printf "$bytes" | dd of="$work/limits/$name.DB" bs=1 seek="$offset" conv=notrunc status=none
    mime_cases+=("$work/limits/$name.DB|$expected|header field at its limit: $name")
done

wrong=0
for case in "${mime_cases[@]}"; do
    IFS='|' read -r file expected why <<< "$case"
    [ -f "$file" ] || fail "missing test file $file"
    type=$("${mime_env[@]}" xdg-mime query filetype "$file") || fail "xdg-mime query filetype $file"
    if { [ "$expected" = yes ] && [ "$type" != "$paradox_type" ]; } ||
        { [ "$expected" = no ] && [ "$type" = "$paradox_type" ]; }; then
        echo "FAIL: xdg-mime query filetype $(basename "$file") ($why) says $type" >&2
        wrong=1
    fi
done
[ "$wrong" -eq 0 ] || exit 1
# xdg-mime asks mimetype on a desktop it does not know; ask it about every table at once.
find "$corpus" -type f -iname '*.db' -print0 | xargs -0 "${mime_env[@]}" mimetype > "$work/types.txt" \
    || fail "mimetype on the corpus tables"
misread=$(grep -v ":[[:space:]]*$paradox_type\$" "$work/types.txt" || true)
[ -z "$misread" ] || fail "corpus tables not recognised as $paradox_type:"$'\n'"$misread"

# --- the installed programs -------------------------------------------------
export HOME=$work/home XDG_CONFIG_HOME=$work/config
tables_of_folder() { # directory: the tables a program lists for it, sorted
    find "$1" -maxdepth 1 -type f -iname '*.db' -printf '%f\n' | { grep -v '^[~`]' || true; } | LC_ALL=C sort
}

database=$corpus/pdx_mtdemo
status=0
"$prefix/bin/tessarune-dump" "$database" > "$work/dump.txt" 2> "$work/dump.err" || status=$?
[ "$status" -eq 0 ] || { cat "$work/dump.err" >&2; fail "installed tessarune-dump $database exits $status"; }
[[ "$(head -n 1 "$work/dump.txt")" == "table: "* ]] || fail "the dump does not start with 'table: ': $(head -n 1 "$work/dump.txt")"
dumped=$(sed -n 's/^table: //p' "$work/dump.txt" | LC_ALL=C sort)
[ "$dumped" = "$(tables_of_folder "$database")" ] \
    || fail "the dump's tables differ from the folder's:"$'\n'"$(diff <(echo "$dumped") <(tables_of_folder "$database"))"

# The window, opened on one table file, lists the tables of that file's folder.
table_file=$corpus/kinodemo/FILM.DB
status=0
TESSARUNE_EXIT_AFTER_SHOW=1 QT_QPA_PLATFORM=offscreen timeout 60 \
    "$prefix/bin/tessarune" "$table_file" > "$work/window.txt" 2> "$work/window.err" || status=$?
[ "$status" -ne 124 ] || fail "installed tessarune did not exit after showing its window (is TESSARUNE_EXIT_AFTER_SHOW honoured?)"
[ "$status" -eq 0 ] || { cat "$work/window.err" >&2; fail "installed tessarune $table_file exits $status"; }
caption=$(head -n 1 "$work/window.txt")
[ "$caption" = "Tessarune ($table_file)" ] || fail "window caption: '$caption', expected: 'Tessarune ($table_file)'"
listed=$(tail -n +2 "$work/window.txt" | LC_ALL=C sort)
expected=$(tables_of_folder "$(dirname "$table_file")")
[ "$listed" = "$expected" ] \
    || fail "the window lists other tables than the folder's:"$'\n'"$(diff <(echo "$listed") <(echo "$expected"))"

echo "install tree: files in place, desktop entry, metainfo, manual pages, file type and both programs check out"
