#!/bin/sh
# espeak-ng run once per request, as a minimal server would run it: the
# text in, a WAV on standard output.
exec espeak-ng --stdout "$1"
