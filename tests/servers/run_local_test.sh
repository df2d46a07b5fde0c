#!/usr/bin/env bash
# tools/run-local.sh with two clients, as `make run` and `make run PROFILE=2`:
# the first starts the local game server, the second uses it, the server stays
# while the second runs after the first has ended, and stops with the last.
# The clients are stand-ins that run until the test tells them to end.
set -eu
script=${1:?run-local.sh}
programs=${2:?folder of the built programs}
work=$(mktemp -d)
# The stand-in clients first (each holds its run-local.sh, and that the servers),
# so a failed run leaves nothing behind.
trap 'kill $(cat "$work"/*/client.pid 2>/dev/null) $(jobs -p) 2>/dev/null || true; wait; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  cat "$work/build/run-local/"*.log >&2 2>/dev/null || true
  exit 1
}
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Below the kernel's range for outgoing connections: a port in it may be held by
# one (other tests connect a lot), which no listening check shows.
read -r low _ </proc/sys/net/ipv4/ip_local_port_range
span=$((low > 12000 ? low - 10000 : 2000))
port=$((10000 + $$ % (span - 2)))
while listening "$port"; do port=$((port + 1)); done

bin="$work/build/bin"
mkdir -p "$bin" "$work/home/.config/Bax" "$work/build/profile2/config/Bax"
ln -s "$programs/gameserver" "$bin/gameserver"
for conf in "$work/home/.config/Bax/VeyBax.conf" "$work/build/profile2/config/Bax/VeyBax.conf"; do
  printf '[ADV%%20%%26%%20Host%%20Info]\nbaxport1=%s\nadvport=%s\n' "$port" "$((port + 1))" >"$conf"
done
# The stand-in client says it runs, then waits for its end line.
cat >"$bin/VeyBax" <<'CLIENT'
#!/usr/bin/env bash
echo $$ >"$CLIENT_DIR/client.pid"
echo up >"$CLIENT_DIR/up"
read -r _ <"$CLIENT_DIR/end"
CLIENT
chmod +x "$bin/VeyBax"

start_client() {  # start_client NAME PROFILE: runs run-local.sh, returns when its client runs
  local dir="$work/$1"
  mkdir -p "$dir"
  mkfifo "$dir/up" "$dir/end"
  HOME="$work/home" XDG_CONFIG_HOME= PROFILE=$2 CLIENT_DIR="$dir" QT_QPA_PLATFORM=offscreen \
    bash "$script" "$bin" &
  echo $! >"$dir/pid"
  read -r _ <"$dir/up"
}
end_client() {  # end_client NAME: the client ends, and its run-local.sh with it
  echo end >"$work/$1/end"
  wait "$(cat "$work/$1/pid")" || true
}

start_client first 1
listening "$port" || fail "the first client's game server does not listen"
server=$(awk '{print $1; exit}' "$work/build/run-local/servers")
start_client second 2
end_client first
kill -0 "$server" 2>/dev/null || fail "the game server ended with the first client"
listening "$port" || fail "the game server stopped listening when the first client ended"
end_client second
timeout 20 tail --pid="$server" -s 0.05 -f /dev/null || fail "the game server outlived the last client"
[ ! -e "$work/build/run-local/servers" ] || fail "the servers are still noted"
echo PASS
