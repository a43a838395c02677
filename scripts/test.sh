#!/usr/bin/env bash
# Installs what is missing, builds the normal and the sanitizer configuration
# and runs every test (and each benchmark once, briefly, so that they keep
# working; their figures are for people to read, not asserted), the thread
# tests in a ThreadSanitizer build of the three libraries, then every fuzz
# target for a few seconds from its seeds (scripts/fuzz.sh runs longer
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

echo "== thread sanitizer build (the three libraries and the thread tests)"
# libtsan comes with g++; setarch with util-linux. GCC's ThreadSanitizer
# stops with "unexpected memory mapping" where the kernel spreads mappings
# wider than it expects (vm.mmap_rnd_bits above 28): the tests run without
# address randomisation wherever setarch may turn it off.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRISKO_TSAN=ON -DBRISKO_BUILD_BENCH=OFF \
  -DBRISKO_BUILD_APP=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target threads_exports_test threads_lockorder_test threads_mdxhook threads_ctorhook
norand=()
if setarch "$(uname -m)" -R true 2>/dev/null; then norand=(setarch "$(uname -m)" -R); fi
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1" "${norand[@]}" \
  ctest --output-on-failure -j "$jobs" -R '^(Threads|LockOrder)\.')

echo "== fuzz targets (clang, libFuzzer; ${FUZZ_SECONDS:-10} s each from the seed corpora)"
FUZZ_FRESH=1 scripts/fuzz.sh all "${FUZZ_SECONDS:-10}"
