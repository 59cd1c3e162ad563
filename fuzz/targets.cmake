# The fuzz targets: each is <name>_fuzzer.cpp here with its corpus in
# corpus/<name>/. Read by the fuzz build and by the corpus replay tests.
set(PARLANOX_FUZZ_TARGETS speak speak_phonemes text_to_phonemes round_trip settings)
