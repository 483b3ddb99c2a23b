# Helpers of the timing scripts; sourced, not run.

# Runs a command, its output thrown away; prints the wall time in µs. An exit
# status above most (0 unless given) fails the script: --check and --diff
# exit with 1 when they find something, which is no failure of a timing.
timed_us() {
    local most=$1 start end status=0
    shift
    start=$(date +%s%N)
    "$@" > /dev/null || status=$?
    end=$(date +%s%N)
    [ $status -le "$most" ] || { echo "failed ($status): $*" >&2; exit 1; }
    echo $(( (end - start) / 1000 ))
}

elapsed_us() { timed_us 0 "$@"; }

# The value at a fraction of the way through the sorted input.
quantile() { sort -g | awk -v q="$1" '{ v[NR] = $1 } END { print v[int(q * (NR - 1)) + 1] }'; }

# Runs a command with its output into a file (/dev/null where none is kept)
# and appends "label seconds user-seconds peak-KiB" to the file $times.
timed() { # label, output, command...
    local label=$1 output=$2
    shift 2
    /usr/bin/time -f "$label %e %U %M" "$@" > "$output" 2>> "$times" || { cat "$times" >&2; exit 1; }
}

# Summarises $times: each label's wall and user seconds and peak memory, and
# within each pair of a NUMERATOR run and a DENOMINATOR run the ratio of
# their wall times, with the median of the ratios.
pair_summary() { # numerator, denominator, title of the ratio
    awk -v num="$1" -v den="$2" -v title="$3" '
    function median(list, count,   sorted, i, j, t) {
        for (i = 1; i <= count; i++) sorted[i] = list[i]
        for (i = 1; i <= count; i++) for (j = i + 1; j <= count; j++) if (sorted[j] < sorted[i]) { t = sorted[i]; sorted[i] = sorted[j]; sorted[j] = t }
        return count % 2 ? sorted[(count + 1) / 2] : (sorted[count / 2] + sorted[count / 2 + 1]) / 2
    }
    # Only the lines of timed: a program may have said something there too.
    !/^[a-z]+ [0-9.]+ [0-9.]+ [0-9]+$/ { next }
    { seconds[$1] = seconds[$1] " " $2; user[$1] = user[$1] " " $3; if ($4 > peak[$1]) peak[$1] = $4 }
    $1 == num || $1 == den {
        value[$1] = $2
        if ((num in value) && (den in value)) {
            ratios[++n] = value[num] / value[den]; listed = listed sprintf(" %.2f", value[num] / value[den])
            delete value[num]; delete value[den]
        }
    }
    END {
        for (k in seconds) printf "%-5s wall:%s s; user:%s s; peak memory %.1f MiB\n", k, seconds[k], user[k], peak[k] / 1024
        printf "%s in each pair:%s; median %.2f\n", title, listed, median(ratios, n)
    }' "$times"
}

# A copy of a folder: hard links where it is on the same file system, a
# whole copy where not.
copy_folder() { # folder, copy
    cp -al "$1" "$2" 2> /dev/null || { rm -rf "$2"; cp -a "$1" "$2"; }
}

# The arguments of tessarune-dump for a mode over a folder, one to a line:
# --diff compares the folder with its copy, or the saved document with itself.
mode_arguments() { # mode, folder, copy, saved document
    case $1 in
    text) printf '%s\n' "$2" ;;
    json) printf '%s\n' --format=json "$2" ;;
    sql-sqlite) printf '%s\n' --format=sql --dialect=sqlite "$2" ;;
    sql-postgresql) printf '%s\n' --format=sql --dialect=postgresql "$2" ;;
    check) printf '%s\n' --check "$2" ;;
    diff) printf '%s\n' --diff "$2" "$3" ;;
    diff-json) printf '%s\n' --diff "$4" "$4" ;;
    html) printf '%s\n' --format=html "$2" ;;
    *) echo "unknown mode: $1" >&2; exit 2 ;;
    esac
}
