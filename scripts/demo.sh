#!/usr/bin/env bash
# The demo: installs what is missing and builds as test.sh does, starts the
# local PostgreSQL and FTP server, creates a demo shop database
# (db/postgresql/schema.sql and demo.sql), puts the shop's sample order file
# (db/postgresql/demo-zamowienie.xml) on the FTP server, runs the exchange
# program unattended from its autostart command line, shows its first
# catalogue export as it arrives on the FTP server, the order as the import
# stored it, confirms the order as the back office would, shows the
# confirmation sent back to the FTP server, and stops everything it started.
#   demo.sh           the whole demo
#   demo.sh --short   the test suite's form: no install and no build (the
#                     program of $HLV_BUILD_DIR, default build/, which the
#                     whole demo or scripts/test.sh builds), the services
#                     of the test environment when its env.sh was sourced,
#                     else its own; the program's clock runs twenty times
#                     fast, so its timers come round in seconds; nothing is
#                     kept afterwards
# HLV_DEMO_WAIT sets how many seconds each step may wait for the program: the
# export, the stored order, the confirmation (default 180; the export runs
# every minute, the import every two minutes).
# The demo writes only in its own folder, the program's log included: it runs
# the program through a link there, as the log goes beside the program file.
# The whole demo's folder is /tmp/hlv-demo.*, the short form's hlv-demo.* in
# the temporary folder (TMPDIR, which the test environment keeps in its own
# folder).

# The HLV_TEST_* variables come from the services' env.sh.
# shellcheck disable=SC2153
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=${HLV_BUILD_DIR:-$root/build}
wait_s=${HLV_DEMO_WAIT:-180}
pgbin=/usr/lib/postgresql/15/bin
short=0
case "${1:-}" in
  "") ;;
  --short) short=1 ;;
  *) echo "usage: scripts/demo.sh [--short] (README.md, \"Commands\", says what each does)" >&2; exit 2 ;;
esac

say() { echo "== $*"; }

if [ $short -eq 0 ]; then
  bash scripts/install-deps.sh
  export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros \
    CCACHE_DEPEND=1
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$build" -j "$(nproc)" --target Hlv2www
  say "built $build/exchange/Hlv2www"
fi
exe=$build/exchange/Hlv2www
if [ ! -x "$exe" ]; then
  echo "demo: no program $exe. scripts/demo.sh without --short installs what is missing and builds" \
    "it (so does scripts/test.sh); or set HLV_BUILD_DIR to a build folder that holds exchange/Hlv2www." >&2
  exit 1
fi

temp=/tmp
[ $short -eq 0 ] || temp=${TMPDIR:-/tmp}
# Services of its own run in its folder: one they cannot run in is refused
# before anything is made, with the cause.
if [ $short -eq 0 ] || [ -z "${HLV_TEST_PGHOST:-}" ] || [ -z "${HLV_TEST_FTP_ROOT:-}" ]; then
  if ! why=$(bash scripts/services.sh check "$temp/hlv-demo.XXXXXX/svc" --no-tests 2>&1); then
    echo "$why" >&2
    echo "demo: its services would run in $temp/hlv-demo.XXXXXX/svc, in the temporary folder (TMPDIR);" \
      "run it with TMPDIR set to a shorter folder of plain characters, such as /tmp" >&2
    exit 2
  fi
fi
work=$(mktemp -d "$temp/hlv-demo.XXXXXX")
chmod 755 "$work"
# The program and the services started here end with this script however it
# ends, killed alone or with its process group included: the program runs as
# a job (scripts/jobs.sh) that ends with the script, and a watch stops the
# services once this line, which only the script and that job hold, closes,
# and takes the short form's folder away. Those it starts get no copy. The
# watch gets the folders as arguments, whatever characters they hold.
# shellcheck source=scripts/jobs.sh
source scripts/jobs.sh
# shellcheck disable=SC2016
exec {life}> >(exec sh scripts/when-run-ends.sh sh -c 'bash "$1/scripts/services.sh" stop "$2/svc" &&
  { [ "$3" -eq 0 ] || rm -rf "$2"; }' demo-ends "$root" "$work" "$short")
# The watch has started (it returns at once, leaving it running).
wait $!
own_services=0
db=hlvdemo_$$
pid=
# The program logs beside its own file: run through a link in the demo's
# folder, it leaves the build as it was (a copy where no link can be made).
prog=$work/Hlv2www
ln "$exe" "$prog" 2>/dev/null || cp "$exe" "$prog"
log=$work/Hlv2www.log

# Stops the program (with all it started), drops the demo database and
# stops the services this script started, whatever way the script ends.
cleanup() {
  local status=$?
  trap - EXIT INT TERM
  # The program is sent SIGTERM and given five seconds, then killed with all
  # it started.
  end_jobs
  # A server that still runs keeps the folder it runs in, and says so.
  local kept=0
  if [ $own_services -eq 1 ]; then
    if ! bash scripts/services.sh stop "$work/svc"; then
      kept=1
      [ $status -ne 0 ] || status=1
    fi
  elif [ -n "${HLV_TEST_PGHOST:-}" ]; then
    "$pgbin/psql" -h "$HLV_TEST_PGHOST" -p "$HLV_TEST_PGPORT" -U "$HLV_TEST_PGUSER" -d postgres -q \
      -c "drop database if exists $db with (force)" >/dev/null 2>&1 || true
    rm -rf "${HLV_TEST_FTP_ROOT:?}/$db"
  fi
  if [ $kept -eq 1 ]; then
    echo "demo: its services did not stop (the lines above say which); $work is kept" >&2
  elif [ $short -eq 1 ]; then
    rm -rf "$work"
  else
    rm -rf "$work/svc"
    echo "== the demo's folders (exchange, archive, state, the files received) and the program's log stay in" \
      "$work; rm -rf $work removes them"
  fi
  # Stopped here: the watch has nothing left to do (and may be gone).
  trap '' PIPE
  echo stopped >&"$life" || true
  exit $status
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# A step that fails has said why above; this says where the demo stopped.
trap 'echo "demo: stopped at line $LINENO of scripts/demo.sh: $BASH_COMMAND (exit $?); the lines above say why" >&2' ERR

# The services: those of the test environment when given, else our own, on
# which no test program runs.
if [ $short -eq 0 ] || [ -z "${HLV_TEST_PGHOST:-}" ] || [ -z "${HLV_TEST_FTP_ROOT:-}" ]; then
  # Ours from the start: a start that fails midway leaves them to stop too.
  own_services=1
  bash scripts/services.sh start "$work/svc" --no-tests {life}>&-
  # shellcheck disable=SC1091
  source "$work/svc/env.sh"
  say "services started in $work/svc"
fi

# The demo shop: a database of its own from the schema and the demo data.
mkdir -p "$work/wymiana" "$work/archiwum" "$work/stan" "$work/odebrane" "$HLV_TEST_FTP_ROOT/$db"
psql=("$pgbin/psql" -h "$HLV_TEST_PGHOST" -p "$HLV_TEST_PGPORT" -U "$HLV_TEST_PGUSER" -v ON_ERROR_STOP=1 -q)
export PGOPTIONS='-c client_min_messages=warning'
"${psql[@]}" -d postgres -c "create database $db template template0 encoding 'WIN1250' lc_collate 'C' lc_ctype 'C'"
"${psql[@]}" -d "$db" -f db/postgresql/schema.sql >/dev/null
"${psql[@]}" -d "$db" -v katalog="$work" -v ftp_host="$HLV_TEST_FTP_HOST" -v ftp_port="$HLV_TEST_FTP_PORT" \
  -v ftp_user="$HLV_TEST_FTP_USER" -v ftp_haslo="$HLV_TEST_FTP_PASSWORD" -v ftp_folder="$db" \
  -f db/postgresql/demo.sql >/dev/null
unset PGOPTIONS
say "database $db: $("${psql[@]}" -At -d "$db" -c "select count(*) from Towar") products," \
  "$("${psql[@]}" -At -d "$db" -c "select count(*) from Kontrahent") contractors"

# The connection "Demo": a data source for the database beside the services'
# one, and the connection definition in registry files of the demo's own.
awk -v dsn="$HLV_TEST_DSN" -v db="$db" '
  /^\[/ { on = ($0 == "[" dsn "]"); if (on) print "[" db "]"; next }
  on { if ($0 ~ /^Database *=/) print "Database = " db; else print }
' "$HLV_TEST_ODBCINI" >"$work/odbc.ini"
export ODBCINI=$work/odbc.ini
export HLV_REGISTRY_MACHINE=$work/registry-machine HLV_REGISTRY_USER=$work/registry-user
cat >"$HLV_REGISTRY_MACHINE" <<REG
HLV-REGISTRY 1
[SOFTWARE\\\\DRAVIK\\\\HLVWin\\\\Bazy\\\\Demo]
s RodzajBazyDanych=postgresql_8_0
s OdbcDsn=$db
s UserId=$HLV_TEST_PGUSER
REG

# The shop's order file waits on the FTP server for the first import.
order_file=imp_dok_0000_demo.xml
cp db/postgresql/demo-zamowienie.xml "$HLV_TEST_FTP_ROOT/$db/$order_file"
say "the shop's order file is on the FTP server: ftp://$HLV_TEST_FTP_HOST:$HLV_TEST_FTP_PORT/$db/$order_file"

# The program, unattended, as a job: in a session of its own, stopping it
# stops whatever it started. The short form speeds up the program's clock
# (its timers and sleeps with it) rather than waiting minutes for each cycle:
# the clock library in the program itself, as the faketime wrapper would be a
# parent that leaves its shared memory in /dev/shm when a signal ends it.
log_from=0
clock=()
if [ $short -eq 1 ]; then
  libfaketime=$(find /usr/lib -path '*/faketime/libfaketimeMT.so.1' -print -quit)
  clock=("LD_PRELOAD=$libfaketime" "FAKETIME=+0 x20")
fi
job --hold "$life" --gentle 5 -- env QT_QPA_PLATFORM=offscreen "${clock[@]}" "$prog" BAZA=Demo IDENT=JAN CZEKAJ=0 \
  >"$work/Hlv2www.out" 2>&1
pid=$job_pid
say "started $exe BAZA=Demo IDENT=JAN CZEKAJ=0 (job $pid, scripts/job.py), linked as $prog; its log: $log"

show_log() { tail -c +"$((log_from + 1))" "$log" 2>/dev/null | iconv -f CP1250 -t UTF-8 | tr -d '\r'; }

# Waits up to wait_s seconds until the command given prints something, kept
# in $found; gives up early when the program ends or logs a warning, saying
# what did not come.
await() {
  local what=$1
  shift
  found=
  for _ in $(seq $((wait_s * 2))); do
    found=$("$@")
    [ -n "$found" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    show_log | grep "UWAGA" >/dev/null && break
    sleep 0.5
  done
  if show_log | grep "UWAGA" >/dev/null; then
    echo "demo: the run logged a warning before $what; its lines with UWAGA in the log below say what went wrong" >&2
  elif kill -0 "$pid" 2>/dev/null; then
    echo "demo: no $what after $wait_s s; on a busy machine give each step longer with HLV_DEMO_WAIT=<seconds>," \
      "and see the log below for how far the run came" >&2
  else
    echo "demo: the program ended before $what; its output and the log below say why" >&2
    cat "$work/Hlv2www.out" >&2
  fi
  echo "-- its log:" >&2
  show_log >&2
  exit 1
}

# The declaration names a file's code page; the terminal gets UTF-8.
code_page() {
  case "$(head -c 100 "$1")" in
    *'encoding="Windows"'*) echo CP1250 ;;
    *'encoding="Latin II"'*) echo CP852 ;;
    *) echo UTF-8 ;;
  esac
}

# A file of the exchange must be well-formed XML (its declaration put in
# words xmllint knows).
check_xml() {
  { echo '<?xml version="1.0" encoding="UTF-8"?>'; tail -n +2 "$1" | iconv -f "$(code_page "$1")" -t UTF-8; } >"$work/check.xml"
  xmllint --noout "$work/check.xml"
  rm -f "$work/check.xml"
}

first_export() { find "$HLV_TEST_FTP_ROOT/$db" -maxdepth 1 -name 'exp_wyk_*.xml' | sort | head -n 1; }
await "an export file on the FTP server" first_export
received=$found
name=$(basename "$received")
cp "$received" "$work/odebrane/$name"
say "the first export arrived on the FTP server:" \
  "ftp://$HLV_TEST_FTP_HOST:$HLV_TEST_FTP_PORT/$db/$name (on the server's disk $received)"
[ $short -eq 1 ] || say "a copy that outlives the server: $work/odebrane/$name"
# The run goes on after the upload (archive copy, clean-up): its end line.
for _ in $(seq 20); do
  show_log | grep "Eksport zakończono" >/dev/null && break
  sleep 0.5
done
echo "-- the program's log of its first export:"
show_log
if show_log | grep "UWAGA" >/dev/null; then
  echo "demo: the run logged warnings; its lines with UWAGA above say what went wrong" >&2
  exit 1
fi

from=$(code_page "$received")
echo "-- its first lines ($from, shown in UTF-8):"
head -n 30 "$received" | iconv -c -f "$from" -t UTF-8 | tr -d '\r'
check_xml "$received"
say "the export is well-formed XML of $(wc -c <"$received") bytes"

# The import fetches the order file and stores the order as a customer order
# from the shop (a document of kind 49 marked as coming from the shop).
log_from=$(stat -c %s "$log")
sql() { PGCLIENTENCODING=UTF8 "${psql[@]}" -d "$db" "$@"; }
stored_order() { sql -At -c "select min(DokId) from Dok where TypDok = 49 and Opcja2 = 1" | grep -v '^$' || true; }
await "stored order" stored_order
dok=$found
for _ in $(seq 20); do
  show_log | grep "Zakończono import pliku" >/dev/null && break
  sleep 0.5
done
say "the import stored the shop's order as document $dok"
echo "-- the order:"
sql -c "select D.DokId, D.NrDok, D.Data::date as data, D.DataDod::date as zadana_realizacja, M.Nazwa as magazyn,
               U.Identyfikator as uzytkownik, D.Opcja1 as status, D.Opcja3 as status_wyslany
          from Dok D left join Magazyn M on M.MagId = D.MagId left join Uzytkownik U on U.UzId = D.UzId
         where D.DokId = $dok"
echo "-- its texts (16 the shop's order id, 17 the comment, 71 the first free text, 96 the import line):"
sql -c "select Znaczenie, Tekst from TekstDok where DokId = $dok order by Znaczenie"
echo "-- its lines:"
sql -c "select P.Kolejnosc, T.Nazwa as towar, P.IloscPlus, P.IloscMinus, P.CenaPoRab
          from PozDok P left join Towar T on T.TowId = P.TowId where P.DokId = $dok order by P.Kolejnosc"

# The back office confirms the order; the next export cycle tells the shop.
sql -c "update Dok set Opcja1 = 2, Zmiana = localtimestamp(3) where DokId = $dok"
say "the back office confirms order $dok: status 2 \"potwierdzone\" (update Dok set Opcja1 = 2)"
confirmation() {
  find "$HLV_TEST_FTP_ROOT/$db" -maxdepth 1 -name 'exp_dok_*.xml' -exec grep -l "potwierdzone" {} + 2>/dev/null |
    sort | head -n 1 || true
}
await "confirmation of the order on the FTP server" confirmation
sent=$found
for _ in $(seq 20); do
  show_log | grep "Zapisuję wysłane statusy potwierdzeń zamówień" >/dev/null && break
  sleep 0.5
done
say "the confirmation arrived on the FTP server:" \
  "ftp://$HLV_TEST_FTP_HOST:$HLV_TEST_FTP_PORT/$db/$(basename "$sent") (on the server's disk $sent)"
if [ $short -eq 0 ]; then
  cp "$sent" "$work/odebrane/"
  say "a copy that outlives the server: $work/odebrane/$(basename "$sent")"
fi
echo "-- the program's log since the export:"
show_log
if show_log | grep "UWAGA" >/dev/null; then
  echo "demo: the run logged warnings; its lines with UWAGA above say what went wrong" >&2
  exit 1
fi
from=$(code_page "$sent")
echo "-- its first lines ($from, shown in UTF-8):"
head -n 30 "$sent" | iconv -c -f "$from" -t UTF-8 | tr -d '\r'
check_xml "$sent"
say "the confirmation is well-formed XML; the order's last sent status is now" \
  "$(sql -At -c "select Opcja3 from Dok where DokId = $dok")"
