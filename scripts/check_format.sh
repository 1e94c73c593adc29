#!/usr/bin/env bash
# Checks that C and C++ files follow the tree's .clang-format, with
# clang-format 14 (another version formats some constructs differently).
# Changes nothing: it lists each file that drifts and fails.
#
#   scripts/check_format.sh              the files the last commit changed
#                                        (for a merge: what the merge brought
#                                        in, the difference to its first parent)
#   scripts/check_format.sh --base REV   the files changed since REV
#   scripts/check_format.sh --all        every tracked C and C++ file
#
# Files the change deleted are not checked. Where the base does not exist (a
# first commit, a shallow clone of depth 1), every file is checked and the
# script says so.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

mode=changed
base=HEAD^
while (($#)); do
  case "$1" in
    --all) mode=all; shift ;;
    --base) [ $# -ge 2 ] || usage; base=$2; shift 2 ;;
    -h|--help) usage ;;
    *) echo "check_format.sh: unknown argument '$1'" >&2; usage ;;
  esac
done

formatter=
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null 2>&1 &&
     "$candidate" --version | grep -q 'version 14\.'; then
    formatter=$candidate
    break
  fi
done
if [ -z "$formatter" ]; then
  echo "check_format.sh: clang-format 14 is not installed (scripts/setup.sh installs it)" >&2
  exit 1
fi

patterns=('*.cpp' '*.h' '*.c' '*.cc' '*.hpp')
files=()
if [ "$mode" = changed ] && ! git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
  echo "check_format.sh: no commit '$base' in this clone; checking every file"
  mode=all
fi
if [ "$mode" = all ]; then
  mapfile -d '' files < <(git ls-files -z -- "${patterns[@]}")
else
  mapfile -d '' files < <(git diff -z --name-only --diff-filter=ACMR "$base" HEAD -- "${patterns[@]}")
fi

if ((${#files[@]} == 0)); then
  echo "check_format.sh: no C or C++ files to check"
  exit 0
fi

# One clang-format run over every file (a run per file costs far more in
# starting it than in formatting); it names each drifting line as
# "file:line:column: error: ...", and goes on to the next file.
report=$(printf '%s\0' "${files[@]}" |
  xargs -0 "$formatter" --style=file --dry-run -Werror 2>&1 >/dev/null) || true
mapfile -t failed < <(printf '%s\n' "$report" |
  sed -n 's/^\(.*\):[0-9][0-9]*:[0-9][0-9]*: error: .*/\1/p' | sort -u)
if ((${#failed[@]} == 0)) && [ -n "$report" ]; then
  # Not a format finding (an unreadable file, a bad .clang-format): show it.
  printf '%s\n' "$report" >&2
  exit 1
fi

if ((${#failed[@]})); then
  echo "check_format.sh: ${#failed[@]} of ${#files[@]} files do not follow .clang-format:" >&2
  printf '  %s\n' "${failed[@]}" >&2
  echo "check_format.sh: see the changes with '$formatter --style=file <file> | diff <file> -'," >&2
  echo "  or apply them with '$formatter --style=file -i <file>'" >&2
  exit 1
fi
echo "check_format.sh: ${#files[@]} files follow .clang-format"
