#!/bin/sh
# The Windows build's commands under wine, against the Linux build's: the
# same bytes for the soundtrack module and its WAV rendering, every texture
# and every mesh, the same carried state; the ten scenes' pictures within
# rounding (the same Mesa draws both, built for another processor); check-gl
# with and without an extension; the show to its end through DirectSound;
# capture with and without an ffmpeg. Run by wine_run.sh (wine and an X
# server are set up).
#   compare_commands.sh LINUX_VELTRANE VELTRANE_EXE FAKE_FFMPEG_EXE PICTURE_DIFF WORKDIR
set -u
linux=$1 exe=$2 fake=$3 picture_diff=$4 work=$5
rm -rf "$work"
mkdir -p "$work/linux" "$work/windows" "$work/ffmpeg"
cd "$work" || exit 2
L=$work/linux
W=$work/windows

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }
windows() { wine "$exe" "$@"; }
# Windows writes text with CR LF.
unix_text() { tr -d '\r' < "$1" > "$1.txt"; }

wineserver -p  # one server for every start below

# --- The same bytes ---

"$linux" export-xm "$L/show.xm" > /dev/null
windows export-xm "$W/show.xm" > /dev/null
cmp -s "$L/show.xm" "$W/show.xm" && pass "export-xm: the same module" || fail "export-xm: the modules differ"

"$linux" export-wav "$L/show.wav" > /dev/null
windows export-wav "$W/show.wav" > /dev/null
cmp -s "$L/show.wav" "$W/show.wav" && pass "export-wav: the same soundtrack" || fail "export-wav: the soundtracks differ"

"$linux" textures "$L/textures" > /dev/null
windows textures "$W/textures" > /dev/null
(cd "$L/textures" && ls slot-*.rgb) > "$L/texture-list"
(cd "$W/textures" && ls slot-*.rgb) > "$W/texture-list"
if [ -s "$L/texture-list" ] && cmp -s "$L/texture-list" "$W/texture-list"; then
  differing=""
  for f in $(cat "$L/texture-list"); do cmp -s "$L/textures/$f" "$W/textures/$f" || differing="$differing $f"; done
  [ -z "$differing" ] && pass "textures: all $(wc -l < "$L/texture-list") the same" || fail "textures differ:$differing"
else
  fail "textures: not the same set of slots"
fi

"$linux" models --digest > "$L/models.txt"
windows models --digest > "$W/models" && unix_text "$W/models"
if [ -s "$L/models.txt" ] && diff "$L/models.txt" "$W/models.txt" > "$work/models.diff"; then
  pass "models: all $(wc -l < "$L/models.txt") meshes the same"
else
  fail "models differ:"
  cat "$work/models.diff"
fi

for t in 12.5 61.66 98.65 166.46; do
  "$linux" state $t > "$L/state-$t.txt"
  windows state $t > "$W/state-$t" && unix_text "$W/state-$t"
  if [ -s "$L/state-$t.txt" ] && diff "$L/state-$t.txt" "$W/state-$t.txt" > "$work/state.diff"; then
    pass "state $t: the same"
  else
    fail "state $t differs:"
    head -20 "$work/state.diff"
  fi
done

# --- Pictures within rounding: at most 0.2% of the pixels off by more than 16 ---

"$linux" sheet "$L/sheet.png" --per-scene 1 > /dev/null
windows sheet "$W/sheet.png" --per-scene 1 > /dev/null
if "$picture_diff" "$L/sheet.png" "$W/sheet.png" 16 0.002; then
  pass "sheet: the ten scenes as on Linux"
else
  fail "sheet: the scenes differ from Linux's beyond rounding"
fi

# --- check-gl ---

windows check-gl > "$W/check-gl" 2>&1
status=$?
unix_text "$W/check-gl"
if [ $status -eq 0 ] && grep -qx "capability code: 0" "$W/check-gl.txt"; then
  pass "check-gl: capability code 0"
else
  fail "check-gl (exit $status):"
  cat "$W/check-gl.txt"
fi

# Mesa leaves an extension out of its list when asked to.
MESA_EXTENSION_OVERRIDE=-GL_EXT_texture_filter_anisotropic windows check-gl > "$W/check-gl-4" 2>&1
status=$?
unix_text "$W/check-gl-4"
if [ $status -ne 0 ] && grep -qx "capability code: 4" "$W/check-gl-4.txt" &&
   grep -qx "missing: GL_EXT_texture_filter_anisotropic" "$W/check-gl-4.txt"; then
  pass "check-gl without GL_EXT_texture_filter_anisotropic: code 4 and its message"
else
  fail "check-gl without GL_EXT_texture_filter_anisotropic (exit $status):"
  cat "$W/check-gl-4.txt"
fi

# --- The show's last seconds through DirectSound, with the effects on ---

# wine's reverb and compressor take no settings and say so; nothing else
# may be said (no silent fallback, no failed effects). "save soundtrack"
# writes Veltrane.xm into the current folder.
windows show --windowed --from 189 --save-soundtrack > "$W/show" 2>&1
status=$?
unix_text "$W/show"
if [ $status -eq 0 ] && ! grep -v "takes no settings; it runs with its own" "$W/show.txt" > /dev/null; then
  pass "show --windowed --from 189: played to the end through DirectSound with its effects"
else
  fail "show --windowed --from 189 (exit $status):"
  cat "$W/show.txt"
fi
cmp -s "$work/Veltrane.xm" "$L/show.xm" && pass "save soundtrack: Veltrane.xm is the module" ||
  fail "save soundtrack: no Veltrane.xm, or not the module"

# --- capture and ffmpeg ---

windows capture "$W/none.mp4" --from 190 --to 190.1 > "$W/capture-none" 2>&1
status=$?
unix_text "$W/capture-none"
if [ $status -eq 1 ] && [ "$(wc -l < "$W/capture-none.txt")" -eq 1 ] && grep -q "needs ffmpeg" "$W/capture-none.txt"; then
  pass "capture without ffmpeg: one line saying so"
else
  fail "capture without ffmpeg (exit $status):"
  cat "$W/capture-none.txt"
fi

# With an ffmpeg on the PATH the frames, drawn by two worker processes, go
# down its pipe and the mux runs.
cp "$fake" "$work/ffmpeg/ffmpeg.exe"
WINEPATH="$(winepath -w "$work/ffmpeg")" windows capture "$W/capture.mkv" --from 190 --to 190.3 --fps 10 --size 320x180 --jobs 2 \
  > "$W/capture" 2>&1
status=$?
unix_text "$W/capture"
frames=$(sed -n 's/^veltrane capture: \([0-9]*\) frames written.*/\1/p' "$W/capture.txt")
if [ $status -eq 0 ] && [ -n "$frames" ] && [ "$frames" -gt 0 ] && grep -qx "frames $frames" "$W/capture.mkv"; then
  pass "capture through ffmpeg: $frames frames from two workers down the pipe, then the mux"
else
  fail "capture through ffmpeg (exit $status):"
  cat "$W/capture.txt"
  [ -f "$W/capture.mkv" ] && cat "$W/capture.mkv"
fi

echo "$failures failed"
[ $failures -eq 0 ]
