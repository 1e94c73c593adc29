#!/usr/bin/env bash
# Sets up, builds the test configuration (Debug, sanitizers) and runs every
# test; then builds the fuzz targets with clang in their own build folder and
# fuzzes each for a few seconds from its seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset test
cmake --build --preset test
ctest --preset test -j "$(nproc)"
cmake --preset fuzz
cmake --build --preset fuzz
ctest --preset fuzz -j "$(nproc)"
