#!/usr/bin/env bash
# Installs what is needed, builds Quillex and starts it. The program keeps its
# data in the folder that is current when it starts: $QUILLEX_DATA, by default
# ~/Quillex, created when missing.
set -euo pipefail
SRC="$(cd "$(dirname "$0")/.." && pwd)"
cd "$SRC"
./scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQX_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target quillex
DATA="${QUILLEX_DATA:-$HOME/Quillex}"
mkdir -p "$DATA"
cd "$DATA"
exec "$SRC/build/release/app/quillex" "$@"
