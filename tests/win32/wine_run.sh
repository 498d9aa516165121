#!/bin/sh
# Runs a command for the tests with wine set up inside ROOT (under the build
# directory): the prefix, a home of its own whose ALSA configuration is a
# null device (DirectSound needs a device; test machines have no sound card),
# and a virtual X server for the windows and GL contexts. A Windows program
# (*.exe) is started with wine; anything else (a script calling wine) runs
# as it is. The wine server ends with the command.
#   wine_run.sh ROOT COMMAND [ARGS...]
set -u
root=$1
shift
mkdir -p "$root/home"
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' > "$root/home/.asoundrc"
export HOME="$root/home" WINEPREFIX="$root/prefix" WINEDEBUG=-all
# No .NET or HTML engine to install into a new prefix, no menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
unset DISPLAY WAYLAND_DISPLAY
case "$1" in
  *.exe) set -- wine "$@" ;;
esac
wineserver -k 2>/dev/null
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '"$@"; status=$?; wineserver -k 2>/dev/null; exit $status' wine_run "$@"
