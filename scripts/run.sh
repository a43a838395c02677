#!/usr/bin/env bash
# Installs what is missing, builds, and starts Brisko from the build folder,
# where the example project and the help pages lie beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh build
cd build/bin
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting Brisko under a virtual X server (xvfb-run)."
  exec xvfb-run -a ./Brisko "$@"
fi
exec ./Brisko "$@"
