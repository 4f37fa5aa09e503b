#!/usr/bin/env bash
# Installs the Debian packages the toolkit, its demo and its tests need,
# only when some are missing. Runs apt-get as root or through sudo.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libfltk1.3-dev libgl1-mesa-dev libglu1-mesa-dev libglew-dev
  libpng-dev zlib1g-dev libjpeg-dev libx11-dev libfast-float-dev
  libgtest-dev googletest
  xvfb xauth xdotool x11-utils imagemagick
  assimp-utils admesh
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
