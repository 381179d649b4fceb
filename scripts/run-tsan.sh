#!/usr/bin/env bash
# Builds the unit tests with ThreadSanitizer (clang-14) and JUCE's assertions (JUCE_DEBUG) into
# build/tsan and runs them all: among them the concurrency tests (slot switches, state saves and
# restores and host automation on different threads while audio is processed); and the host tests
# of the host's state calls on the built plug-in. Exits non-zero on
# any reported race in our code (reports that lie wholly inside the framework are listed in
# tests/tsan.supp) and on any failed jassert. JUCE's leak detector reports at exit are shown (they
# include the typefaces and caches kept for the life of the library by design).
#
#   scripts/run-tsan.sh
#   KOL_TSAN_FILTER='StateConcurrency.*:CompareSlots.*' scripts/run-tsan.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/tsan"
jobs="${KOL_BUILD_JOBS:-4}"
filter="${KOL_TSAN_FILTER:-*}"
host_filter="${KOL_TSAN_HOST_FILTER:-HostStateCalls*}"

bash "$root/scripts/install-deps.sh" --tests

export CCACHE_BASEDIR="$root"

CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKOL_SANITIZER=thread -DKOL_ASSERTIONS=ON \
    -DKOL_BUILD_TESTS=ON -DKOL_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j "$jobs" --target kol_tests kol_host_tests

export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1"

# ThreadSanitizer of clang 14 cannot map its shadow memory with the address randomisation of newer
# kernels; run without it where setarch allows.
runner=()
if setarch "$(uname -m)" -R true >/dev/null 2>&1; then
    runner=(setarch "$(uname -m)" -R)
fi

# The window tests need a display: a virtual one of their own.
"${runner[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/kol_tests" --gtest_filter="$filter"

# The host's state calls on the built plug-in, in JUCE's own VST3 host with its assertions live: the
# host asserts that the plug-in calls its component handler on the host's thread.
"${runner[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/kol_host_tests" --gtest_filter="$host_filter"
