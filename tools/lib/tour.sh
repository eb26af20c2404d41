#!/usr/bin/env bash
# Walks the main screens of build/dist on the virtual display, saves one picture
# of each to the folder given (and a keyboard-only walk, keyboard-*, and the
# main screens again at 144 dpi, 144dpi/*, and the chooser, the wizard and
# each tool in three languages, language-*), closes the program and lists the
# pictures.
# Called by tools/run.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
screens=$1

windows_path() { printf 'Z:%s' "$1" | tr '/' '\\'; }

# Wine's note that the Z: drive has no volume label is no news to the user.
"$TESSMOOR_ROOT/tools/wine-run" "$BUILD_DIR/bin/TessmoorScreenTour.exe" \
  "$(windows_path "$BUILD_DIR/dist")" "$(windows_path "$screens")" >/dev/null \
  2> >(grep -v 'FS volume label and serial are not available' >&2)
status=$?
# Every bundled tool from the keyboard alone: keyboard-*.bmp, one after each key.
"$TESSMOOR_ROOT/tools/wine-run" "$BUILD_DIR/bin/TessmoorKeyboardTour.exe" \
  "$(windows_path "$BUILD_DIR/dist")" "$(windows_path "$screens")" >/dev/null \
  2> >(grep -v 'FS volume label and serial are not available' >&2)
keyboard_status=$?
[ $status -eq 0 ] && status=$keyboard_status
# The same screens at 144 dpi (the prefix of that DPI, on a 1920 x 1080
# desktop): 144dpi/*.
mkdir -p "$screens/144dpi"
TESSMOOR_DPI=144 "$TESSMOOR_ROOT/tools/wine-run" "$BUILD_DIR/bin/TessmoorScreenTour.exe" \
  "$(windows_path "$BUILD_DIR/dist")" "$(windows_path "$screens/144dpi")" >/dev/null \
  2> >(grep -v 'FS volume label and serial are not available' >&2)
dpi_status=$?
[ $status -eq 0 ] && status=$dpi_status
# The chooser, the wizard and each bundled tool in German, Japanese and Arabic
# (mirrored): language-<tag>-chooser, language-<tag>-wizard and
# language-<tag>-hosted-<id>.
for language in de_DE.UTF-8:de ja_JP.UTF-8:ja ar_EG.UTF-8:ar; do
  "$TESSMOOR_ROOT/tools/wine-run" "$BUILD_DIR/bin/TessmoorScreenTour.exe" \
    "$(windows_path "$BUILD_DIR/dist")" "$(windows_path "$screens")" "${language%%:*}" "language-${language#*:}" \
    >/dev/null 2> >(grep -v 'FS volume label and serial are not available' >&2) || status=1
done
shopt -s nullglob
for bmp in "$screens"/*.bmp "$screens"/144dpi/*.bmp; do
  convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
pictures=("$screens"/*.png "$screens"/144dpi/*.png)
if [ ${#pictures[@]} -eq 0 ]; then
  log "no screenshot was taken"
  exit 1
fi
echo "Screenshots of the tour:"
printf '  %s\n' "${pictures[@]}"
[ $status -eq 0 ] || log "the tour did not reach every screen (see the messages above)"
exit $status
