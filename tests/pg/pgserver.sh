#!/usr/bin/env bash
# A private PostgreSQL server for the tests: a cluster made with initdb in a
# folder of the build, reached only through a socket in that folder (no TCP),
# run as an unprivileged user (the server refuses to run as root), stopped at
# the end of the run.
#   pgserver.sh start DIR   makes a cluster for this test run and starts it
#   pgserver.sh stop DIR    stops it and removes its folder
# Each run of the test command has a server of its own, in DIR/run-<pid of
# the ctest process>, the parent of this script and of every test it runs:
# two test commands in one build folder never share or restart a server.
# A run that was killed leaves its folder behind; the next start stops its
# server and removes it. The tests connect with host DIR/run-<pid>, port
# 5432, no password: the program as user jjgz_clerk, what makes and drops
# account sets as user jjgz_admin (tests of a one-role setup as the
# superuser jjgz).
set -euo pipefail
action="$1"
base="$2"
dir="$base/run-$PPID"
bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
if [ -z "$bindir" ] || [ ! -x "$bindir/pg_ctl" ]; then
  echo "PostgreSQL server programs not found (package postgresql)" >&2
  exit 1
fi
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env -- "$@"
  else
    "$@"
  fi
}
stop_in() {
  if [ -f "$1/data/postmaster.pid" ]; then
    as_owner "$bindir/pg_ctl" -D "$1/data" -m fast -w stop >/dev/null 2>&1 \
      || as_owner "$bindir/pg_ctl" -D "$1/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$1"
}
case "$action" in
start)
  # Folders of runs whose test command is gone (killed, say), and of an older
  # layout with the cluster in DIR itself.
  mkdir -p "$base"
  for old in "$base"/run-*; do
    [ -d "$old" ] || continue
    pid="${old##*/run-}"
    if [ "$old" != "$dir" ] && ! kill -0 "$pid" 2>/dev/null; then stop_in "$old"; fi
  done
  if [ -f "$base/data/postmaster.pid" ]; then
    as_owner "$bindir/pg_ctl" -D "$base/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$base/data" "$base"/*.log
  stop_in "$dir"
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then chown nobody:nogroup "$base" "$dir"; fi
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    as_owner "$bindir/initdb" -D "$dir/data" -U jjgz --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
      || { cat "$dir/initdb.log" >&2; exit 1; }
  fi
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses='' -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=60" start >/dev/null \
    || { cat "$dir/server.log" >&2; exit 1; }
  # The roles of the tests' program folders: jjgz_admin, no superuser, owns
  # the account sets it makes; jjgz_clerk, the day-to-day role, owns nothing.
  as_owner "$bindir/psql" -h "$dir" -U jjgz -d postgres -q -v ON_ERROR_STOP=1 \
    -c "do \$\$ begin if not exists (select 1 from pg_roles where rolname = 'jjgz_clerk') then create role jjgz_clerk login; end if; end \$\$" \
    -c "do \$\$ begin if not exists (select 1 from pg_roles where rolname = 'jjgz_admin') then create role jjgz_admin login createdb; end if; end \$\$" \
    -c "grant jjgz_clerk to jjgz_admin" \
    >/dev/null || { echo "test role not made" >&2; exit 1; }
  echo "PostgreSQL test server at $dir"
  ;;
stop)
  stop_in "$dir"
  ;;
*)
  echo "usage: pgserver.sh start|stop DIR" >&2
  exit 2
  ;;
esac
