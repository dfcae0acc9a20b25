#!/usr/bin/env bash
# The main job: installs what is missing, builds the plug-in, installs the VST3 and its factory
# presets into ~/.vst3, the LV2 into ~/.lv2 and orbel-render into ~/.local/bin, and renders a
# demo file through orbel-render.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh Orbel_All orbel-render

artefacts=build/Orbel_artefacts/Release
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Orbel.vst3" "$HOME/.lv2/Orbel.lv2"
cp -R "$artefacts/VST3/Orbel.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Orbel.lv2" "$HOME/.lv2/"
echo "Installed $HOME/.vst3/Orbel.vst3 and $HOME/.lv2/Orbel.lv2"

# The factory presets for VST3 hosts, into the user's VST3 preset folder (the LV2 ones travel
# inside the bundle). Ours are replaced; presets the user saved there stay.
mkdir -p "$HOME/.vst3/presets"
cp -R "$artefacts/VST3Presets/." "$HOME/.vst3/presets/"
echo "Installed the factory presets into $HOME/.vst3/presets/Mireldusk/Orbel"
echo "Standalone program: $artefacts/Standalone/Orbel"

mkdir -p "$HOME/.local/bin"
install -m 755 build/orbel-render "$HOME/.local/bin/orbel-render"
echo "Installed $HOME/.local/bin/orbel-render"
case ":$PATH:" in
    *":$HOME/.local/bin:"*) ;;
    *) echo "  (add $HOME/.local/bin to your PATH to run it as orbel-render)" ;;
esac

# A built-in demo signal through the default settings with some drive: something real to listen
# to on a fresh machine without any audio file.
mkdir -p build/demo
"$HOME/.local/bin/orbel-render" --demo build/demo/orbel-demo.wav --force
echo "Demo: $PWD/build/demo/orbel-demo.wav"
