#!/usr/bin/env bash
# Starts the client. While its settings point at this machine (the default: there is no
# public service for this build) and nothing answers there, the local game server and
# advertisement server run beside it for the session and stop with it.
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
pids=()
cleanup() { [ ${#pids[@]} -gt 0 ] && kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; }
trap cleanup EXIT

if [ "$advhost" = 127.0.0.1 ] || [ "$advhost" = localhost ]; then
  if ! listening "$gameport" && [ -x "$bin/gameserver" ]; then
    "$bin/gameserver" "$gameport" & pids+=($!)
  fi
  if ! listening "$advport" && [ -x "$bin/adserver" ]; then
    "$bin/adserver" "$advport" "$gameport" & pids+=($!)
  fi
  # Let them open their ports before the client's first connect.
  for _ in $(seq 50); do
    { listening "$gameport" || [ ! -x "$bin/gameserver" ]; } && break
    sleep 0.1
  done
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No desktop session here: the client runs under a virtual X server (xvfb-run)." >&2
  xvfb-run -a "$bin/VeyBax" "${@:2}"
else
  "$bin/VeyBax" "${@:2}"
fi
