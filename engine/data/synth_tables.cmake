# Tables of the waveform synthesis: the sine tables, the level map and the
# chip's volume law.
target_sources(parlanox_objects PRIVATE
  wave_tables.h
  wave_tables.cpp
  level_map.h
  volume_table.h)
