#!/bin/sh
# Runs the FirstFrame tests of test_desktop on real desktops, inside a virtual X
# server of its own: under weston (its X11 back end) with the programs on
# Wayland, as a GNOME-like session starts them once qt6-wayland is installed;
# then under openbox with the programs on X. Each desktop starts the tests
# itself (weston's autolaunch, openbox's start-up command) and ends when they
# do; each run is bounded in time. Everything lives in a temporary home.
# A desktop that cannot start is skipped; exit 77 (skipped) when neither ran.
set -u
bin=${1:?test_desktop}
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")  # the desktops start it elsewhere
. "$(dirname "$0")/xsession.sh"
need_tools Xvfb
make_home
# Under the sanitizers, leak reports carry whole stacks: a block that the
# desktop's graphics driver left (unloaded by then) is known by its callers only.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
# The test program itself needs no desktop: it only starts the programs.
export QT_QPA_PLATFORM=offscreen

start_xvfb

# The command a desktop starts: the tests on the given platform, their status kept.
cat >"$home/tests.sh" <<EOF
#!/bin/sh
BAX_DESKTOP_PLATFORM=\$1 "$bin" --gtest_filter='FirstFrame.*' >"$home/out" 2>&1
echo \$? >"$home/rc"
EOF
chmod +x "$home/tests.sh"

ran=0
# What one desktop's run left: fails the script, or counts it as run or skipped.
verdict() {
  name=$1 log=$2
  cat "$home/out" 2>/dev/null
  if [ ! -f "$home/rc" ]; then
    echo "SKIP: $name did not start the tests"
    cat "$log"
    return
  fi
  [ "$(cat "$home/rc")" = 0 ] || { echo "FAIL: under $name"; exit 1; }
  if grep -q "SKIPPED" "$home/out"; then
    echo "SKIP: skipped under $name"
    return
  fi
  ran=$((ran + 1))
}

# Wayland: weston in the virtual X server, software rendering, no panel; it
# ends when the command it starts ends.
if command -v weston >/dev/null 2>&1; then
  printf '#!/bin/sh\nexec "%s" wayland\n' "$home/tests.sh" >"$home/wayland.sh"
  chmod +x "$home/wayland.sh"
  cat >"$home/weston.ini" <<EOF
[core]
idle-time=0
[shell]
panel-position=none
[autolaunch]
path=$home/wayland.sh
watch=true
EOF
  rm -f "$home/rc" "$home/out"
  timeout 150 weston --backend=x11-backend.so --use-pixman --socket=bax-wayland \
    --config="$home/weston.ini" --log="$home/weston.log" >/dev/null 2>&1
  verdict weston "$home/weston.log"
else
  echo "SKIP: weston is not installed"
fi

# X: openbox, with the tests as its start-up command.
if command -v openbox >/dev/null 2>&1; then
  rm -f "$home/rc" "$home/out"
  timeout 150 openbox --sm-disable --startup "sh -c '\"$home/tests.sh\" xcb; openbox --exit'" \
    >"$home/openbox.log" 2>&1
  verdict openbox "$home/openbox.log"
else
  echo "SKIP: openbox is not installed"
fi

[ "$ran" -gt 0 ] || exit 77
