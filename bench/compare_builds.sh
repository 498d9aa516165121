#!/bin/sh
# Scene frame times of two builds side by side on a shared machine:
#   bench/compare_builds.sh BUILD_A BUILD_B [ROUNDS] [-- PREFIX...]
# Runs "veltrane bench --scenes" of A and B alternately (A B A B ...) for
# ROUNDS rounds (default 3), then prints for each scene the median over the
# rounds of each build's median frame time, B's time over A's, and the
# geometric means over scenes 1-9. PREFIX (for instance taskset -c 0,1) goes
# in front of every run; FRAMES (default 10) frames are timed per scene.
set -eu
if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_A BUILD_B [ROUNDS] [-- PREFIX...]" >&2
  exit 2
fi
a="$1/veltrane" b="$2/veltrane"
shift 2
rounds=3
if [ $# -gt 0 ] && [ "$1" != "--" ]; then rounds="$1"; shift; fi
[ "${1:-}" = "--" ] && shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
i=0
while [ "$i" -lt "$rounds" ]; do
  for side in a b; do
    eval program=\$$side
    "$@" "$program" bench --scenes --frames "${FRAMES:-10}" > "$work/$side.$i"
  done
  i=$((i + 1))
done
# scene number, then each round's median for A and for B
awk -v rounds="$rounds" '
  function median(list, n,    i, j, t) {
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (list[j] < list[i]) { t = list[i]; list[i] = list[j]; list[j] = t }
    return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
  }
  FNR == 1 { split(FILENAME, part, "/"); split(part[length(part)], name, "."); side = name[1] }
  $1 == "scene" { for (f = 1; f <= NF; ++f) if ($f == "median") { times[side, $2, ++count[side, $2]] = $(f + 1); label[$2] = $3 } }
  END {
    printf "%-22s %10s %10s %8s\n", "scene", "A (ms)", "B (ms)", "B / A"
    la = lb = 0
    for (s = 1; s <= 10; ++s) {
      for (k = 1; k <= count["a", s]; ++k) ta[k] = times["a", s, k]
      for (k = 1; k <= count["b", s]; ++k) tb[k] = times["b", s, k]
      ma = median(ta, count["a", s]); mb = median(tb, count["b", s])
      printf "%-22s %10.1f %10.1f %8.3f\n", s " " label[s], ma, mb, mb / ma
      if (s <= 9) { la += log(ma); lb += log(mb) }
    }
    printf "%-22s %10.1f %10.1f %8.3f\n", "geometric mean 1-9", exp(la / 9), exp(lb / 9), exp((lb - la) / 9)
  }' "$work"/a.* "$work"/b.*
