#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Sorvel needs.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-websockets-dev qt6-webengine-dev qt6-webchannel-dev
  qt6-connectivity-dev qt6-multimedia-dev libgl-dev
  # system libraries
  libsqlite3-dev sqlite3 libhidapi-dev libudev-dev libsbc-dev libx11-dev libxtst-dev libxi-dev libxfixes-dev libxcb1-dev
  libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us
  # tests, benchmarks, fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev clang-14 libclang-rt-14-dev
  xvfb xauth xdotool xclip trayer xcompmgr openbox x11-utils tk sox sbc-tools espeak-ng pulseaudio pulseaudio-utils
  fonts-wqy-microhei fonts-dejavu-core python3 python3-dbusmock dbus
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi
