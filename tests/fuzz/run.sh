#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer) in a build
# directory of their own and runs each for SECONDS from its seed corpus in tests/fuzz/corpus/. Fails when any target
# finds an input that crashes it or breaks one of its properties; that input is kept in the build directory's
# findings/<target>/, where `build-fuzz/fuzz_<target> FILE` runs it again.
#   tests/fuzz/run.sh [SECONDS [TARGET...]]     SECONDS defaults to 60; the targets to all four
# New inputs that reach further go to the build directory's corpus/<target>/, kept for the next run; the seed
# corpus in the repository is only read.
set -euo pipefail
# The console target plays the city, whose ad layer checks the internet: the fuzzers reach the loopback only.
export CARLOT_LOOPBACK_ONLY=1

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${CARLOT_FUZZ_BUILD_DIR:-$here/build-fuzz}"
seconds="${1:-60}"
shift || true
targets=("$@")
((${#targets[@]})) || targets=(saved_list value_text console content)

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCARLOT_FUZZ=ON -DCARLOT_BENCH=OFF >/dev/null
cmake --build "$build" --target carlot_fuzz -j "$(nproc)"

failed=0
total_runs=0
for target in "${targets[@]}"; do
  seeds="$here/tests/fuzz/corpus/$target"
  if [ ! -d "$seeds" ]; then
    echo "fuzz: there is no target $target (tests/fuzz/corpus/ has $(ls "$here/tests/fuzz/corpus" | tr '\n' ' '))" >&2
    exit 2
  fi
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  log="$build/fuzz-$target.log"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  # The content files are up to 30 KB; every other input is far smaller.
  max_len=8192
  [ "$target" = content ] && max_len=65536
  dict=()
  [ -f "$here/tests/fuzz/$target.dict" ] && dict=("-dict=$here/tests/fuzz/$target.dict")
  status=0
  "$build/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=30 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  runs="${runs:-0}"
  crashes="$(find "$findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)"
  total_runs=$((total_runs + runs))
  if [ "$status" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    failed=$((failed + 1))
    echo "fuzz_$target: $runs runs, FOUND A FAULT (exit $status, $crashes input(s) in $findings); the end of $log:"
    tail -n 40 "$log"
  else
    echo "fuzz_$target: $runs runs in ${seconds} s, 0 crashes"
  fi
done
echo "fuzz: ${#targets[@]} targets, $total_runs runs, $failed with a finding"
[ "$failed" -eq 0 ]
