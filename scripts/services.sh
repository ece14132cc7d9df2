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
#   services.sh check DIR [--no-tests]
#                           says why a start in DIR could not work, and fails,
#                           making nothing; a start refuses such a DIR the same
#   services.sh stop DIR    stops both and removes DIR; fails, keeping DIR,
#                           when a server it started still runs
#   services.sh watch DIR   returns at once, leaving a watch that runs the
#                           stop once its standard input ends: given the
#                           reading end of a line only the caller holds, the
#                           services end with the caller however it ends
#                           (scripts/when-run-ends.sh)
# DIR may be spelled any way that names the folder (relative, through a
# symbolic link, with a trailing or doubled slash): each command works on
# its one canonical path, so a stop finds what a start began.
set -euo pipefail

usage="usage: services.sh start DIR [--no-tests] | check DIR [--no-tests] | stop DIR | watch DIR"
cmd=${1:?$usage}
given=${2:?$usage}
for_tests=1
case "$cmd ${3:-}" in
  "start --no-tests"|"check --no-tests") for_tests=0 ;;
  "start "|"check "|"stop "|"watch ") ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
dir=$(realpath -m -- "$given")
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
# ended is free for any process to take. The server is known by its folder
# argument naming this folder's ftp/ (the same file, however either is
# spelled). Fails, saying so, when it still runs after the stop.
stop_ftp() {
  [ -f "$dir/ftp.pid" ] || return 0
  /usr/bin/python3 - "$(cat "$dir/ftp.pid")" "$dir/ftp" <<'PY'
import os
import select
import signal
import sys

try:
    pid, folder = int(sys.argv[1]), sys.argv[2]
    handle = os.pidfd_open(pid)
except (OSError, ValueError):
    # No such process, or a number its start did not finish writing.
    sys.exit(0)


def ended(seconds=0):
    return bool(select.select([handle], [], [], seconds)[0])


def names_folder(arg):
    # A relative argument is read from the process's own folder.
    try:
        return os.path.samefile(os.path.join(f"/proc/{pid}/cwd", os.fsdecode(arg)), folder)
    except OSError:
        return False


try:
    with open(f"/proc/{pid}/cmdline", "rb") as f:
        args = f.read().split(b"\0")
    ours = any(a.endswith(b"/ftpd.py") for a in args) and any(names_folder(a) for a in args[2:])
except OSError:
    ours = False
# Read while the handle's process still ran, the line and folder are that
# process's.
if not ours or ended():
    sys.exit(0)
signal.pidfd_send_signal(handle, signal.SIGTERM)
if ended(10):
    sys.exit(0)
# Deaf to the request or stopped: held still, its process group (the
# sessions' processes with it) is killed while it leads it.
try:
    signal.pidfd_send_signal(handle, signal.SIGSTOP)
    if not ended():
        os.killpg(pid, signal.SIGKILL)
except OSError:
    pass
if ended(10):
    sys.exit(0)
print(f"services: the FTP server of {sys.argv[2]} (process {pid}) still runs after SIGTERM and SIGKILL",
      file=sys.stderr)
sys.exit(1)
PY
}

# Exits, saying why, when the servers could not run in DIR: too long for a
# test program's socket names (for the tests) or for PostgreSQL's own socket,
# or holding a character that does not stay as written where pg_ctl and
# initdb pass the folder to a shell inside double quotes (and the tests'
# helpers inside single quotes).
check() {
  local length socket=$dir/pg/.s.PGSQL.5432 socket_length spelled=$dir
  [ "$given" = "$dir" ] || spelled="$given (that is, $dir)"
  length=$(LC_ALL=C; echo ${#dir})
  socket_length=$(LC_ALL=C; echo ${#socket})
  if [ $for_tests -eq 1 ] && [ "$length" -gt $longest_dir ]; then
    echo "services: the folder $spelled is $length bytes long; the tests' socket names leave room for" \
      "one of $longest_dir at most (such as /tmp/hlv-services.XXXXXX)" >&2
    exit 2
  fi
  if [ "$socket_length" -gt 107 ]; then
    echo "services: the folder $spelled is too long for PostgreSQL's socket: $socket is $socket_length" \
      "bytes, and a Unix socket's path holds 107 at most; choose a shorter folder (such as" \
      "/tmp/hlv-services.XXXXXX)" >&2
    exit 2
  fi
  local c what='' where="PostgreSQL's pg_ctl and initdb pass it to a shell inside double quotes"
  for c in '"' '$' '`' "\\" $'\n'; do [[ $dir != *"$c"* ]] || what=$c; done
  if [ $for_tests -eq 1 ]; then
    [[ $dir != *"'"* ]] || what="'"
    where="the tests' helpers pass it to a shell inside single quotes, and PostgreSQL's pg_ctl and initdb inside double quotes"
  fi
  if [ -n "$what" ]; then
    [ "$what" != $'\n' ] || what="a line break"
    [ ${#what} -gt 1 ] || what="the character $what"
    echo "services: the folder $spelled holds $what, which does not stay as written where $where;" \
      "choose a folder without it" >&2
    exit 2
  fi
}

# A word for a shell (pg_ctl passes its options to one): inside single quotes.
shell_word() { printf "'%s'" "${1//\'/\'\\\'\'}"; }

start() {
  check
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

  # What a server said goes with the folder a caller may remove at once (the
  # demo's): shown here when it fails.
  if ! as_pg "$pgbin/initdb" -D "$dir/pg/data" -U "$pguser" -A trust -E WIN1250 --locale=C >"$dir/pg/initdb.log"; then
    echo "services: initdb failed in $dir/pg/data; its output:" >&2
    cat "$dir/pg/initdb.log" >&2
    exit 1
  fi
  # The cluster as initdb left it, for the tests that run a server of their
  # own (a primary and its standby): a copy starts where initdb takes seconds.
  as_pg cp -a "$dir/pg/data" "$dir/pg/klaster"
  # A throwaway cluster: nothing it holds must survive a crash, and every test
  # makes and drops a database of its own. So no durability, no full pages
  # after each database copy's checkpoint, no vacuum workers visiting
  # databases that live a second. A few prepared transactions, for the tests
  # of what the export's bound makes of one. The socket's folder in double
  # quotes, as a list's item.
  local settings=(listen_addresses= "unix_socket_directories=\"$dir/pg\"" port=5432 max_connections=200
    fsync=off synchronous_commit=off full_page_writes=off wal_level=minimal max_wal_senders=0
    max_wal_size=4GB checkpoint_timeout=1h autovacuum=off max_prepared_transactions=10)
  local options='' setting
  for setting in "${settings[@]}"; do options+=" -c $(shell_word "$setting")"; done
  if ! as_pg "$pgbin/pg_ctl" -D "$dir/pg/data" -l "$dir/pg/server.log" -w -o "$options" start >/dev/null; then
    echo "services: PostgreSQL did not start in $dir/pg/data; its log:" >&2
    cat "$dir/pg/server.log" >&2 || true
    exit 1
  fi
  local psql=("$pgbin/psql" -h "$dir/pg" -p 5432 -U "$pguser" -v ON_ERROR_STOP=1 -q)
  "${psql[@]}" -d postgres -c "create database hlv_template template template0 encoding 'WIN1250' lc_collate 'C' lc_ctype 'C'"
  "${psql[@]}" -d hlv_template -f "$root/db/postgresql/schema.sql" >/dev/null
  "${psql[@]}" -d postgres -c "update pg_database set datistemplate = true where datname = 'hlv_template'"
  # One role that must give its password, for the tests of refused log-ins.
  "${psql[@]}" -d postgres -c "create role $pwuser login superuser password '$pwpassword'"
  sed -i "1i local all $pwuser scram-sha-256" "$dir/pg/data/pg_hba.conf"
  as_pg "$pgbin/pg_ctl" -D "$dir/pg/data" reload >/dev/null

  # The folder as written, whatever characters it holds.
  local ini
  ini=$(<"$root/scripts/odbc.ini.in")
  ini=${ini//@DSN@/"$dsn"}
  ini=${ini//@PGHOST@/"$dir/pg"}
  ini=${ini//@PGPORT@/5432}
  ini=${ini//@PGUSER@/"$pguser"}
  printf '%s\n' "$ini" >"$dir/odbc.ini"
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
    stop_ftp || true
    echo "services: the FTP server $why; its output:" >&2
    cat "$dir/ftp.log" >&2
    exit 1
  fi

  # Quoted for the shell that sources it, whatever characters the folder holds.
  local vars=(
    HLV_TEST_ODBCINI "$dir/odbc.ini" ODBCINI "$dir/odbc.ini" ODBCSYSINI "$dir" ODBCINSTINI odbcinst.ini
    HLV_TEST_DSN "$dsn" HLV_TEST_PGHOST "$dir/pg" HLV_TEST_PGPORT 5432 HLV_TEST_PGUSER "$pguser"
    HLV_TEST_PW_USER "$pwuser" HLV_TEST_PW_PASSWORD "$pwpassword" HLV_TEST_PG_CLUSTER "$dir/pg/klaster"
    HLV_TEST_FTP_HOST 127.0.0.1 HLV_TEST_FTP_PORT "$port" HLV_TEST_FTP_USER "$ftpuser"
    HLV_TEST_FTP_PASSWORD "$ftppass" HLV_TEST_FTP_ROOT "$dir/ftp" HLV_TEST_FTP_LOG "$dir/ftp.log"
    QT_QPA_PLATFORM offscreen TMPDIR "$dir/t" HLV_TEST_TMPDIR "$dir/t")
  local i
  for ((i = 0; i < ${#vars[@]}; i += 2)); do printf 'export %s=%q\n' "${vars[i]}" "${vars[i + 1]}"; done >"$dir/env.sh"
}

# Stops what the folder's start began and removes the folder; keeps it,
# saying so, and fails when a server still runs. A folder that holds neither
# server's folder, nor is empty, is no services' folder: left as it is.
stop() {
  [ -e "$dir" ] || return 0
  if ! [ -d "$dir/pg" ] && ! [ -d "$dir/ftp" ] && [ -n "$(ls -A "$dir")" ]; then
    echo "services: $given holds no services (no pg/ or ftp/ folder): not stopped, not removed" >&2
    exit 1
  fi
  local left=0
  stop_ftp || left=1
  if [ -f "$dir/pg/data/postmaster.pid" ]; then
    as_pg "$pgbin/pg_ctl" -D "$dir/pg/data" -m immediate -w stop >/dev/null 2>&1 || true
    # Status 3: no server runs on the folder.
    local status=0
    as_pg "$pgbin/pg_ctl" -D "$dir/pg/data" status >/dev/null 2>&1 || status=$?
    if [ $status -ne 3 ]; then
      echo "services: PostgreSQL of $dir/pg/data still runs after an immediate stop" \
        "(process $(head -1 "$dir/pg/data/postmaster.pid" 2>/dev/null || echo unknown))" >&2
      left=1
    fi
  fi
  if [ $left -eq 1 ]; then
    echo "services: $dir is kept, with the servers' logs; stop them and run the stop again" >&2
    exit 1
  fi
  rm -rf "$dir"
}

case "$cmd" in
  start) start ;;
  check) check ;;
  stop) stop ;;
  watch) exec sh "$root/scripts/when-run-ends.sh" bash "$root/scripts/services.sh" stop "$dir" ;;
esac
