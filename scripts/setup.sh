#!/usr/bin/env bash
# Installs the Debian packages Zelox needs when they are missing.
#   scripts/setup.sh play   what building and playing needs
#   scripts/setup.sh test   that, plus what the tests and benchmarks need,
#                           ISA-L for the tests' fast checksums and ccache
#                           for rebuilds (scripts/test.sh uses it)
set -euo pipefail

play_packages=(g++ cmake make pkg-config liballegro4-dev libloadpng4-dev libsdl2-dev zlib1g-dev libx11-dev
               libxext-dev libenet-dev)
test_packages=(googletest libgtest-dev libbenchmark-dev valgrind xvfb xauth xdotool openbox libxdamage-dev libxtst-dev
               x11-utils imagemagick desktop-file-utils man-db appstream
               clang libclang-rt-14-dev util-linux libisal-dev ccache
               pulseaudio pulseaudio-utils libasound2-plugins)

case "${1:-play}" in
  play) wanted=("${play_packages[@]}") ;;
  test) wanted=("${play_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 play|test" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "Missing packages and no sudo: install them as root: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
