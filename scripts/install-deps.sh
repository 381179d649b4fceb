#!/usr/bin/env bash
# Installs the Debian packages that KOL needs, skipping what is already there.
#   install-deps.sh              building the plug-in and kol-render
#   install-deps.sh --tests      also the tests, benchmarks, sanitizers and fuzzers
#   install-deps.sh --windows    also the Windows cross build and Wine
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config ccache juce-modules-source patch libexpat1-dev)

for option in "$@"; do
    case "$option" in
        --tests)
            # The glyph-fallback tests draw Hebrew, Cyrillic and Japanese text with system fonts, among
            # them faces whose missing-glyph box is empty (URW's); the host tests click and read the
            # screen through Xlib and XTEST; the user journeys run kol-host and Ardour under the
            # openbox window manager and drive them with xdotool; the headless tests watch with strace
            # that nothing reaches for an X server without a display.
            packages+=(libgtest-dev libbenchmark-dev clang-14 libclang-rt-14-dev xvfb xauth libx11-dev libxtst-dev
                       python3-pil python3-numpy python3-fonttools fonts-dejavu-core fonts-ipafont-gothic
                       fonts-urw-base35 openbox xdotool x11-utils ardour strace) ;;
        --windows)
            # The user journeys run under Wine too, with the same window manager and input tools.
            packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                       libz-mingw-w64-dev googletest dpkg-dev wine wine64 python3 xvfb xauth
                       python3-pil openbox xdotool x11-utils) ;;
        *)
            echo "unknown option $option" >&2; exit 2 ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ "${#missing[@]}" -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
