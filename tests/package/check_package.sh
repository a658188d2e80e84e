#!/usr/bin/env bash
# The Debian package: built with cpack from this build, unpacked with
# dpkg-deb -x into a fresh folder, and its contents and fields checked.
set -euo pipefail
build="$1"
cd "$build"
rm -f jjgz_*_amd64.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; exit 1; }
deb=$(ls jjgz_*_amd64.deb)
echo "package: $deb"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
fail() { echo "FAIL: $*"; exit 1; }
for f in usr/bin/jjgz usr/bin/jjgzctl; do [ -x "$root/$f" ] || fail "$f missing"; done
desktop="$root/usr/share/applications/jjgz.desktop"
[ -f "$desktop" ] || fail "desktop entry missing"
grep -qx 'Name=计件工资管理信息系统' "$desktop" || fail "desktop entry name"
grep -qx 'Exec=jjgz' "$desktop" || fail "desktop entry command"
grep -qx 'Icon=jjgz' "$desktop" || fail "desktop entry icon"
[ -f "$root/usr/share/pixmaps/jjgz.xpm" ] || fail "icon missing"
[ -f "$root/usr/share/jjgz/delivery/记工票模板.xls" ] || fail "delivered template missing"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in libqt6widgets6 libqt6charts6 libsqlite3-0 libsodium23 libreoffice-calc-nogui libqt6sql6-sqlite; do
  echo "$depends" | grep -q "$p" || fail "Depends lacks $p"
done
# The unpacked command-line tool runs and, without a command, says how it is used (exit 2).
set +e
usage=$("$root/usr/bin/jjgzctl" 2>&1)
rc=$?
set -e
[ "$rc" -eq 2 ] || fail "jjgzctl without a command exited $rc: $usage"
echo "package contents as expected"
