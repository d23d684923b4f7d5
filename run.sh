#!/usr/bin/env bash
# Builds a release build, installs the package into the device root (once per change) and starts
# the program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh

source scripts/build-env.sh
build=build/release
termwise_cmake "$build" -DCMAKE_BUILD_TYPE=Release -DTERMWISE_TESTS=OFF -DTERMWISE_BENCH=OFF
cmake --build "$build" -j "$termwise_jobs"

"$build/bin/installer" install "$build/package" --if-changed

root=${TERMWISE_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/termwise}
program="$root/Program Files/Termwise/Termwise"
if [[ ! -x "$program" ]]; then
  echo "Not there yet: the program Termwise, so nothing is started."
  exit 0
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display. Run it under a virtual display:  xvfb-run -s '-screen 0 800x600x24' ./run.sh"
  echo "or without any window system:                QT_QPA_PLATFORM=offscreen ./run.sh"
  exit 1
fi
# The Today screen beside the program: it shows what falls due and starts the program when tapped. It
# keeps running after the program ends, as the handheld's Today screen does; a second run starts
# another only when none is running.
today_host="$build/bin/TodayHost"
if [[ -x "$today_host" ]] && ! pgrep -u "$(id -u)" -x TodayHost >/dev/null; then
  TERMWISE_ROOT="$root" "$today_host" &
fi
exec "$program"
