#!/usr/bin/env bash
# Starts or stops the local services the tests use, all inside one folder:
#   services.sh start DIR   PostgreSQL 15 on a Unix socket in DIR (no TCP), an
#                           ODBC data source for it, an FTP server on 127.0.0.1,
#                           a fresh cluster's folder for tests to copy, a
#                           temporary folder (TMPDIR); writes
#                           DIR/env.sh with the variables the tests read;
#                           refuses at once a DIR longer than 25 bytes, which
#                           leaves a test program no room for its socket names
#   services.sh start DIR --no-tests
#                           the same for services no test program runs on
#                           (the demo, a test of these scripts): DIR's length
#                           is then bound by the servers' own sockets only
#   services.sh stop DIR    stops both and removes DIR
#   services.sh watch DIR   returns at once, leaving a watch that runs the
#                           stop once its standard input ends: given the
#                           reading end of a line only the caller holds, the
#                           services end with the caller however it ends
#                           (scripts/when-run-ends.sh)
set -euo pipefail

cmd=${1:?usage: services.sh start|stop|watch DIR}
dir=${2:?usage: services.sh start|stop|watch DIR}
for_tests=1
case "$cmd ${3:-}" in
  "start --no-tests") for_tests=0 ;;
  "start "|"stop "|"watch ") ;;
  *) echo "usage: services.sh start DIR [--no-tests] | stop DIR | watch DIR" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
pgbin=/usr/lib/postgresql/15/bin
dsn=hlvtest
pguser=hlv
pwuser=hlvpw
pwpassword=hlv-pw-test
# Seconds a server may take to start: the bound of the tests' own waits
# (WaitBound in tests/support/TestEnv.h).
start_wait=120

# PostgreSQL refuses to run as root: use the postgres account then.
as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# A test program keeps its sockets in a folder of the tests' temporary folder
# (DIR/t/hlvtest.XXXXXX: TempDir in tests/support/TestEnv.cpp), with room for
# 64 bytes of their names (tests/support/PrivateFolders.cpp), and a Unix
# socket's path holds 107 bytes.
in_dir=/t/hlvtest.XXXXXX
longest_dir=$((107 - 64 - 1 - ${#in_dir}))

# Stops the FTP server, which ends its sessions' processes with it, if the
# number its start wrote still names it: checked through a handle on that
# process (a pidfd) when the signal goes, as the number of a server that
# ended is free for any process to take.
stop_ftp() {
  [ -f "$dir/ftp.pid" ] || return 0
  /usr/bin/python3 - "$(cat "$dir/ftp.pid")" "$dir/ftp" <<'PY'
import os
import select
import signal
import sys

try:
    pid, folder = int(sys.argv[1]), os.fsencode(sys.argv[2])
    handle = os.pidfd_open(pid)
    with open(f"/proc/{pid}/cmdline", "rb") as f:
        args = f.read().split(b"\0")
    # Read while the handle's process still ran, the line is that process's.
    ran = not select.select([handle], [], [], 0)[0]
    if ran and folder in args and any(a.endswith(b"/ftpd.py") for a in args):
        signal.pidfd_send_signal(handle, signal.SIGTERM)
        select.select([handle], [], [], 10)
except (OSError, ValueError):
    # No such process, none of ours, or a number its start did not finish.
    pass
PY
}

start() {
  local length
  length=$(LC_ALL=C; echo ${#dir})
  if [ $for_tests -eq 1 ] && [ "$length" -gt $longest_dir ]; then
    echo "services: the folder $dir is $length bytes long; the tests' socket names leave room for" \
      "one of $longest_dir at most (such as /tmp/hlv-services.XXXXXX)" >&2
    exit 2
  fi
  mkdir -p "$dir"
  chmod 755 "$dir"
  mkdir -p "$dir/pg" "$dir/ftp"
  # The temporary folder of whatever runs on these services: what a test
  # killed before its clean-up leaves goes with the services. Shared as /tmp
  # is (the test servers run as another user); its name short, so a test's
  # socket paths still fit. HLV_TEST_TMPDIR keeps it for a test that moves
  # TMPDIR elsewhere (tests/support/TestEnv.h).
  mkdir -m 1777 "$dir/t"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir/pg"

  as_pg "$pgbin/initdb" -D "$dir/pg/data" -U "$pguser" -A trust -E WIN1250 --locale=C >"$dir/pg/initdb.log"
  # The cluster as initdb left it, for the tests that run a server of their
  # own (a primary and its standby): a copy starts where initdb takes seconds.
  as_pg cp -a "$dir/pg/data" "$dir/pg/klaster"
  # A throwaway cluster: nothing it holds must survive a crash, and every test
  # makes and drops a database of its own. So no durability, no full pages
  # after each database copy's checkpoint, no vacuum workers visiting
  # databases that live a second. A few prepared transactions, for the tests
  # of what the export's bound makes of one.
  local settings=(listen_addresses="''" unix_socket_directories="'$dir/pg'" port=5432 max_connections=200
    fsync=off synchronous_commit=off full_page_writes=off wal_level=minimal max_wal_senders=0
    max_wal_size=4GB checkpoint_timeout=1h autovacuum=off max_prepared_transactions=10)
  as_pg "$pgbin/pg_ctl" -D "$dir/pg/data" -l "$dir/pg/server.log" -w -o "${settings[*]/#/-c }" start >/dev/null
  local psql=("$pgbin/psql" -h "$dir/pg" -p 5432 -U "$pguser" -v ON_ERROR_STOP=1 -q)
  "${psql[@]}" -d postgres -c "create database hlv_template template template0 encoding 'WIN1250' lc_collate 'C' lc_ctype 'C'"
  "${psql[@]}" -d hlv_template -f "$root/db/postgresql/schema.sql" >/dev/null
  "${psql[@]}" -d postgres -c "update pg_database set datistemplate = true where datname = 'hlv_template'"
  # One role that must give its password, for the tests of refused log-ins.
  "${psql[@]}" -d postgres -c "create role $pwuser login superuser password '$pwpassword'"
  sed -i "1i local all $pwuser scram-sha-256" "$dir/pg/data/pg_hba.conf"
  as_pg "$pgbin/pg_ctl" -D "$dir/pg/data" reload >/dev/null

  sed -e "s|@DSN@|$dsn|" -e "s|@PGHOST@|$dir/pg|" -e "s|@PGPORT@|5432|" -e "s|@PGUSER@|$pguser|" \
    "$root/scripts/odbc.ini.in" >"$dir/odbc.ini"
  # The driver's own settings: the packages' odbcinst.ini has it log every
  # process's traffic into a file of /tmp, whatever TMPDIR says.
  cat >"$dir/odbcinst.ini" <<INI
[PostgreSQL ANSI]
Description = PostgreSQL ODBC driver (ANSI version)
Driver = psqlodbca.so
Debug = 0
CommLog = 0
INI

  local port='' word read_status=0 ftpuser=hlvftp ftppass=hlv-ftp-test
  # The server tells the port it listens on through a pipe (announce_port.py);
  # the read ends early when the server ends without a word. The pipe is the
  # first thing the server's side opens, so this side's open cannot wait on
  # a failed redirection.
  mkfifo "$dir/ftp.port"
  # Its own process group, so stopping it also ends the sessions' processes.
  HLV_PORT_FD=3 PYTHONUNBUFFERED=1 setsid nohup /usr/bin/python3 "$root/scripts/ftpd.py" "$ftpuser" "$ftppass" \
    "$dir/ftp" 3>"$dir/ftp.port" >"$dir/ftp.log" 2>&1 &
  echo $! >"$dir/ftp.pid"
  exec {word}<"$dir/ftp.port"
  rm "$dir/ftp.port"
  read -r -t "$start_wait" -u "$word" port || read_status=$?
  exec {word}<&-
  if [ $read_status -ne 0 ] || ! [[ $port =~ ^[1-9][0-9]{0,4}$ ]]; then
    local why="ended before telling its port"
    if [ $read_status -gt 128 ]; then
      why="told no port within $start_wait s"
    elif [ $read_status -eq 0 ]; then
      why="told \"$port\" for its port"
    fi
    stop_ftp
    echo "services: the FTP server $why; its output:" >&2
    cat "$dir/ftp.log" >&2
    exit 1
  fi

  cat >"$dir/env.sh" <<ENV
export HLV_TEST_ODBCINI='$dir/odbc.ini'
export ODBCINI='$dir/odbc.ini'
export ODBCSYSINI='$dir'
export ODBCINSTINI=odbcinst.ini
export HLV_TEST_DSN='$dsn'
export HLV_TEST_PGHOST='$dir/pg'
export HLV_TEST_PGPORT=5432
export HLV_TEST_PGUSER='$pguser'
export HLV_TEST_PW_USER='$pwuser'
export HLV_TEST_PW_PASSWORD='$pwpassword'
export HLV_TEST_PG_CLUSTER='$dir/pg/klaster'
export HLV_TEST_FTP_HOST=127.0.0.1
export HLV_TEST_FTP_PORT=$port
export HLV_TEST_FTP_USER=$ftpuser
export HLV_TEST_FTP_PASSWORD=$ftppass
export HLV_TEST_FTP_ROOT='$dir/ftp'
export HLV_TEST_FTP_LOG='$dir/ftp.log'
export QT_QPA_PLATFORM=offscreen
export TMPDIR='$dir/t'
export HLV_TEST_TMPDIR='$dir/t'
ENV
}

stop() {
  [ -d "$dir" ] || return 0
  stop_ftp
  if [ -f "$dir/pg/data/postmaster.pid" ]; then
    as_pg "$pgbin/pg_ctl" -D "$dir/pg/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  watch) exec sh "$root/scripts/when-run-ends.sh" bash "$root/scripts/services.sh" stop "$dir" ;;
  *) echo "usage: services.sh start DIR [--no-tests] | stop DIR | watch DIR" >&2; exit 2 ;;
esac
