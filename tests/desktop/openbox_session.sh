#!/bin/sh
# Runs test_desktop under a real window manager: openbox on a virtual X server
# of its own, as a plain desktop of Debian 12 has it. The tests run as openbox's
# start-up command (so openbox manages windows by then), once at a desktop
# scale of 1 and once at 1.5 (Xft.dpi 144). Everything lives in a temporary
# home. Exit 77 (skipped) where Xvfb or openbox is missing.
set -u
bin=${1:?test_desktop}
. "$(dirname "$0")/xsession.sh"
need_tools Xvfb openbox xprop
make_home
export QT_QPA_PLATFORM=xcb
start_xvfb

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
