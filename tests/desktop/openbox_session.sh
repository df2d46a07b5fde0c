#!/bin/sh
# Runs test_desktop under a real window manager: openbox on a virtual X server
# of its own, as a plain desktop of Debian 12 has it. The tests run as openbox's
# start-up command (so openbox manages windows by then), once at a desktop
# scale of 1 and once at 1.5 (Xft.dpi 144). Everything lives in a temporary
# home. Exit 77 (skipped) where Xvfb or openbox is missing.
set -u
bin=${1:?test_desktop}
for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
home=$(mktemp -d)
xpid=
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/run" "$home/data" "$home/config"
chmod 700 "$home/run"
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

# Xvfb writes its display number once it takes clients.
mkfifo "$home/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$home/displayfd" >"$home/xvfb.log" 2>&1 &
xpid=$!
read -r display <"$home/displayfd" || { echo "FAIL: Xvfb did not start"; cat "$home/xvfb.log"; exit 1; }
export DISPLAY=":$display"

# One run under openbox: the test program is its start-up command, then it ends openbox.
run() {
  filter=$1
  rc_file="$home/rc"
  rm -f "$rc_file"
  openbox --sm-disable --startup "sh -c '\"$bin\" --gtest_filter=\"$filter\" >\"$home/out\" 2>&1; echo \$? >\"$rc_file\"; openbox --exit'" \
    >"$home/openbox.log" 2>&1
  cat "$home/out" 2>/dev/null
  [ -f "$rc_file" ] || { echo "FAIL: the tests did not run under openbox"; cat "$home/openbox.log"; exit 1; }
  [ "$(cat "$rc_file")" = 0 ] || exit 1
  # Each run must really have run its tests, not skipped them.
  if grep -q "SKIPPED" "$home/out"; then echo "FAIL: skipped under openbox"; exit 1; fi
}

run 'RealDesktop*.*:-RealDesktop*.*Scale*'
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	144"
export BAX_DESKTOP_SCALE=1.5
run 'RealDesktop.*Scale*'
