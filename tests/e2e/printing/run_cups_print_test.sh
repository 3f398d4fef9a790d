#!/bin/sh
# Starts a private print server, runs the printing test against it, and always stops the server again.
set -eu
test_binary=$1
print_server=$2
if [ "$(id -u)" != 0 ] || ! command -v cupsd >/dev/null 2>&1; then
  echo "skipped: the private print server needs root and cupsd (scripts/setup-deps installs it)"
  exit 77
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/print-e2e-XXXXXX")
rmdir "$dir"
trap '"$print_server" stop "$dir"' EXIT
trap 'exit 130' INT TERM
socket=$("$print_server" start "$dir")
unset PRINTER LPDEST
CUPS_SERVER=$socket PRINT_OUT="$dir/out" PRINT_SERVER="$print_server" "$test_binary"
