#!/usr/bin/env bash
# Installs what is needed, builds the sanitizer test build and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
BUILD=${QX_TEST_BUILD_DIR:-build/test}
# Line tables only (-g1): the sanitizers' reports name file and line, and the
# build takes a third less time than with full debug information, which a
# debugging session can ask for in a build folder of its own.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQX_SANITIZE=ON -DQX_BUILD_TESTS=ON \
      -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DCMAKE_C_FLAGS_DEBUG="-g1 -O1" >/dev/null
cmake --build "$BUILD"
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --timeout 600
