#!/usr/bin/env bash
# Our figures beside a peer engine's, measured one after the other in one run: Debian's
# Godot 3 server running the small peer projects (an empty start-up; a runner with N sphere
# areas and overlap counting, on its own physics) against our long-course frame at 1,000 and
# 10,000 course objects and our start-up. Prints each ratio, peer over ours (above 1: ours
# is ahead).
#
#   bench/peer.sh [PEER_DIR]     # default $BRIGHTLANE_PEER_DIR, else ../shared/peer/godot3
#
# Installs godot3-server (and GNU time, which the peer's harness runs under) when missing.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
peer="${1:-${BRIGHTLANE_PEER_DIR:-$repo/../shared/peer/godot3}}"
if [ ! -f "$peer/README.txt" ] || [ ! -x "$peer/bench.py" ]; then
  echo "peer.sh: no peer projects in $peer (give their folder as the argument)" >&2
  exit 2
fi
peer="$(cd "$peer" && pwd)"

if ! command -v godot3-server >/dev/null 2>&1 || [ ! -x /usr/bin/time ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq godot3-server time >/dev/null
fi

cd "$repo"
cmake --preset ci-release >/dev/null
cmake --build --preset ci-release -j "$(nproc)" --target brightlane brightlane_game_bench >/dev/null
build="$repo/build/ci-release"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The peer's harness: medians of several runs, one JSON line per label in $work/peer.jsonl.
peer_run() {
  local label="$1" runs="$2"
  shift 2
  python3 "$peer/bench.py" --runs "$runs" --label "$label" --out "$work/peer.jsonl" "$@" >/dev/null 2>&1
}

echo "peer: Godot 3 server start-up, then the runner at 1,000 and 10,000 objects"
peer_run peer_startup 7 --env N_FRAMES=1 -- godot3-server --path "$peer/startup"
for n in 1000 10000; do
  peer_run "peer_runner_$n" 5 --env SIM_MODE=area --env "N_OBJ=$n" -- \
    godot3-server --path "$peer/runner_sim_godotphysics" --fixed-fps 60 --disable-render-loop
done
debug_build="$(godot3-server --path "$peer/startup" 2>/dev/null | grep -o 'debug=[A-Za-z]*' | head -1 || true)"

echo "ours: start-up (process start to exit after the first home frame), then the long courses"
mkdir -p "$work/data"
peer_run ours_startup 7 -- "$build/brightlane" --headless --frames 1 --data-dir "$work/data"
"$build/brightlane_game_bench" --benchmark_filter='BM_CourseFrame/(1000|10000)/' \
  --benchmark_format=json --benchmark_out="$work/ours.json" >/dev/null 2>&1

python3 - "$work/peer.jsonl" "$work/ours.json" "$debug_build" <<'EOF'
import json, sys
peer = {}
for line in open(sys.argv[1]):
    s = json.loads(line)["summary"]
    peer[s["label"]] = s
ours = {b["name"].split("/iterations")[0]: b for b in json.load(open(sys.argv[2]))["benchmarks"]}

def row(what, peer_value, our_value, unit):
    print(f"  {what:44s} peer {peer_value:10.1f} {unit}  ours {our_value:10.1f} {unit}  peer/ours {peer_value / our_value:8.3f}")

print()
print("ratios (peer over ours; above 1: ours is ahead)")
row("start-up to the first frame", peer["peer_startup"]["first_frame_ms"]["median"],
    peer["ours_startup"]["exit_ms"]["median"], "ms")
for n in (1000, 10000):
    p = peer[f"peer_runner_{n}"]["us_per_frame"]["median"]
    row(f"frame, {n:,} objects, ours without the bot", p, ours[f"BM_CourseFrame/{n}/0"]["median_us"], "µs")
    row(f"frame, {n:,} objects, ours with the bot", p, ours[f"BM_CourseFrame/{n}/1"]["median_us"], "µs")
print()
print("  The peer's objects are bare nodes with a sphere area each, counted by overlap alone; ours")
print("  are whole course objects (about ten game objects and eleven components each) doing the")
print("  game's work. Our start-up figure runs to the process's exit, the peer's to its first frame.")
print(f"  Debian's Godot 3 server reports itself as a debug build ({sys.argv[3] or 'debug=?'}).")
EOF
