#!/usr/bin/env bash
# Builds Quorvel and quorvel-kb and starts the program. It installs only what the program
# needs (no test frameworks) and needs an X or Wayland display that answers.
set -euo pipefail
cd "$(dirname "$0")/.."

no_display() {
    local hint="run it on an X display, or as: xvfb-run scripts/run.sh"
    command -v xvfb-run >/dev/null || hint="run it on an X display, or with a virtual one: sudo apt-get install xvfb xauth, then xvfb-run scripts/run.sh"
    echo "scripts/run.sh: $1: $hint" >&2
    exit 1
}

# True when the X server that DISPLAY names takes a connection: [host]:N[.screen], a
# local one through its socket (the file or the abstract one), a remote one on TCP.
x_server_answers() {
    local host=${DISPLAY%%:*} rest=${DISPLAY#*:}
    local number=${rest%%.*}
    [[ $number =~ ^[0-9]+$ ]] || return 1
    if [ -z "$host" ] || [ "$host" = unix ]; then
        perl -MIO::Socket::UNIX -e '
            for my $peer ("/tmp/.X11-unix/X$ARGV[0]", "\0/tmp/.X11-unix/X$ARGV[0]") {
                exit 0 if IO::Socket::UNIX->new(Type => SOCK_STREAM(), Peer => $peer);
            }
            exit 1' "$number" 2>/dev/null
    else
        timeout 3 bash -c 'exec 3<>"/dev/tcp/$0/$1"' "$host" $((6000 + number)) 2>/dev/null
    fi
}

# Qt speaks X (XWayland in a Wayland session); a Wayland socket alone is taken as given.
if [ -n "${DISPLAY:-}" ]; then
    x_server_answers || no_display "the X display $DISPLAY does not answer"
elif [ -n "${WAYLAND_DISPLAY:-}" ]; then
    socket=$WAYLAND_DISPLAY
    [[ $socket == /* ]] || socket="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/$socket"
    [ -S "$socket" ] || no_display "the Wayland display $WAYLAND_DISPLAY does not answer (no socket $socket)"
else
    no_display "no graphical session (DISPLAY and WAYLAND_DISPLAY are unset)"
fi
# True when the local X server that DISPLAY names is Xvfb, whose lock file holds its
# process id: a virtual display, where the window shows on no screen.
virtual_display() {
    local rest=${DISPLAY#*:} pid
    [ "${DISPLAY%%:*}" = "" ] || [ "${DISPLAY%%:*}" = unix ] || return 1
    pid=$(tr -d ' \n' <"/tmp/.X${rest%%.*}-lock" 2>/dev/null) || return 1
    [[ $pid =~ ^[0-9]+$ ]] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ]
}

scripts/deps.sh run
cmake --preset program
cmake --build --preset program -j"$(nproc)"
if [ -n "${DISPLAY:-}" ] && virtual_display; then
    echo "scripts/run.sh: Quorvel is open on the virtual display $DISPLAY (Xvfb), which no screen shows; Ctrl+C here, or kill $$, stops it"
fi
exec build/quorvel
