#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the client
# needs. Idempotent: packages already present are not touched, and apt is not
# called at all when nothing is missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang-format
  # the check of awaited calls (clang-query over the coroutine sources)
  clang-tools-16
  # Qt and the libraries the client links
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev qt6-tools-dev-tools
  qcoro-qt6-dev qt6-websockets-dev nlohmann-json3-dev qtkeychain-qt6-dev
  libcmark-gfm-dev libcmark-gfm-extensions-dev libquazip1-qt6-dev
  qt6-pdf-dev qt6-svg-dev qt6-charts-dev
  qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev
  libmpv-dev qt6-multimedia-dev libqrencode-dev qt6-httpserver-dev libsimdjson-dev
  # QtMultimedia 6.4 plays through GStreamer here: containers, decoders, http sources
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  # the video and audio editors' tools (ffmpeg, ffprobe), found on the search path
  ffmpeg
  libgl-dev libxkbcommon-dev
  # the font engines' match of a face by its file (src/ui/style)
  libfontconfig-dev
  # the desktop host module: the window in front from X11
  libxcb1-dev
  # bundled fonts
  fonts-inter fonts-noto-core fonts-dejavu-core fonts-noto-color-emoji
  # tests: a real Secret Service, an X server for screenshots
  dbus dbus-x11 gnome-keyring xvfb xauth openbox imagemagick xdotool ccache
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
