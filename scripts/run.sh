#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on its delivered
# databases (the program folder is $JJGZ_HOME, else ~/.local/share/jjgz/,
# made from the delivered files on the first start).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$top/scripts/packages.sh"
jjgz_install_packages
jjgz_build "$top"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "没有图形显示 (DISPLAY)：请在桌面会话中运行。No display: run this from a desktop session." >&2
  exit 1
fi
exec "$top/build/bin/jjgz" "$@"
