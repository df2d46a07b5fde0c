#!/usr/bin/env bash
# Writes app/hot-functions.txt: the client's functions that run while it logs in
# and waits in the waiting room, then those that run only when it opens a record.
# The linker lays them out first, in this order, so that the code the user waits
# on shares few pages. Run it after large changes to the start-up, the lobby or
# the game window (stale lines only cost memory, never correctness). Needs
# valgrind and a built tree (default: build).
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
valgrind=$(command -v valgrind) || { echo "hot-functions: valgrind is needed" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --build "$build" --target bench_startup >/dev/null
# Two logins to the waiting room and five record openings, each client under callgrind
# (a timer may fire in one run and not in another).
BAX_STARTUP_RUNS=4 BAX_STARTUP_WRAP="$valgrind -q --tool=callgrind --demangle=no --callgrind-out-file=$work/cg.%p" \
  "$build/bench/bench_startup" --benchmark_filter='WaitingRoomMemory|OpenRecord' >/dev/null 2>&1

# Functions with any cost in the given program, from callgrind's compressed
# name tables ("fn=(12) name" defines, "fn=(12)" refers); recursion marks ('2) dropped.
functions() {
  awk -v want="/$1" '
    function named(line, table,   id, name) {
      id = line; sub(/^[a-z]+=\(/, "", id); sub(/\).*/, "", id)
      name = line; if (sub(/^[a-z]+=\([0-9]+\) /, "", name)) table[id] = name
      return table[id]
    }
    FNR == 1 { delete obs; delete fns; cur = "" }
    /^ob=/ { cur = named($0, obs); next }
    /^cob=/ { named($0, obs); next }
    /^cfn=/ { named($0, fns); next }
    /^fn=/ {
      f = named($0, fns)
      if (substr(cur, length(cur) - length(want) + 1) == want) { sub(/\047[0-9]+$/, "", f); print f }
    }' "$work"/cg.* | grep -v '^(' | grep -v '^0x' | sort -u
}
functions startup_lobby >"$work/lobby"
functions startup_record >"$work/record"
[ -s "$work/lobby" ] && [ -s "$work/record" ] || { echo "hot-functions: no profile was written" >&2; exit 1; }
# The entry point runs first of all; callgrind names it otherwise.
{ echo _start; cat "$work/lobby"; comm -13 "$work/lobby" "$work/record"; } >"$src/app/hot-functions.txt"
echo "hot-functions: $(wc -l <"$src/app/hot-functions.txt") functions in app/hot-functions.txt"
