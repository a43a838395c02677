#!/usr/bin/env bash
# Installs with apt-get whatever of the build's packages is missing.
# scripts/deps.sh --list prints the list instead (scripts/check_deps.sh
# compares it with what the build reads).
set -euo pipefail
PACKAGES=(
  cmake g++ gfortran make binutils pkg-config python3
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  liblapack-dev
  # Qt6Charts' CMake files need Qt6OpenGL's, which qt6-charts-dev does not pull in.
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  xvfb xauth
  # The plotting tests judge every EPS file with ghostscript.
  ghostscript
  # The writer's tests set and read files' access lists with setfacl and getfacl.
  acl
  # scripts/check_deps.sh records what configure and build open.
  strace
  # The fuzz build: clang with libFuzzer and the sanitizer runtimes.
  clang libclang-rt-14-dev
)
if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
