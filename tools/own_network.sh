#!/bin/sh
# Runs a test program in a network namespace of its own with its loopback
# up: its machines then have the game's port and their addresses to
# themselves, beside other tests that open them too.
exec unshare --net sh -c 'ip link set lo up && exec "$0" "$@"' "$@"
