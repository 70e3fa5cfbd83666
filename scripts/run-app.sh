#!/usr/bin/env bash
# Starts a built client. Without a display it starts a virtual one (Xvfb),
# so `make run` also works on a bare machine.
set -euo pipefail
binary="$1"; shift || true
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the client on a virtual display (xvfb-run)."
  exec xvfb-run -a -s '-screen 0 1440x900x24' "$binary" "$@"
fi
exec "$binary" "$@"
