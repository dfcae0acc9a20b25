#!/usr/bin/env bash
# The standalone program as a user starts it, on a virtual X server: it opens its window, the
# window shows the panel as the offscreen snapshot draws it, and it quits cleanly when
# interrupted.
#
# usage: standalone-window.sh STANDALONE SNAPSHOT_TOOL WORK_DIR
set -euo pipefail

standalone=$1
snapshot_tool=$2
work=$3

rm -rf "$work"
mkdir -p "$work/home"

fail() {
    echo "standalone-window: $*" >&2
    exit 1
}

xvfb_pid=""
app_pid=""
cleanup() {
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

# A virtual X server on a display number nobody uses. Another program may take the same free
# number at the same moment; then that server fails to start and the next number is tried.
display=""
for n in $(seq 71 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue

    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
    xvfb_pid=$!

    for _ in $(seq 50); do
        xdpyinfo -display ":$n" > /dev/null 2>&1 && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done

    if kill -0 "$xvfb_pid" 2>/dev/null && xdpyinfo -display ":$n" > /dev/null 2>&1; then
        display=":$n"
        break
    fi

    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done
[ -n "$display" ] || fail "could not start Xvfb: $(cat "$work/xvfb.log")"

# The program keeps its audio settings under the home directory; give it an empty one.
HOME="$work/home" DISPLAY="$display" "$standalone" > "$work/standalone.log" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 100); do
    window=$(xwininfo -display "$display" -root -tree 2>/dev/null | awk '/"Orbel": \(/ { print $1; exit }') || true
    [ -n "$window" ] && break
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended before showing a window: $(cat "$work/standalone.log")"
    sleep 0.1
done
[ -n "$window" ] || fail "no window named Orbel appeared"

# Let the first paints and the controls' first polls happen.
sleep 1.5

import -display "$display" -window "$window" "$work/window.png"

# With no audio device nothing is processed, so the meter keeps its initial value of 1.
"$snapshot_tool" "$work/snapshot.png" --meter 1

# Find the panel inside the window (below the program's own title and options bar) and compare.
result=$(compare -metric RMSE -subimage-search "$work/window.png" "$work/snapshot.png" "$work/difference.png" 2>&1 || true)
echo "window $(xwininfo -display "$display" -id "$window" | awk '/Width|Height/ { printf "%s ", $2 }')- panel match: $result"

distance=$(echo "$result" | sed -n 's/.*(\([0-9.e+-]*\)).*/\1/p' | head -n 1)
[ -n "$distance" ] || fail "could not compare the window with the snapshot: $result"
awk -v d="$distance" 'BEGIN { exit !(d < 0.02) }' \
    || fail "the window does not show the panel as the snapshot does (normalised RMSE $distance)"

# An interrupt from the terminal ends the program the ordinary way.
kill -INT "$app_pid"
status=0
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not quit within 10 s of an interrupt"
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program quit with status $status: $(tail -n 20 "$work/standalone.log")"

echo "standalone-window: passed"
