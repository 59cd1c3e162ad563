#!/usr/bin/env bash
# sd_parlanox under a private speech-dispatcher, driven by spd-say and the
# Python speechd client (tests/speechd/system_check.py says what is checked).
# Needs the default build; without Speech Dispatcher's packages it says so
# and skips.
set -euo pipefail
cd "$(dirname "$0")/../.."
module=${SD_PARLANOX:-$PWD/build/default/speechd/sd_parlanox}

# Debian's Python, where python3-speechd installs the client.
python=/usr/bin/python3
for program in speech-dispatcher spd-say "$python"; do
  if ! command -v "$program" >/dev/null 2>&1 || ! "$python" -c 'import speechd' 2>/dev/null; then
    echo "SKIPPED: the Speech Dispatcher checks (install the Debian packages speech-dispatcher" \
         "and python3-speechd)"
    exit 77
  fi
done
[ -x "$module" ] || { echo "no module at $module: build it first" >&2; exit 1; }

work=$(mktemp -d)
chmod 700 "$work"
trap 'rm -rf "$work"' EXIT
"$python" tests/speechd/system_check.py "$module" "$work"
