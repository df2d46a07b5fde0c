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
. "$(dirname "$0")/xsession.sh"
need_tools Xvfb weston xdotool
make_home
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
start_xvfb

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
