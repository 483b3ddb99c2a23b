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
