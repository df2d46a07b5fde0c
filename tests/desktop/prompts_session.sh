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
. "$(dirname "$0")/xsession.sh"
need_tools Xvfb mutter xdotool xprop xev dbus-run-session
make_home
unset DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb
start_xvfb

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
