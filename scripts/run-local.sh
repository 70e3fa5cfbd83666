#!/usr/bin/env bash
# `make run`: starts the local stand-in backend and a client that talks to it,
# and ends the stand-in when the client exits. The client keeps its settings,
# boxes and logs in the build folder (local-profile/), apart from a real
# installation's.
set -euo pipefail
build="${1:-build}"
backend="$build/tools/stand_in_backend/stand-in-backend"
client="$build/src/app/vesk-local"
for f in "$backend" "$client"; do
  [ -x "$f" ] || { echo "Not built: $f (run make build first)" >&2; exit 1; }
done

profile="$(cd "$build" && pwd)/local-profile"
mkdir -p -m 700 "$profile/config" "$profile/data" "$profile/cache" "$profile/Documents"
export XDG_CONFIG_HOME="$profile/config" XDG_DATA_HOME="$profile/data" XDG_CACHE_HOME="$profile/cache"
export XDG_DOCUMENTS_DIR="$profile/Documents"
# Qt reads the documents folder from user-dirs.dirs, not from the variable:
# without it the boxes and the tile cache would go to ~/Documents.
printf 'XDG_DOCUMENTS_DIR="%s"\n' "$XDG_DOCUMENTS_DIR" >"$profile/config/user-dirs.dirs"

log="$profile/stand-in.log"
: >"$log"
# Its lines (the accounts, later the one-time codes) go to the console and the log.
"$backend" > >(tee -a "$log") 2>&1 &
backend_pid=$!
trap 'kill "$backend_pid" 2>/dev/null || true; wait "$backend_pid" 2>/dev/null || true' EXIT

# The stand-in prints its addresses once it listens.
for _ in $(seq 1 100); do
  grep -q '^\[stand-in\] api=' "$log" 2>/dev/null && break
  if ! kill -0 "$backend_pid" 2>/dev/null; then
    echo "The stand-in backend did not start (are ports 9996-9999 in use?)" >&2
    exit 1
  fi
  sleep 0.1
done
echo "Sign in with one of the accounts above; the stand-in's lines are kept in $log"

status=0
bash "$(dirname "$0")/run-app.sh" "$client" "$@" || status=$?
exit $status
