#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need. Idempotent: a package already
# installed (dpkg says so) is not asked for again, so a prepared machine makes no network call.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    libgtest-dev libgmock-dev libbenchmark-dev
    nlohmann-json3-dev libsqlite3-dev libglm-dev
    libbullet-dev librecast-dev libenet-dev
    libsdl2-dev libgl-dev libgl1-mesa-dri libopenal-dev libimgui-dev libstb-dev libtinygltf-dev fonts-dejavu-core
    xvfb xauth python3
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo=""
elif command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
else
    echo "deps: need root or sudo to install: ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
