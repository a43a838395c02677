#!/usr/bin/env bash
# Fuzzing of every file reader and text parser with libFuzzer:
#   scripts/fuzz.sh [target|all] [seconds]
# builds the fuzz targets in build-fuzz (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the target (all of them: "all", the
# default) for the given seconds each (default 600), several at a time.
#
# Each target starts from its seed corpus fuzz/corpus/<target> and from what
# earlier campaigns found (build-fuzz/fuzz-corpus/<target>); new inputs go to
# the latter only, so the repository is never changed. An input that breaks a
# check is kept as build-fuzz/fuzz-out/<target>/crash-* and the script fails.
#
# Environment: FUZZ_PARALLEL  targets run at once (default: the cores);
#              FUZZ_FRESH=1   start from the seeds alone, keep nothing (the
#                             brief runs of scripts/test.sh);
#              FUZZ_RUNS=N    stop a target after N inputs too (campaigns of
#                             "10^7 inputs or the given time");
#              BRISKO_FUZZ_STRICT=OFF  leave out the checks for the mended faults;
#              FUZZ_NO_BUILD=1  use the targets as built;
#              FUZZ_OUT       folder of the logs and findings (default
#                             build-fuzz/fuzz-out).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
which=${1:-all}
secs=${2:-600}
parallel=${FUZZ_PARALLEL:-$(nproc 2>/dev/null || echo 2)}
build=$root/build-fuzz
outs=${FUZZ_OUT:-$build/fuzz-out}

if [ "${FUZZ_NO_BUILD:-0}" != 1 ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DBRISKO_FUZZ=ON -DBRISKO_WERROR=ON -DBRISKO_BUILD_BENCH=OFF \
    -DBRISKO_BUILD_APP="${BRISKO_FUZZ_APP:-ON}" -DBRISKO_FUZZ_STRICT="${BRISKO_FUZZ_STRICT:-ON}" >/dev/null
  cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target fuzz_all
fi

targets=()
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=${bin##*/fuzz_}
  if [ "$which" = all ] || [ "$which" = "$name" ]; then targets+=("$name"); fi
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz target named '$which' (built: $(ls "$build"/fuzz | sed 's/^fuzz_//' | tr '\n' ' '))" >&2
  exit 2
fi

run_one() {
  local name=$1 out=$outs/$1 corpus
  rm -rf "$out"
  mkdir -p "$out"
  if [ "${FUZZ_FRESH:-0}" = 1 ]; then
    corpus=$out/corpus
    mkdir -p "$corpus"
  else
    corpus=$build/fuzz-corpus/$name
    mkdir -p "$corpus"
  fi
  [ -d "$root/fuzz/corpus/$name" ] && cp -n "$root/fuzz/corpus/$name"/* "$corpus"/ 2>/dev/null || true
  local args=(-max_total_time="$secs" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1
              -artifact_prefix="$out/")
  [ -f "$root/fuzz/dict/$name.dict" ] && args+=(-dict="$root/fuzz/dict/$name.dict")
  [ -n "${FUZZ_RUNS:-}" ] && args+=(-runs="$FUZZ_RUNS")
  local start=$SECONDS rc=0
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/fuzz_$name" "${args[@]}" "$corpus" >"$out/log" 2>&1 || rc=$?
  local execs
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/log" | tail -1)
  printf '%s %s %s %s %s\n' "$name" "${execs:-?}" "$((SECONDS - start))" \
    "$(find "$corpus" -type f | wc -l)" "$rc" >"$out/summary"
  [ "${FUZZ_FRESH:-0}" = 1 ] && rm -rf "$corpus"
  return 0
}

echo "== fuzzing ${#targets[@]} target(s), ${secs} s each, ${parallel} at a time"
running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

status=0
printf '%-16s %12s %8s %10s %8s  %s\n' target executions seconds exec/s corpus result
for t in "${targets[@]}"; do
  read -r name execs took files rc <"$outs/$t/summary"
  rate=?
  [[ "$execs" =~ ^[0-9]+$ ]] && [ "$took" -gt 0 ] && rate=$((execs / took))
  result=ok
  if [ "$rc" != 0 ]; then
    result="FAILED (exit $rc): see $outs/$t/log"
    status=1
  fi
  printf '%-16s %12s %8s %10s %8s  %s\n' "$name" "$execs" "$took" "$rate" "$files" "$result"
done
if [ "$status" != 0 ]; then
  for t in "${targets[@]}"; do
    read -r _ _ _ _ rc <"$outs/$t/summary"
    [ "$rc" = 0 ] && continue
    echo "---- $t"
    grep -E "fuzz check failed|ERROR: |SUMMARY|runtime error|Test unit written" "$outs/$t/log" | head -20
  done
fi
exit $status
