#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, sanitizers) and fuzzes each for
# a bounded time, from its committed seeds: scripts/fuzz.sh [seconds per
# target, default 300] [target...]. New inputs collect in
# build/fuzz/fuzz/found/<target>; an input that breaks a target is written
# to build/fuzz/fuzz/crash-<target>-* and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
shift || true
targets=("$@")
((${#targets[@]})) || targets=(data_file reply request csv zip language_file rate_table rate_directory page_markup pdf_reader legacy_record ini_file)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

failed=()
for t in "${targets[@]}"; do
  echo "fuzz.sh: $t for ${seconds} s"
  mkdir -p "build/fuzz/fuzz/found/$t"
  if ! "build/fuzz/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -malloc_limit_mb=300 \
      -artifact_prefix="build/fuzz/fuzz/crash-$t-" -print_final_stats=1 \
      "build/fuzz/fuzz/found/$t" "fuzz/corpus/$t"; then
    failed+=("$t")
  fi
done
if ((${#failed[@]})); then
  echo "fuzz.sh: findings in: ${failed[*]}" >&2
  exit 1
fi
