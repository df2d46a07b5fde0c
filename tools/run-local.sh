#!/usr/bin/env bash
# Starts the client. While its settings point at this machine (the default: there is no
# public service for this build) and nothing answers there, the local game server and
# advertisement server run beside it, as long as any client started this way runs.
set -u
bin=${1:?folder of the programs}
# PROFILE=2 (3 ...) runs another client beside the first, with settings, record
# folder and advertisement folder of its own, so that two clients never write one file.
profile=${PROFILE:-1}
if [ "$profile" != 1 ]; then
  home="$(cd "$bin/.." && pwd)/profile$profile"
  export XDG_CONFIG_HOME="$home/config"
  mkdir -p "$XDG_CONFIG_HOME/Bax" "$home/Gibo" "$home/ADVH"
  if [ ! -f "$XDG_CONFIG_HOME/Bax/VeyBax.conf" ]; then
    printf '[Critical%%20Info]\ngibodir=%s\nadvhdir=%s\n' "$home/Gibo" "$home/ADVH" >"$XDG_CONFIG_HOME/Bax/VeyBax.conf"
  fi
fi
conf="${XDG_CONFIG_HOME:-$HOME/.config}/Bax/VeyBax.conf"

value() {  # value KEY DEFAULT: a plain value of the settings file, or the default
  local v=""
  [ -f "$conf" ] && v=$(sed -n "s/^$1=//p" "$conf" | head -n 1)
  echo "${v:-$2}"
}
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

advhost=$(value advhost 127.0.0.1)
advport=$(value advport 8080)
gameport=$(value baxport1 5554)

# Every client started this way signs in under the build's run folder; the
# local servers, started by whichever client found none, run in a session of
# their own and stop when the last of these clients ends, not with the first.
run="$(cd "$bin/.." && pwd)/run-local"
mkdir -p "$run/clients"
exec 9>"$run/lock"

alive_clients() {  # drops the entries of clients that ended without signing out
  local f n=0
  for f in "$run/clients"/*; do
    [ -e "$f" ] || continue
    if kill -0 "${f##*/}" 2>/dev/null; then n=$((n + 1)); else rm -f "$f"; fi
  done
  echo "$n"
}
stop_servers() {  # only the servers these clients started, checked by their program path
  local pid path
  [ -f "$run/servers" ] || return 0
  while read -r pid path; do
    [ -n "$pid" ] || continue
    if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$path" ]; then kill "$pid" 2>/dev/null; fi
  done <"$run/servers"
  rm -f "$run/servers"
}
start_server() {  # start_server PROGRAM ARGS...: detached, its pid noted
  local prog=$1
  shift
  setsid "$prog" "$@" </dev/null >>"$run/${prog##*/}.log" 2>&1 9>&- &
  echo "$! $(readlink -f "$prog")" >>"$run/servers"
}
cleanup() {
  flock 9
  rm -f "$run/clients/$$"
  [ "$(alive_clients)" = 0 ] && stop_servers
  flock -u 9
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

flock 9
: >"$run/clients/$$"
if [ "$advhost" = 127.0.0.1 ] || [ "$advhost" = localhost ]; then
  if ! listening "$gameport" && [ -x "$bin/gameserver" ]; then
    start_server "$bin/gameserver" "$gameport"
  fi
  if ! listening "$advport" && [ -x "$bin/adserver" ]; then
    start_server "$bin/adserver" "$advport" "$gameport"
  fi
  # Let them open their ports before the client's first connect (a second
  # client waits here for the lock meanwhile).
  for _ in $(seq 50); do
    { listening "$gameport" || [ ! -x "$bin/gameserver" ]; } && break
    sleep 0.1
  done
fi
flock -u 9

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No desktop session here: the client runs under a virtual X server (xvfb-run)." >&2
  xvfb-run -a "$bin/VeyBax" "${@:2}" 9>&-
else
  "$bin/VeyBax" "${@:2}" 9>&-
fi
