#!/usr/bin/env bash
# Installs what is missing, builds the normal and the sanitizer configuration
# and runs every test (and each benchmark once, briefly, so that they keep
# working; their figures are for people to read, not asserted), then every
# fuzz target for a few seconds from its seeds (scripts/fuzz.sh runs longer
# campaigns).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

echo "== normal build"
scripts/build.sh build -DBRISKO_WERROR=ON
(cd build && ctest --output-on-failure -j "$jobs")

echo "== every file the build reads comes from a package of scripts/deps.sh"
scripts/check_deps.sh build-deps

echo "== benchmarks (one short pass each)"
for b in build/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "-- $b"
  "$b" --benchmark_min_time=0.01 >/dev/null
done

echo "== sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer)"
scripts/build.sh build-asan -DBRISKO_SANITIZE=ON -DBRISKO_BUILD_BENCH=OFF -DBRISKO_BUILD_APP=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")

echo "== fuzz targets (clang, libFuzzer; ${FUZZ_SECONDS:-10} s each from the seed corpora)"
FUZZ_FRESH=1 scripts/fuzz.sh all "${FUZZ_SECONDS:-10}"
