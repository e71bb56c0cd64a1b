#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then configures and builds.
set -euo pipefail
cd "$(dirname "$0")/.."
pkgs=(cmake ninja-build g++ pkg-config ccache libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
      libopenal-dev libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
      fonts-dejavu-core fonts-freefont-ttf fonts-droid-fallback fonts-symbola fonts-unifont
      desktop-file-utils appstream)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
# TUFTON_WERROR=ON (as CI sets it) makes every compiler warning an error.
cmake --preset default -DTUFTON_WERROR="${TUFTON_WERROR:-OFF}" >/dev/null
cmake --build build -j"$(nproc)"
