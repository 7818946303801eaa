#!/usr/bin/env bash
# Builds the Debian package of Zelox into build-deb/ and checks it:
#   1. installs the packaging tools and the build dependencies of
#      debian/control that are missing (with sudo when not run as root);
#   2. checks that debian/changelog gives the version of CMakeLists.txt;
#   3. builds the binary package with `dpkg-buildpackage -us -uc -b`, and
#      with it the tests (the headless ones run), in a copy of the source
#      tree (build-deb/stage/), so that the build's obj-* and debian/ working
#      files never land in the tree and its output never lands beside it.
#      The stage is a directory only its owner may enter, as a clone under
#      /root is: the tests must pass there too. With ccache installed the
#      compiler runs through it;
#   4. moves the packages, .buildinfo and .changes into build-deb/;
#   5. runs lintian on them: any error or warning fails the script;
#   6. runs scripts/package_check.sh: the package's files, its metainfo and
#      the unpacked game, played headless with a fresh home.
# DEB_BUILD_OPTIONS is honoured: nocheck builds without the tests,
# parallel=N builds with N jobs (default: the number of cores).
#   ZELOX_CMAKE_ARGS  extra arguments for cmake (CI: -DZELOX_WERROR=ON)
#   KEEP_BUILD        yes: keep the stage and its build,
#                     build-deb/stage/zelox-VERSION/obj-* (CI runs the window
#                     tests there)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/build-deb
stage=$out/stage

tools=(dpkg-dev debhelper lintian appstream strace git)

export DEBIAN_FRONTEND=noninteractive
apt_updated=no
# apt-get with root's rights (sudo when not root); the package lists are
# updated once, before the first install.
apt_get() {
  local sudo=()
  if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing packages and no sudo: run this script as root" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  if [[ $apt_updated == no ]]; then
    "${sudo[@]}" apt-get update -qq
    apt_updated=yes
  fi
  "${sudo[@]}" apt-get "$@"
}

# nocheck as an option also drops the tests' build dependencies (the
# build profile of the same name).
case " ${DEB_BUILD_OPTIONS:-} " in
  *" nocheck "*) export DEB_BUILD_PROFILES="${DEB_BUILD_PROFILES:+$DEB_BUILD_PROFILES }nocheck" ;;
esac
case " ${DEB_BUILD_OPTIONS:-} " in
  *" parallel="*) ;;
  *)
    jobs=$(nproc)
    export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$jobs"
    ;;
esac

echo "=== Packaging tools and build dependencies"
missing=()
for package in "${tools[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi
cd "$top"
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "$top is not a git work tree: package.sh copies the files git knows" >&2
  exit 1
fi
if ! dpkg-checkbuilddeps; then
  profiles=()
  [[ -n "${DEB_BUILD_PROFILES:-}" ]] && profiles=(-P "${DEB_BUILD_PROFILES// /,}")
  apt_get build-dep -y -qq --no-install-recommends "${profiles[@]}" ./
  dpkg-checkbuilddeps
fi

version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
game_version=$(sed -nE 's/^project\(zelox VERSION ([^ )]+).*/\1/p' CMakeLists.txt)
if [[ "$upstream" != "$game_version" ]]; then
  echo "debian/changelog gives version $upstream, CMakeLists.txt $game_version: add a changelog entry" >&2
  exit 1
fi

echo "=== Building the package in $stage"
rm -rf "$stage"
rm -f "$out"/*.deb "$out"/*.ddeb "$out"/*.buildinfo "$out"/*.changes
mkdir -p "$out"
mkdir -m 0700 "$stage"
source=$stage/zelox-$upstream
mkdir "$source"
# The files of the tree that git knows or would add, without build
# directories and other ignored files (nor files deleted but not committed).
git -C "$top" ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do
    if [[ -e "$file" ]]; then printf '%s\0' "$file"; fi
  done |
  tar -C "$top" --null -T - -cf - | tar -C "$source" -xf -
if command -v ccache >/dev/null; then
  # debhelper gives the build a HOME of its own: name the cache, and take
  # paths below the stage as relative, so that a stage elsewhere hits too.
  CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir)}
  export CCACHE_DIR CCACHE_BASEDIR=$source
  export ZELOX_CMAKE_ARGS="${ZELOX_CMAKE_ARGS:+$ZELOX_CMAKE_ARGS }-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
(cd "$source" && dpkg-buildpackage -us -uc -b)
shopt -s nullglob
for file in "$stage"/*.deb "$stage"/*.ddeb "$stage"/*.buildinfo "$stage"/*.changes; do
  mv "$file" "$out"/
done
if [[ ${KEEP_BUILD:-} != yes ]]; then rm -rf "$stage"; fi
changes=("$out"/zelox_"$version"_*.changes)

echo "=== lintian ${changes[0]#"$top"/}"
lintian --fail-on error,warning --display-info "${changes[0]}"
echo "lintian: no errors, no warnings"

"$top/scripts/package_check.sh" "$out"/zelox_"$version"_*.deb
