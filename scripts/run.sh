#!/usr/bin/env bash
# Sets up, builds the release configuration and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh program
cmake --preset release
cmake --build --preset release
exec ./build/release/app/zelmora "$@"
