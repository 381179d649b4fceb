#!/usr/bin/env bash
# Installs what is needed, builds the KOL VST3 (Release), installs it into ~/.vst3 and renders the
# built-in test signal through it with the headless host kol-render.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$KOL_ROOT/scripts/install-deps.sh"
kol_build release -DCMAKE_BUILD_TYPE=Release -DKOL_BUILD_TESTS=OFF -DKOL_BUILD_BENCHMARKS=OFF

bundle="$KOL_ROOT/build/release/KOL_artefacts/Release/VST3/KOL.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/KOL.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/KOL.vst3"

"$KOL_ROOT/build/release/tools/kol-render/kol-render" \
    --plugin "$HOME/.vst3/KOL.vst3" --out "$KOL_ROOT/build/kol-render-out.wav" "$@"
