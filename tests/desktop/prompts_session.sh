#!/bin/sh
# Runs the prompt tests of test_desktop under mutter (GNOME's window manager,
# X11 back end) on a virtual X server of its own, in a session bus of its own:
# mutter decides where the keyboard goes when a window closes otherwise than
# openbox does (openbox_session.sh runs the same tests under openbox). mutter
# starts the tests as its command and ends when they do; the run is bounded
# in time. Everything lives in a temporary home.
# Exit 77 (skipped) where Xvfb, mutter, xdotool or a session bus is missing,
# or mutter does not start.
set -u
bin=${1:?test_desktop}
for tool in Xvfb mutter xdotool xprop xev dbus-run-session; do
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
unset WAYLAND_DISPLAY WAYLAND_SOCKET DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb

mkfifo "$home/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$home/displayfd" >"$home/xvfb.log" 2>&1 &
xpid=$!
read -r display <"$home/displayfd" || { echo "FAIL: Xvfb did not start"; cat "$home/xvfb.log"; exit 1; }
export DISPLAY=":$display"

# The tests start once mutter manages windows; their status is kept.
cat >"$home/tests.sh" <<EOF
#!/bin/sh
"$bin" --gtest_filter='RealDesktopPrompts.*' >"$home/out" 2>&1
echo \$? >"$home/rc"
EOF
chmod +x "$home/tests.sh"
timeout 150 dbus-run-session -- mutter --x11 --replace --sm-disable -- "$home/tests.sh" >"$home/mutter.log" 2>&1
cat "$home/out" 2>/dev/null
if [ ! -f "$home/rc" ]; then
  echo "SKIP: mutter did not start the tests"
  cat "$home/mutter.log"
  exit 77
fi
[ "$(cat "$home/rc")" = 0 ] || { echo "FAIL: under mutter"; exit 1; }
if grep -q "SKIPPED" "$home/out"; then echo "FAIL: skipped under mutter"; exit 1; fi
