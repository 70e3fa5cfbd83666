#!/bin/sh
# Usage: keyring_session.sh <keyring|no-secret-service> <test binary> [args...]
#
# Runs a keychain test inside a private D-Bus session whose HOME and XDG
# folders lie in a fresh temporary folder (services the bus starts, such as
# the keyring daemon, never see the user's real folders):
#   keyring            gnome-keyring's Secret Service, unlocked with a test
#                      password;
#   no-secret-service  a bus that can start no service at all.
# The test reads the mode from VESK_KEYRING_SESSION. Where no session can be
# started it runs with VESK_KEYRING_UNAVAILABLE set to the reason and skips.
set -u
mode=$1
shift
here=$(cd "$(dirname "$0")" && pwd)

home=$(mktemp -d "${TMPDIR:-/tmp}/vesk-keyring-XXXXXX") || exit 1
trap 'rm -rf "$home"' EXIT INT TERM
export HOME="$home"
export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
export XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
export VESK_KEYRING_SESSION="$mode"

if ! command -v dbus-run-session >/dev/null 2>&1; then
    VESK_KEYRING_UNAVAILABLE="dbus-run-session is not installed" "$@"
    exit $?
fi

case "$mode" in
keyring)
    if ! command -v gnome-keyring-daemon >/dev/null 2>&1; then
        VESK_KEYRING_UNAVAILABLE="gnome-keyring-daemon is not installed" "$@"
        exit $?
    fi
    if ! dbus-run-session -- true >/dev/null 2>&1; then
        VESK_KEYRING_UNAVAILABLE="dbus-run-session cannot start a session bus here" "$@"
        exit $?
    fi
    dbus-run-session -- sh -c '
        if ! printf "%s" vesk-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; then
            export VESK_KEYRING_UNAVAILABLE="gnome-keyring-daemon did not start"
        fi
        exec "$@"' sh "$@"
    ;;
no-secret-service)
    if ! dbus-run-session --config-file="$here/bus_without_services.conf" -- true >/dev/null 2>&1; then
        VESK_KEYRING_UNAVAILABLE="dbus-run-session cannot start a session bus here" "$@"
        exit $?
    fi
    dbus-run-session --config-file="$here/bus_without_services.conf" -- "$@"
    ;;
*)
    echo "unknown mode: $mode" >&2
    exit 2
    ;;
esac
