# Shared by tools/test, tools/run and the other tools: installs what is
# missing, builds, and runs a Wine prefix and a virtual display of the
# project's own. Source it; it defines functions and changes nothing by itself.

TESSMOOR_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD_DIR=${BUILD_DIR:-build}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$TESSMOOR_ROOT/$BUILD_DIR" ;; esac
export BUILD_DIR

TESSMOOR_PACKAGES=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
  wine wine64 fonts-wine xvfb xauth googletest nlohmann-json3-dev cmake make)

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
  cmake --build "$BUILD_DIR" -j "$(nproc)" -- --no-print-directory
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
  WINEPREFIX="$TESSMOOR_WINEPREFIX" wineserver -k >/dev/null 2>&1 || true
  if [ -n "${TESSMOOR_XVFB_PID:-}" ]; then
    kill "$TESSMOOR_XVFB_PID" >/dev/null 2>&1 || true
    wait "$TESSMOOR_XVFB_PID" 2>/dev/null || true
    TESSMOOR_XVFB_PID=""
  fi
}
