#!/usr/bin/env bash
# Installs the Debian packages Orbel needs to build, test and run. Safe to run again: it only
# talks to apt when something is missing.
set -euo pipefail

packages=(
    # toolchain
    g++ clang libclang-rt-14-dev cmake ninja-build ccache pkg-config
    # applies our mends to JUCE at configure time (juce-patches/)
    patch
    # JUCE 7 and what its modules link on Linux
    juce-modules-source libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libcurl4-gnutls-dev libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev
    libxrandr-dev libxrender-dev libgl-dev
    # system codecs that Debian's JUCE uses instead of its bundled copies
    libflac-dev libvorbis-dev libogg-dev zlib1g-dev libpng-dev libjpeg-dev
    # tests, benchmarks and real hosts
    libgtest-dev libgmock-dev libbenchmark-dev valgrind xvfb xauth
    lilv-utils liblilv-dev lv2-dev
    # a real DAW for the host tests: Ardour 7 and its headless Lua session tool
    ardour
    # the real-window test: window lookup and screenshots on the virtual X server
    x11-utils imagemagick
    # artwork generator
    pngquant
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
