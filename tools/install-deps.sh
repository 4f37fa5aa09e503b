#!/usr/bin/env bash
# Installs the Debian packages the toolkit, its demo and its tests need,
# only when some are missing. Runs apt-get as root or through sudo.
#   tools/install-deps.sh            what ./test.sh and ./demo.sh need
#   tools/install-deps.sh --bench    also the peer libraries of bench/
#   tools/install-deps.sh PACKAGE... also these packages
# Packages are installed without their recommendations, so every package
# whose files the build or the tests read is named here, also when another
# one of the list merely recommends it (FLTK's CMake package, for one,
# refers to the fluid program).
set -euo pipefail
packages=(
  # compilers and build tools
  build-essential cmake pkg-config ccache
  # the toolkit's libraries; fluid for FLTK's CMake package
  libfltk1.3-dev fluid libgl-dev libgl1-mesa-dev libglu1-mesa-dev libglew-dev
  libpng-dev zlib1g-dev libjpeg-dev libx11-dev libfast-float-dev
  # tests: GoogleTest, an X server and a software renderer for the windows,
  # input and screenshots like a user's, peer programs that check the files
  # the toolkit writes
  libgtest-dev googletest
  xvfb xauth xfonts-base libgl1-mesa-dri xdotool x11-utils imagemagick
  assimp-utils admesh python3-ezdxf view3dscene
)
bench_packages=(libassimp-dev libopenmesh-dev libcgal-dev)
for arg in "$@"; do
  case "$arg" in
    --bench) packages+=("${bench_packages[@]}") ;;
    *) packages+=("$arg") ;;
  esac
done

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
