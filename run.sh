#!/bin/bash
# Builds the program and starts it.
#   ./run.sh          the desktop program (build/), on this display
#   ./run.sh --web    the site (build-web/site/), served on 127.0.0.1 for a
#                     browser on this machine; PROJECT1_WEB_PORT (8000) sets
#                     the port
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
if [ "${1:-}" = --web ]; then
  ensure_web_packages
  cmake --preset web
  cmake --build --preset web -j"$(nproc)" --target site
  port=${PROJECT1_WEB_PORT:-8000}
  echo "Serving build-web/site/ at http://127.0.0.1:$port/ (Ctrl+C stops)"
  # Debian's Python serves .wasm as application/wasm, which browsers need
  # to compile it as it loads.
  exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory build-web/site "$port"
fi
ensure_packages "${BUILD_PACKAGES[@]}"
cmake --preset program
cmake --build --preset program -j"$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Built build/project1, but there is no display to open its window on (DISPLAY is not set)." >&2
  exit 1
fi
exec build/project1
