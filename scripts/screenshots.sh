#!/usr/bin/env bash
# Makes the README's screenshots from the real program: builds the release
# configuration's program when it is missing or out of date, starts it on a
# fresh data folder under an X server of its own, drives it with the keyboard
# (scripts/screenshots.py) and writes the pictures into docs/screenshots/.
# Look at every picture before committing it.
#
#   scripts/screenshots.sh            # JOBS=3 scripts/screenshots.sh limits the build
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release ${JOBS:+-j "$JOBS"}
mkdir -p docs/screenshots
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    python3 scripts/screenshots.py build/release/app/zelmora docs/screenshots
