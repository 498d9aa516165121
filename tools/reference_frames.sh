#!/bin/sh
# Redraws the reference pictures of test_reference_frames with a given build:
#   tools/reference_frames.sh BUILD [OUT]
# BUILD is a build directory whose veltrane draws the pictures; OUT defaults
# to tests/reference_frames beside this script and must hold times.txt. For
# each listed time T, OUT/frame-T.png becomes the last frame of the 60 fps
# grid at or before T, captured right after the frames before it as the
# live show draws it (some passes read what the frame before left behind).
# JOBS (default 4) pictures are drawn at a time.
set -eu

if [ "${1:-}" = "--one" ]; then  # --one VELTRANE OUT T: one picture
  veltrane="$2" out="$3" t="$4"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  from=$(awk -v t="$t" 'BEGIN { printf "%.4f", t - 0.03 }')
  if ! "$veltrane" capture "$work/" --from "$from" --to "$t" 2>"$work/log"; then
    cat "$work/log" >&2
    exit 1
  fi
  last=$(ls "$work"/frame-*.png | sort | tail -n 1)
  mv "$last" "$out/frame-$t.png"
  exit 0
fi

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD [OUT]" >&2
  exit 2
fi
veltrane=$(cd "$1" && pwd)/veltrane
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(cd "${2:-$here/tests/reference_frames}" && pwd)
[ -x "$veltrane" ] || { echo "$0: no $veltrane" >&2; exit 1; }
[ -f "$out/times.txt" ] || { echo "$0: no $out/times.txt" >&2; exit 1; }
grep -v '^[[:space:]]*\(#\|$\)' "$out/times.txt" | awk '{ print $1 }' |
  xargs -P "${JOBS:-4}" -I T "$0" --one "$veltrane" "$out" T
echo "reference pictures written to $out"
