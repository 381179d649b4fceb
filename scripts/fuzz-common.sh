# Shared by run-fuzzers.sh (CI's short run) and run-fuzz-campaign.sh (the long campaign): the
# targets, their build (clang-14 with AddressSanitizer and UndefinedBehaviorSanitizer, into
# build/fuzz) and the options of every run. Source it after common.sh.

KOL_FUZZ_TARGETS=(kol_fuzz_set_state kol_fuzz_state_xml kol_fuzz_param_tree kol_fuzz_preset_file)
KOL_FUZZ_BUILD="$KOL_ROOT/build/fuzz"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

kol_build_fuzzers() {
    bash "$KOL_ROOT/scripts/install-deps.sh" --tests
    CC=clang-14 CXX=clang++-14 cmake -S "$KOL_ROOT" -B "$KOL_FUZZ_BUILD" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKOL_BUILD_FUZZERS=ON -DKOL_SANITIZER=address \
        -DKOL_BUILD_TESTS=OFF -DKOL_BUILD_BENCHMARKS=OFF
    cmake --build "$KOL_FUZZ_BUILD" --parallel "${KOL_BUILD_JOBS:-$KOL_JOBS}" --target "${KOL_FUZZ_TARGETS[@]}"
}

# The options of every run of target $1: its dictionary, limits and where crashing inputs go.
kol_fuzz_options() {
    local target="$1" artifacts="$2"
    echo -dict="$KOL_ROOT/fuzz/dictionaries/$target.dict" \
        -timeout=10 -rss_limit_mb=4096 -max_len=32768 \
        -artifact_prefix="$artifacts/" -print_final_stats=1
}
