#!/usr/bin/env bash
# The network server's stage, which lives beside its tests.
exec bash "$(dirname "$0")/../../tests/server/stage.sh" "$@"
