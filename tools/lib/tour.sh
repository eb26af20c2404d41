#!/usr/bin/env bash
# Starts the shipped folder on the virtual display, saves a picture of the
# main window, closes the program and lists the pictures. Called by tools/run.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
screens=$1

# Waits until a top-level X window of this title exists; prints its id.
wait_for_window() {
  local title=$1 id="" i
  for i in $(seq 1 100); do
    id=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title\"" | awk '{print $1}' | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}

shot() {
  local id=$1 name=$2
  sleep 1
  import -window "$id" "$screens/$name.png" && echo "$screens/$name.png"
}

"$TESSMOOR_ROOT/tools/wine-run" "$BUILD_DIR/dist/Tessmoor.exe" </dev/null >/dev/null 2>&1 &
app=$!
if id=$(wait_for_window Tessmoor); then
  shot "$id" 01-chooser
else
  log "the Tessmoor window did not appear"
  kill "$app" 2>/dev/null
  exit 1
fi
kill "$app" 2>/dev/null
wait "$app" 2>/dev/null
echo "Screenshots are in $screens"
