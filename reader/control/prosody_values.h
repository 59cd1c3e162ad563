// What the attributes of prosody, emphasis and break ask for, and how it
// becomes the engine's settings. Every value is worked in whole numbers so
// that the settings are the same on every build.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "control_text.h"

namespace parlanox::reader::control {

// Pauses are counted at the engine's rate, and one is at most a minute.
inline constexpr int64_t PAUSE_RATE = 22050;
inline constexpr int64_t MAX_PAUSE_SAMPLES = 60 * PAUSE_RATE;

// prosody rate: a name (x-slow 500, slow 750, medium/default 1000, fast
// 1500, x-fast 2000, as thousandths of the reader's speed), a percentage
// of the enclosing speed ("50%", also "+20%" and "-20%" as changes) or a
// plain factor ("0.5"). Speeds stay within 100..10000. nullopt: not a
// value.
std::optional<int32_t> prosody_speed(std::string_view value, int32_t current);
// prosody pitch: a name (x-low 700, low 850, medium/default 1000, high 1150,
// x-high 1300), a change in percent ("+10%", "-10%", or "90%" of the
// enclosing pitch) or in semitones ("+2st", "-3.5st", whole and half
// semitones from -24 to +24). Pitches stay within 250..4000.
std::optional<int32_t> prosody_pitch(std::string_view value, int32_t current);
// prosody volume: a name (silent 0, x-soft 250, soft 500, medium/default
// 1000, loud 1500, x-loud 2000), a percentage as for the rate, or a change
// in decibels ("+6dB", "-6dB", whole decibels from -40 to +12). Volumes
// stay within 0..4000.
std::optional<int32_t> prosody_volume(std::string_view value, int32_t current);

// emphasis level: strong, moderate (the default), none, reduced.
std::optional<prosody_state> emphasis(std::string_view level, const prosody_state &current);

// break time ("250ms", "1.5s"; decimals to the microsecond) and strength
// (none 0, x-weak 50 ms, weak 100 ms, medium 200 ms, strong 400 ms,
// x-strong 700 ms), in samples at PAUSE_RATE, rounded to the nearest, and
// at most MAX_PAUSE_SAMPLES.
std::optional<int64_t> pause_time(std::string_view value);
std::optional<int64_t> pause_strength(std::string_view value);

// The engine's rate or pitch setting for a factor of the reader's own:
// larger settings are slower and lower, so the setting is divided by the
// factor, rounded to the nearest, halves up, and clamped to 20..200.
int32_t engine_setting(int32_t base, int32_t thousandths);

}  // namespace parlanox::reader::control
