# Helpers of the timing scripts; sourced, not run.

# Runs a command, its output thrown away; prints the wall time in µs.
elapsed_us() {
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null || { echo "failed: $*" >&2; exit 1; }
    end=$(date +%s%N)
    echo $(( (end - start) / 1000 ))
}

# The value at a fraction of the way through the sorted input.
quantile() { sort -g | awk -v q="$1" '{ v[NR] = $1 } END { print v[int(q * (NR - 1)) + 1] }'; }
