#!/usr/bin/env bash
# Builds the libFuzzer targets (clang; AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs each one, starting from the seed corpus in fuzz/corpus/.
#   scripts/fuzz.sh                  20 seconds per target (what ./test runs)
#   scripts/fuzz.sh --time 3600      an hour per target
#   scripts/fuzz.sh --runs 10000000  ten million executions per target
#   scripts/fuzz.sh ... battle       only the named targets (robot_file, compile, battle,
#                                    battle_record, shard_file)
# What a run adds to the corpus stays in build-fuzz/corpus/; a crash, leak, hang or
# sanitizer report stops the run with its input in build-fuzz/findings/ and exit status 1.
set -euo pipefail
cd "$(dirname "$0")/.."

limit=(-max_total_time=20)
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) limit=(-max_total_time="$2"); shift 2 ;;
    --runs) limit=(-runs="$2"); shift 2 ;;
    robot_file|compile|battle|battle_record|shard_file) targets+=("$1"); shift ;;
    *) echo "usage: scripts/fuzz.sh [--time SECONDS | --runs N] [robot_file] [compile] [battle] [battle_record] [shard_file]" >&2; exit 2 ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(robot_file compile battle battle_record shard_file)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRAKMOR_FUZZ=ON -DBRAKMOR_WERROR=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)"

mkdir -p build-fuzz/findings
for target in "${targets[@]}"; do
  echo "== fuzzing $target (${limit[*]})"
  mkdir -p "build-fuzz/corpus/$target"
  # Larger than any seed, so that inputs can grow past the sizes the seeds show.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/fuzz/${target}_fuzzer" "${limit[@]}" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="build-fuzz/findings/${target}-" \
      "build-fuzz/corpus/$target" "fuzz/corpus/$target"
done
