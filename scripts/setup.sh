#!/usr/bin/env bash
# Installs the Debian packages the project needs: with "program", only what
# building and running the program needs (scripts/run.sh); with no argument,
# also what the tests, the benchmarks and CI need (scripts/test.sh, .ci/run).
# Idempotent: asks apt only for what is missing, and refreshes the package
# lists only then. Works as root, or through sudo otherwise.
set -euo pipefail

what=${1:-all}
case "$what" in
  program | all) ;;
  *)
    echo "usage: setup.sh [program]" >&2
    exit 2
    ;;
esac

packages=(
  build-essential cmake ninja-build ccache mold pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-translations-l10n libxcb1-dev
  qt6-image-formats-plugins
  zlib1g-dev libminizip-dev
  libssl-dev
  libpugixml-dev
  libhyphen-dev hyphen-pl hyphen-de hyphen-en-us
  libcurl4-openssl-dev
  fonts-liberation2 fonts-dejavu-core
  # emoji and other symbols in names print from it (outlines: text in a PDF)
  fonts-symbola
)
if [ "$what" = all ]; then
  packages+=(
    openssl
    clang libclang-rt-14-dev clang-format-14
    libgtest-dev libgmock-dev libbenchmark-dev
    python3 python3-aiosmtpd python3-stdnum python3-num2words python3-html5lib
    libnss3-tools poppler-utils qpdf
    locales
    xvfb xauth xdotool x11-apps x11-utils openbox x11-xkb-utils
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  if [ "$(id -u)" -eq 0 ]; then
    sudo_cmd=()
  elif command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    echo "setup.sh: these packages are missing and I am not root and have no sudo: ${missing[*]}" >&2
    exit 1
  fi
  echo "setup.sh: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  if ! "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
    echo "setup.sh: apt-get install failed for: ${missing[*]}" >&2
    exit 1
  fi
fi

# A locale whose decimal separator is a comma, so tests can prove that the
# canonical number texts never follow the process locale.
if [ "$what" = all ] && ! locale -a 2>/dev/null | grep -qi '^pl_PL\.utf-\?8$'; then
  if [ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null 2>&1; then
    s=(); [ "$(id -u)" -eq 0 ] || s=(sudo)
    if [ -f /etc/locale.gen ]; then
      "${s[@]}" sed -i 's/^# *\(pl_PL.UTF-8 UTF-8\)/\1/' /etc/locale.gen
      grep -q '^pl_PL.UTF-8 UTF-8' /etc/locale.gen || echo 'pl_PL.UTF-8 UTF-8' | "${s[@]}" tee -a /etc/locale.gen >/dev/null
      "${s[@]}" locale-gen >/dev/null || echo "setup.sh: locale-gen failed; locale tests fall back to C" >&2
    fi
  fi
fi
exit 0
