#!/usr/bin/env bash
# Installs the Debian packages VxLib needs to build, test and run, and only
# those that are missing. Runs apt-get directly as root, through sudo otherwise.
set -euo pipefail

PACKAGES=(
  # build
  cmake g++ make pkg-config
  # tests, benchmarks and fuzzing (libFuzzer comes with clang)
  libgtest-dev libgmock-dev libbenchmark-dev clang
  # windows, drawing and text
  libsdl2-dev libx11-dev libxext-dev libcairo2-dev libpango1.0-dev fonts-dejavu-core
  # databases; the PostgreSQL server runs the tests' and benchmarks' own
  # private instances
  libsqlite3-dev libpq-dev postgresql
  # a virtual display for the SDL window tests
  xvfb xauth
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "install-deps: missing packages ${missing[*]}, and neither root nor sudo is available" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  # A fresh machine may have stale package lists.
  "${SUDO[@]}" apt-get update
  "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
