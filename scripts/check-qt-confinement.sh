#!/usr/bin/env bash
# Fails when code outside platform/vcl reaches Qt: a Qt header or the layer's
# private headers included, or a Qt target linked. Everything above the window
# layer must build against its plain C++ headers only.
# Usage: check-qt-confinement.sh [source root]
set -uo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$root" || exit 2

# Source files of the tree (tracked or new, never the build folders).
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list_files() { git ls-files --cached --others --exclude-standard -- "$@"; }
else
  list_files() {
    local names=()
    for p in "$@"; do names+=(-o -name "$p"); done
    find . \( -path ./.git -o -path './build*' \) -prune -o -type f \( "${names[@]:1}" \) -print | sed 's|^\./||'
  }
fi

status=0
# <QtWidgets/QWidget>, <QWidget>, <QtCore> and the layer's private headers.
include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*(<(Qt[A-Za-z]*(/[^>]*)?|Q[A-Z][A-Za-z0-9]*)>|"platform/vcl/private/[^"]*")'
while IFS= read -r f; do
  case "$f" in platform/vcl/*) continue ;; esac
  [ -f "$f" ] || continue
  if hits=$(grep -nE "$include_re" "$f"); then
    while IFS= read -r h; do
      echo "Qt outside platform/vcl: $f:$h"
    done <<<"$hits"
    status=1
  fi
done < <(list_files '*.h' '*.hh' '*.hpp' '*.hxx' '*.c' '*.cc' '*.cpp' '*.cxx' '*.inl')

# Only the window layer links Qt.
while IFS= read -r f; do
  case "$f" in platform/vcl/*) continue ;; esac
  [ -f "$f" ] || continue
  if hits=$(grep -nE 'Qt6?::' "$f"); then
    while IFS= read -r h; do
      echo "Qt linked outside platform/vcl: $f:$h"
    done <<<"$hits"
    status=1
  fi
done < <(list_files '*CMakeLists.txt' '*.cmake')

[ $status -eq 0 ] && echo "Qt stays inside platform/vcl."
exit $status
