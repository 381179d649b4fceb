#!/usr/bin/env bash
# Builds the libFuzzer targets (clang-14 with AddressSanitizer and UndefinedBehaviorSanitizer) into
# build/fuzz and runs each one for a bounded time, starting from a copy of its seed corpus in
# fuzz/corpus/<target>. Exits non-zero on any crash, sanitizer report, leak or timeout.
#
#   scripts/run-fuzzers.sh            # 60 s per target
#   KOL_FUZZ_SECONDS=10 scripts/run-fuzzers.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/fuzz"
seconds="${KOL_FUZZ_SECONDS:-60}"
jobs="${KOL_BUILD_JOBS:-4}"
targets=(kol_fuzz_set_state kol_fuzz_param_tree kol_fuzz_preset_file)

bash "$root/scripts/install-deps.sh" --tests
export CCACHE_BASEDIR="$root"

CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKOL_BUILD_FUZZERS=ON -DKOL_SANITIZER=address \
    -DKOL_BUILD_TESTS=OFF -DKOL_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    artifacts="$build/artifacts/$target"
    rm -rf "$corpus"
    mkdir -p "$corpus" "$artifacts"
    cp "$root/fuzz/corpus/$target/"* "$corpus/"

    echo "== $target: ${seconds} s"
    log="$build/artifacts/$target.log"
    if ! "$build/fuzz/$target" "$corpus" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=32768 \
        -artifact_prefix="$artifacts/" -print_final_stats=1 >"$log" 2>&1; then
        tail -n 80 "$log"
        echo "fuzzing: $target found a problem (inputs in $artifacts)"
        exit 1
    fi
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|Done)" "$log" || true
done

echo "fuzzing: ${#targets[@]} targets ran ${seconds} s each without a finding"
