#!/usr/bin/env bash
# Builds the Windows VST3 and tests it under Wine, in a Wine prefix inside the build folder
# (build/win/wineprefix) and on a virtual display: the host tests and the Windows-only checks
# (kol_host_tests.exe loading the cross-built library), the user journeys on kol-host.exe (on a
# display and in a copy of the prefix of their own), and the comparison of the Windows build's
# audio with the Linux build's (KOL_LINUX_RENDER, by default the kol-render of build/release).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

export WINEPREFIX="$KOL_ROOT/build/win/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko installers, no desktop menu entries in the user's home, and no debugger
# (whose crash dialog would wait for a click): a crashing test fails at once.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe,winedbg.exe=d"

if [ "${1:-}" != "--on-display" ]; then
    linux_render="${KOL_LINUX_RENDER:-$KOL_ROOT/build/release/tools/kol-render/kol-render}"
    if [ ! -x "$linux_render" ]; then
        kol_build win-linux -DCMAKE_BUILD_TYPE=Release -DKOL_BUILD_TESTS=OFF -DKOL_BUILD_BENCHMARKS=OFF
        linux_render="$KOL_ROOT/build/win-linux/tools/kol-render/kol-render"
    fi

    bash "$KOL_ROOT/scripts/build-windows.sh" -DKOL_LINUX_RENDER="$linux_render"
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "${BASH_SOURCE[0]}" --on-display
fi

# One Wine session for all tests: a persistent server, the prefix's services and the desktop
# process started up front and detached from the test output. Otherwise the first GUI call of each
# test starts them with the test's output pipes, and the test lasts until they have gone.
# (The server needs the prefix folder; wineboot fills a new prefix.)
mkdir -p "$WINEPREFIX"
trap 'wineserver -k || true' EXIT
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot </dev/null >/dev/null 2>&1
wine explorer.exe /desktop </dev/null >/dev/null 2>&1 &
sleep 1

ctest --test-dir "$KOL_ROOT/build/win" --output-on-failure --parallel "$KOL_JOBS" --timeout 300
