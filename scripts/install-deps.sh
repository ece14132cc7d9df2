#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with.
# This is the one list of them. A second run only checks and costs seconds.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build ccache mold pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  # database: unixODBC, psqlODBC, PostgreSQL 15
  unixodbc unixodbc-dev odbc-postgresql postgresql-15 postgresql-client-15
  # FTP, HTTP, archiver
  libcurl4-openssl-dev python3 python3-pyftpdlib p7zip-full
  # windows, pictures; fonts with the advance widths of the ones the windows
  # were laid out in (Arial, Times New Roman, Courier New)
  qt6-base-dev libxcb1-dev libjpeg62-turbo-dev fonts-liberation2
  # tools the tests use
  socat libxml2-utils
  # a real X desktop for the tray: server, two window managers, a tray
  # started later, and the tools that read and drive its windows (xwd reads
  # the screen as screenshot tools do)
  xvfb icewm twm trayer x11-utils x11-apps xdotool
  faketime  # the short demo runs the program's timers fast; zone tests run a server's clock in summer
  poppler-utils  # pdftoppm and pdfinfo look at printed PDF files
  python3-stdnum  # GS1 check digits, an independent implementation
  fp-compiler fp-units-rtl  # Free Pascal: its streaming checks the band streams
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
