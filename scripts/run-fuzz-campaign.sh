#!/usr/bin/env bash
# The long fuzzing campaign: runs each target (or the ones named) in turn with several workers,
# starting from its committed corpus, until it has made the wanted number of executions or its time
# is up, then merges the inputs that reached new code into fuzz/corpus/<target> (libFuzzer's
# -merge=1 keeps the corpus minimal) and records executions and time per target in
# build/fuzz/campaign/summary.txt. Exits non-zero when a target finds a problem; the inputs and logs
# stay in build/fuzz/campaign/<target>.
#
#   scripts/run-fuzz-campaign.sh                        # every target, 10,000,000 executions each
#   KOL_FUZZ_WORKERS=3 KOL_FUZZ_RUNS=1000000 KOL_FUZZ_SECONDS=600 scripts/run-fuzz-campaign.sh kol_fuzz_param_tree
#
# KOL_FUZZ_WORKERS (default 3) processes share a target; KOL_FUZZ_SECONDS (default 3600) bounds each.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$KOL_ROOT/scripts/fuzz-common.sh"

workers="${KOL_FUZZ_WORKERS:-3}"
runs="${KOL_FUZZ_RUNS:-10000000}"
seconds="${KOL_FUZZ_SECONDS:-3600}"
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=("${KOL_FUZZ_TARGETS[@]}")

kol_build_fuzzers

campaign="$KOL_FUZZ_BUILD/campaign"
summary="$campaign/summary.txt"
mkdir -p "$campaign"

for target in "${targets[@]}"; do
    work="$campaign/$target"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts" "$work/logs"
    cp "$KOL_ROOT/fuzz/corpus/$target/"* "$work/corpus/"
    binary="$KOL_FUZZ_BUILD/fuzz/$target"

    echo "== $target: $runs executions or $seconds s, $workers workers"
    start=$(date +%s)
    # Each job writes fuzz-<n>.log into the current folder; all of them share one corpus.
    # shellcheck disable=SC2046
    (cd "$work/logs" && "$binary" "$work/corpus" -workers="$workers" -jobs="$workers" \
        -runs=$(( (runs + workers - 1) / workers )) -max_total_time="$seconds" \
        $(kol_fuzz_options "$target" "$work/artifacts") >"$work/logs/main.log" 2>&1) || true
    elapsed=$(( $(date +%s) - start ))

    executions=$(cat "$work/logs"/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: //p' | awk '{ n += $1 } END { print n + 0 }')
    findings=$(find "$work/artifacts" -type f | wc -l)
    if [ "$findings" -gt 0 ] || grep -lE "ERROR: |SUMMARY: |Invariant broken" "$work/logs"/fuzz-*.log; then
        echo "$target: FOUND A PROBLEM after $executions executions in $elapsed s (see $work)" | tee -a "$summary"
        exit 1
    fi

    before=$(ls "$KOL_ROOT/fuzz/corpus/$target" | wc -l)
    "$binary" -merge=1 $(kol_fuzz_options "$target" "$work/artifacts") \
        "$KOL_ROOT/fuzz/corpus/$target" "$work/corpus" >"$work/logs/merge.log" 2>&1
    after=$(ls "$KOL_ROOT/fuzz/corpus/$target" | wc -l)

    echo "$target: $executions executions in $elapsed s with $workers workers, no finding; corpus $before -> $after files" | tee -a "$summary"
done
