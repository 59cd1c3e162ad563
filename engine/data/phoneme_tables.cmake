# The phoneme inventory: row tables, their assembly and its compile-time checks.
target_sources(parlanox_objects PRIVATE
  phoneme_def.h
  phoneme_rows.h
  phoneme_table.h
  phoneme_table.cpp)
