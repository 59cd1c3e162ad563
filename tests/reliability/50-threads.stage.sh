#!/usr/bin/env bash
# The thread tests built with ThreadSanitizer (the workflow preset tsan):
# eight threads speaking and transcribing at once must give the serial
# results with no race reported.
set -euo pipefail
cd "$(dirname "$0")/../.."
# ThreadSanitizer needs a fixed memory layout, which some kernels' address
# randomisation upsets; run without it where the system allows.
no_aslr=()
if setarch "$(uname -m)" -R true 2>/dev/null; then no_aslr=(setarch "$(uname -m)" -R); fi
"${no_aslr[@]}" cmake --workflow --preset tsan
