#!/bin/sh
# Runs the keychain tests (KeychainIntegration.*) of each given test program
# against a real secret service: once with no session bus at all, then under a
# private session bus with an unlocked GNOME keyring. Everything lives in a
# temporary home, so the user's own keyring is never touched. Exit 77 (skipped)
# when no session bus can start here.
set -u
[ $# -ge 1 ] || { echo "usage: $0 TEST_PROGRAM..."; exit 2; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run" "$home/data" "$home/config"
chmod 700 "$home/run"
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY GNOME_KEYRING_CONTROL

# Each run must really have run a test (each test runs in one of the two modes).
run() {
  out=$("$@" 2>&1)
  rc=$?
  printf '%s\n' "$out"
  [ $rc -eq 77 ] && exit 77
  [ $rc -eq 0 ] || exit 1
  # The keyring daemon may write to the shared stream without a line break, so a
  # verdict need not start its line.
  printf '%s\n' "$out" | grep -q '\[       OK \] KeychainIntegration\.' || { echo "FAIL: nothing ran"; exit 1; }
}

if ! dbus-run-session -- true >/dev/null 2>&1; then
  echo "SKIP: no session bus can start here"
  exit 77
fi
for bin in "$@"; do
  run env -u DBUS_SESSION_BUS_ADDRESS BAX_KEYCHAIN_IT=nobus "$bin" --gtest_filter='KeychainIntegration.*'
  run env BAX_KEYCHAIN_IT=session dbus-run-session -- sh -c '
    printf "veybax-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || {
      echo "SKIP: gnome-keyring-daemon did not start"; exit 77; }
    exec "$0" --gtest_filter="KeychainIntegration.*"' "$bin"
done
