#!/bin/sh
# Compiler launcher of the header check (cmake/ZelmoraTargets.cmake): runs
# the compile command it is given (through the compiler cache, when that is
# the next launcher) with -fsyntax-only, so that the compiler parses the file
# and instantiates its templates, reports every error and writes the
# dependency file, but generates no code. The object it leaves is empty, for
# the build tool to see the unit as done; nothing links it.
out=
previous=
for arg in "$@"; do
  [ "$previous" = "-o" ] && out=$arg
  previous=$arg
done
"$@" -fsyntax-only || exit
: >"$out"
