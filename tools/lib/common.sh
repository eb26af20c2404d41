# Shared by tools/test, tools/run and the other tools: installs what is
# missing, builds, and runs a Wine prefix and a virtual display of the
# project's own. Source it; it defines functions and changes nothing by itself.

TESSMOOR_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD_DIR=${BUILD_DIR:-build}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$TESSMOOR_ROOT/$BUILD_DIR" ;; esac
export BUILD_DIR

TESSMOOR_PACKAGES=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
  wine wine64 fonts-wine xvfb xauth googletest nlohmann-json3-dev cmake make g++ python3-jsonschema clang-format)

# The same environment whatever the caller's: Wine maps file names to the
# Linux file system through the locale, so without a UTF-8 one a file with a
# Cyrillic name is never created. C.UTF-8 is on every Debian.
export LC_ALL=C.UTF-8
unset LANGUAGE
# Parallel build jobs: every core unless TESSMOOR_JOBS says fewer.
TESSMOOR_JOBS=${TESSMOOR_JOBS:-$(nproc)}

log() { printf '[tessmoor] %s\n' "$*" >&2; }

# Installs the Debian packages that are missing: as root, or through sudo.
tessmoor_install() {
  local missing=() pkg
  for pkg in "${TESSMOOR_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo="sudo"
    else
      echo "Missing packages. Run as root, then try again:" >&2
      echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
      exit 1
    fi
  fi
  log "installing: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
}

tessmoor_build() {
  if [ ! -f "$BUILD_DIR/Makefile" ]; then
    cmake -S "$TESSMOOR_ROOT" -B "$BUILD_DIR" -G "Unix Makefiles" \
      -DCMAKE_TOOLCHAIN_FILE="$TESSMOOR_ROOT/cmake/mingw-w64-x86_64.cmake" >/dev/null || return 1
  fi
  cmake --build "$BUILD_DIR" -j "$TESSMOOR_JOBS" -- --no-print-directory
}

# One tool run per build folder: two runs would share one Wine prefix and one
# build and break each other. The claim is a folder holding the owner's
# process id; a claim whose process has ended is taken over. A tool started by
# the claiming run (TESSMOOR_CLAIM set to its process id) shares the claim.
tessmoor_claim_build_dir() {
  local tool=$1 claim="$BUILD_DIR/.tessmoor-run" owner pid
  mkdir -p "$BUILD_DIR"
  while ! mkdir "$claim" 2>/dev/null; do
    owner=$(cat "$claim/owner" 2>/dev/null)
    pid=${owner%% *}
    if [ -n "$pid" ] && [ "$pid" = "${TESSMOOR_CLAIM:-}" ]; then
      return 0
    fi
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      echo "[tessmoor] $tool: ${owner#* } is already running in $BUILD_DIR; wait for it to end or set BUILD_DIR to another folder" >&2
      exit 1
    fi
    # No owner yet (a claim being made this instant) or a run that has ended.
    [ -z "$owner" ] && sleep 0.2 && owner=$(cat "$claim/owner" 2>/dev/null)
    [ -z "$owner" ] || ! kill -0 "${owner%% *}" 2>/dev/null && rm -rf "$claim"
  done
  printf '%s tools/%s (process %s, started %s)\n' "$$" "$tool" "$$" "$(date '+%H:%M:%S')" > "$claim/owner"
  export TESSMOOR_CLAIM=$$
  TESSMOOR_CLAIM_DIR=$claim
}

tessmoor_release_build_dir() {
  [ -n "${TESSMOOR_CLAIM_DIR:-}" ] && [ "${TESSMOOR_CLAIM:-}" = "$$" ] && rm -rf "$TESSMOOR_CLAIM_DIR"
  TESSMOOR_CLAIM_DIR=""
}

# Refuses C and C++ files that clang-format would change, naming them.
tessmoor_check_format() {
  command -v clang-format >/dev/null 2>&1 || return 0
  git -C "$TESSMOOR_ROOT" rev-parse --git-dir >/dev/null 2>&1 || return 0
  local unformatted
  unformatted=$(cd "$TESSMOOR_ROOT" && git ls-files -z --cached --others --exclude-standard -- '*.c' '*.cpp' '*.h' |
    xargs -0 -r -n 40 clang-format --dry-run 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning:.*/\1/p' | sort -u)
  [ -z "$unformatted" ] && return 0
  log "these files are not formatted as .clang-format says (run clang-format -i on them):"
  printf '  %s\n' $unformatted >&2
  return 1
}

# Starts a virtual X display (unless keep_display is given and $DISPLAY is set)
# and a persistent wineserver for the project's prefix under the build folder.
# A wineserver started by a test would inherit the test's output pipes and keep
# ctest waiting, so it is started here, before the tests.
tessmoor_start_wine() {
  export TESSMOOR_WINEPREFIX="$BUILD_DIR/wineprefix"
  export WINEPREFIX="$TESSMOOR_WINEPREFIX"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  TESSMOOR_XVFB_PID=""
  if [ "${1:-}" != keep_display ] || [ -z "${DISPLAY:-}" ]; then
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    TESSMOOR_XVFB_PID=$!
    local i
    for i in $(seq 1 100); do
      [ -s "$fdfile" ] && break
      sleep 0.1
    done
    export DISPLAY=":$(head -n1 "$fdfile")"
    rm -f "$fdfile"
  fi
  # Top-level windows live in a Wine virtual desktop: without a window manager,
  # Wine waits up to two seconds for the X server each time a top-level window
  # is shown or hidden; inside a virtual desktop that costs nothing.
  # Wine's stand-in for the dialog font is wider than Windows' own; at 88 dots
  # per inch a dialog unit takes the pixels it takes on Windows at 96, so forms
  # and property pages have the width they have there.
  # A program that crashes ends at once: no crash dialog waits for an answer.
  if [ ! -f "$WINEPREFIX/.tessmoor-prefix-4" ]; then
    log "creating the Wine prefix $WINEPREFIX"
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    setsid "$TESSMOOR_ROOT/tools/wine-run" wineboot -i </dev/null >/dev/null 2>&1 || true
    "$TESSMOOR_ROOT/tools/wine-run" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null >/dev/null 2>&1
    "$TESSMOOR_ROOT/tools/wine-run" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f </dev/null >/dev/null 2>&1
    "$TESSMOOR_ROOT/tools/wine-run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 88 /f </dev/null >/dev/null 2>&1
    "$TESSMOOR_ROOT/tools/wine-run" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
    wineserver -w 2>/dev/null || true
    touch "$WINEPREFIX/.tessmoor-prefix-4"
  fi
  setsid wineserver -p </dev/null >/dev/null 2>&1 &
  sleep 0.5
  # The desktop process and Wine's services too: started by a test's first
  # window, they would inherit that test's output pipes and keep ctest waiting.
  setsid "$TESSMOOR_ROOT/tools/wine-run" explorer.exe /desktop=Default,1280x1024 </dev/null >/dev/null 2>&1 &
  "$TESSMOOR_ROOT/tools/wine-run" cmd.exe /c exit </dev/null >/dev/null 2>&1
}

tessmoor_stop_wine() {
  tessmoor_release_build_dir
  WINEPREFIX="$TESSMOOR_WINEPREFIX" wineserver -k >/dev/null 2>&1 || true
  if [ -n "${TESSMOOR_XVFB_PID:-}" ]; then
    kill "$TESSMOOR_XVFB_PID" >/dev/null 2>&1 || true
    wait "$TESSMOOR_XVFB_PID" 2>/dev/null || true
    TESSMOOR_XVFB_PID=""
  fi
}
