#!/bin/sh
# Runs the Wayland prompt tests of test_desktop (WaylandPrompts.*) under
# weston, the program on Wayland (QT_QPA_PLATFORM=wayland): weston's X11 back
# end inside a virtual X server of its own, software rendering, no panel. The
# tests type on weston's X window with xdotool, and weston hands the keys to
# the surface that has its keyboard. weston starts the tests itself and ends
# when they do; the run is bounded in time. Everything lives in a temporary
# home. Exit 77 (skipped) where Xvfb, weston, xdotool or Qt's Wayland plugin is
# missing, or weston does not start.
set -u
bin=${1:?test_desktop}
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")  # weston starts it elsewhere
for tool in Xvfb weston xdotool; do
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
unset WAYLAND_DISPLAY WAYLAND_SOCKET
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"

mkfifo "$home/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$home/displayfd" >"$home/xvfb.log" 2>&1 &
xpid=$!
read -r display <"$home/displayfd" || { echo "FAIL: Xvfb did not start"; cat "$home/xvfb.log"; exit 1; }
export DISPLAY=":$display"

cat >"$home/tests.sh" <<EOS
#!/bin/sh
QT_QPA_PLATFORM=wayland "$bin" --gtest_filter='WaylandPrompts.*' >"$home/out" 2>&1
echo \$? >"$home/rc"
EOS
chmod +x "$home/tests.sh"
cat >"$home/weston.ini" <<EOS
[core]
idle-time=0
[shell]
panel-position=none
[autolaunch]
path=$home/tests.sh
watch=true
EOS
timeout 150 weston --backend=x11-backend.so --use-pixman --socket=bax-prompts --width=1024 --height=768 \
  --config="$home/weston.ini" --log="$home/weston.log" >/dev/null 2>&1
cat "$home/out" 2>/dev/null
if [ ! -f "$home/rc" ]; then
  echo "SKIP: weston did not start the tests"
  cat "$home/weston.log"
  exit 77
fi
[ "$(cat "$home/rc")" = 0 ] || { echo "FAIL: under weston"; exit 1; }
if grep -q "SKIPPED" "$home/out"; then
  echo "SKIP: skipped under weston"
  grep -A1 "SKIPPED\|Skipped" "$home/out" | head -5
  exit 77
fi
