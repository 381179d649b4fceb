#!/usr/bin/env bash
# Cross-builds the 64-bit Windows VST3 (Release) on Debian with MinGW-w64, from the same sources as
# the Linux build. The plug-in lands in build/win/KOL_artefacts/Release/VST3/KOL.vst3 (the library
# itself in KOL.vst3/Contents/x86_64-win/KOL.vst3); extra arguments go to CMake.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$KOL_ROOT/scripts/install-deps.sh" --windows
bash "$KOL_ROOT/scripts/build-windows-deps.sh"

# Debian's JUCE package config lies in the multiarch folder, which CMake does not search when
# cross-compiling; its juceaide is a build-machine program and runs as it is.
kol_build win \
    -DCMAKE_TOOLCHAIN_FILE="$KOL_ROOT/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DKOL_WINDOWS_DEPS_PREFIX="$KOL_ROOT/build/win-deps/prefix" \
    -DCMAKE_BUILD_TYPE=Release \
    -DKOL_BUILD_TESTS=ON \
    -DKOL_BUILD_BENCHMARKS=OFF \
    "$@"

echo "Windows VST3: $KOL_ROOT/build/win/KOL_artefacts/Release/VST3/KOL.vst3"
