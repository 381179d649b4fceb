#!/usr/bin/env bash
# Builds the libFuzzer targets (scripts/fuzz-common.sh) and runs each one for a bounded time,
# starting from a copy of its committed corpus in fuzz/corpus/<target>. Exits non-zero on any
# crash, sanitizer report, leak or timeout. scripts/run-fuzz-campaign.sh runs the long campaign.
#
#   scripts/run-fuzzers.sh            # 60 s per target
#   KOL_FUZZ_SECONDS=10 scripts/run-fuzzers.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$KOL_ROOT/scripts/fuzz-common.sh"

seconds="${KOL_FUZZ_SECONDS:-60}"
kol_build_fuzzers

for target in "${KOL_FUZZ_TARGETS[@]}"; do
    corpus="$KOL_FUZZ_BUILD/corpus/$target"
    artifacts="$KOL_FUZZ_BUILD/artifacts/$target"
    rm -rf "$corpus"
    mkdir -p "$corpus" "$artifacts"
    cp "$KOL_ROOT/fuzz/corpus/$target/"* "$corpus/"

    echo "== $target: ${seconds} s"
    log="$KOL_FUZZ_BUILD/artifacts/$target.log"
    # shellcheck disable=SC2046
    if ! "$KOL_FUZZ_BUILD/fuzz/$target" "$corpus" -max_total_time="$seconds" \
        $(kol_fuzz_options "$target" "$artifacts") >"$log" 2>&1; then
        tail -n 80 "$log"
        echo "fuzzing: $target found a problem (inputs in $artifacts)"
        exit 1
    fi
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|Done)" "$log" || true
done

echo "fuzzing: ${#KOL_FUZZ_TARGETS[@]} targets ran ${seconds} s each without a finding"
