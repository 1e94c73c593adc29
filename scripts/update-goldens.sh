#!/usr/bin/env bash
# Rewrites the reviewed printouts under tests/layout/golden (markup and the
# pages rendered by pdftoppm) from the current code. Look at every changed
# PNG before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset test >/dev/null
cmake --build --preset test -j 4 --target layout_tests
ZELMORA_UPDATE_GOLDEN=1 QT_QPA_PLATFORM=offscreen \
    build/test/tests/layout/layout_tests --gtest_filter='*Golden*'
git status --short tests/layout/golden
