# Sourced by the desktop session scripts: the tools a run needs (exit 77,
# skipped, when one is missing), a temporary home that goes with the run, and
# a virtual X server of its own (its display in DISPLAY).

need_tools() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
}

make_home() {
  home=$(mktemp -d)
  xpid=
  trap 'cleanup' EXIT
  mkdir -p "$home/run" "$home/data" "$home/config"
  chmod 700 "$home/run"
  export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
  unset WAYLAND_DISPLAY WAYLAND_SOCKET
}

cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$home"
}

# Xvfb writes its display number once it takes clients.
start_xvfb() {
  mkfifo "$home/displayfd"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$home/displayfd" >"$home/xvfb.log" 2>&1 &
  xpid=$!
  read -r display <"$home/displayfd" || { echo "FAIL: Xvfb did not start"; cat "$home/xvfb.log"; exit 1; }
  export DISPLAY=":$display"
}
