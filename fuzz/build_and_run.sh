#!/usr/bin/env bash
# Builds every libFuzzer target in fuzz/ (each *_fuzz.cpp) with clang and the
# address and undefined-behaviour sanitizers, then runs each for a bounded time.
#
#   fuzz/build_and_run.sh [name ...]     names like objectstream_fuzz; default: all
#
# Environment:
#   FUZZ_SECONDS    run time per target (default 60)
#   FUZZ_BUILD_DIR  build folder (default build-fuzz at the top of the tree)
#   FUZZ_JOBS       build parallelism (default 4)
#   FUZZ_ARGS       extra libFuzzer options for every target
#
# Corpora grow in fuzz/out/<name>/corpus, crashes land in fuzz/out/<name>/;
# fuzz/corpus/<name>/ (seeds) and fuzz/<name>.dict are used when present.
# Exits non-zero when a target fails to build or finds a fault.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-4}

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for src in "$here"/*_fuzz.cpp; do
    [ -e "$src" ] && targets+=("$(basename "$src" .cpp)")
  done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $here"
  exit 0
fi

cmake -S "$here" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" >/dev/null
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

failed=()
for name in "${targets[@]}"; do
  out="$here/out/$name"
  mkdir -p "$out/corpus"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$out/")
  [ -f "$here/$name.dict" ] && args+=(-dict="$here/$name.dict")
  dirs=("$out/corpus")
  [ -d "$here/corpus/$name" ] && dirs+=("$here/corpus/$name")
  echo "== $name: ${seconds}s"
  # shellcheck disable=SC2086
  if ! "$build/$name" "${args[@]}" ${FUZZ_ARGS:-} "${dirs[@]}"; then
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "faults found by: ${failed[*]} (inputs in fuzz/out/<name>/)"
  exit 1
fi
echo "all fuzz targets ran clean"
