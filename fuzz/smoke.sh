#!/bin/bash
# A fuzz target's seeded run as CTest runs it: in an empty working folder, with
# a temporary folder of its own. Whatever the run leaves in either fails it.
set -u
target=$1
shift
work=$(mktemp -d)
tmp=$(mktemp -d)
# Qt makes a runtime folder under the temporary one when the session names none.
runtime=${XDG_RUNTIME_DIR:-}
[ -n "$runtime" ] || { runtime=$(mktemp -d); chmod 700 "$runtime"; made_runtime=$runtime; }
trap 'rm -rf "$work" "$tmp" ${made_runtime:+"$made_runtime"}' EXIT
export XDG_RUNTIME_DIR=$runtime
(cd "$work" && TMPDIR="$tmp" "$target" "$@") || exit $?
left=$(find "$work" "$tmp" -mindepth 1 -maxdepth 1)
if [ -n "$left" ]; then
  echo "the run left behind:"
  echo "$left"
  exit 1
fi
