#!/usr/bin/env bash
# Builds everything and runs every test: the unit and host tests (Release), the concurrency tests
# under ThreadSanitizer, the fuzzers under AddressSanitizer and UndefinedBehaviorSanitizer, and the
# Windows build under Wine.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$KOL_ROOT/scripts/install-deps.sh" --tests --windows

kol_build release -DCMAKE_BUILD_TYPE=Release -DKOL_BUILD_TESTS=ON -DKOL_BUILD_BENCHMARKS=ON
# The interface tests open real windows: they run on a virtual display.
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$KOL_ROOT/build/release" --output-on-failure --parallel "$KOL_JOBS" --timeout 600

KOL_BUILD_JOBS="$KOL_JOBS" bash "$KOL_ROOT/scripts/run-tsan.sh"
KOL_BUILD_JOBS="$KOL_JOBS" bash "$KOL_ROOT/scripts/run-fuzzers.sh"

# The Windows VST3, cross-built and tested under Wine against the Release build's output.
KOL_LINUX_RENDER="$KOL_ROOT/build/release/tools/kol-render/kol-render" bash "$KOL_ROOT/scripts/test-windows.sh"
