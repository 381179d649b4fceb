#!/usr/bin/env bash
# Builds the libFuzzer targets (scripts/fuzz-common.sh) and runs each one for a bounded time, as
# many at a time as there are cores, starting from a copy of its committed corpus in
# fuzz/corpus/<target>. Exits non-zero on any crash, sanitizer report, leak or timeout.
# scripts/run-fuzz-campaign.sh runs the long campaign.
#
#   scripts/run-fuzzers.sh            # 60 s per target
#   KOL_FUZZ_SECONDS=10 scripts/run-fuzzers.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$KOL_ROOT/scripts/fuzz-common.sh"

seconds="${KOL_FUZZ_SECONDS:-60}"
kol_build_fuzzers

# Runs one target; its log and any failing inputs stay in build/fuzz/artifacts.
run_target() {
    local target="$1"
    local corpus="$KOL_FUZZ_BUILD/corpus/$target" artifacts="$KOL_FUZZ_BUILD/artifacts/$target"
    rm -rf "$corpus"
    mkdir -p "$corpus" "$artifacts"
    cp "$KOL_ROOT/fuzz/corpus/$target/"* "$corpus/"
    # shellcheck disable=SC2046
    "$KOL_FUZZ_BUILD/fuzz/$target" "$corpus" -max_total_time="$seconds" \
        $(kol_fuzz_options "$target" "$artifacts") >"$KOL_FUZZ_BUILD/artifacts/$target.log" 2>&1
}

# As many targets at a time as there are cores to give each one its own; each still runs its full time.
at_once="${KOL_JOBS:-1}"
failed=()
targets=("${KOL_FUZZ_TARGETS[@]}")
for ((first = 0; first < ${#targets[@]}; first += at_once)); do
    pids=()
    batch=("${targets[@]:first:at_once}")
    for target in "${batch[@]}"; do
        echo "== $target: ${seconds} s"
        run_target "$target" &
        pids+=($!)
    done
    for i in "${!batch[@]}"; do
        log="$KOL_FUZZ_BUILD/artifacts/${batch[$i]}.log"
        if wait "${pids[$i]}"; then
            echo "${batch[$i]}:"
            grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|Done)" "$log" || true
        else
            tail -n 80 "$log"
            echo "fuzzing: ${batch[$i]} found a problem (inputs in $KOL_FUZZ_BUILD/artifacts/${batch[$i]})"
            failed+=("${batch[$i]}")
        fi
    done
done
[ "${#failed[@]}" -eq 0 ] || exit 1

echo "fuzzing: ${#KOL_FUZZ_TARGETS[@]} targets ran ${seconds} s each without a finding"
