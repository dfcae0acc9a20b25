#!/usr/bin/env bash
# The main job: installs what is missing, builds the plug-in, installs the VST3 into ~/.vst3 and
# the LV2 into ~/.lv2, and renders a demo file through the command-line renderer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh Orbel_All

artefacts=build/Orbel_artefacts/Release
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Orbel.vst3" "$HOME/.lv2/Orbel.lv2"
cp -R "$artefacts/VST3/Orbel.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Orbel.lv2" "$HOME/.lv2/"
echo "Installed $HOME/.vst3/Orbel.vst3 and $HOME/.lv2/Orbel.lv2"
echo "Standalone program: $artefacts/Standalone/Orbel"
