#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; exits non-zero on any
# failure and prints ctest's summary.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$top/scripts/packages.sh"
jjgz_install_packages
jjgz_build "$top"
cd "$top/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 900
