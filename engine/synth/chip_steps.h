// The chip-step accumulator of the renderers, kept as an exact integer.
//
// CHIP_STEPS_PER_SAMPLE lies in [64, 128) where doubles are the multiples of
// 2^-46. The accumulator starts at 0, and whenever it holds a multiple of
// 2^-46 below 1, adding the step gives a sum in [64, 128) that is again such
// a multiple, so the addition is exact. Subtracting 1.0 from a double x >= 1
// below 2^52 is always exact, so the loop "while (acc >= 1.0) acc -= 1.0"
// runs floor(x) times and leaves x - floor(x). In units of 2^-46 that is: add
// CHIP_STEP_UNITS, the whole part is the step count, the low 46 bits are what
// remains.
#pragma once

#include <cstdint>

#include "synth/noise_sequence.h"
#include "synth/render_plan.h"

namespace parlanox {

inline constexpr int32_t CHIP_FRACTION_BITS = 46;
inline constexpr int64_t CHIP_ONE = int64_t{1} << CHIP_FRACTION_BITS;
inline constexpr int64_t CHIP_STEP_UNITS = static_cast<int64_t>(CHIP_STEPS_PER_SAMPLE * CHIP_ONE);
static_assert(CHIP_STEPS_PER_SAMPLE >= 64.0 && CHIP_STEPS_PER_SAMPLE + 1.0 < 128.0);
static_assert(static_cast<double>(CHIP_STEP_UNITS) == CHIP_STEPS_PER_SAMPLE * CHIP_ONE,
              "the step is a whole number of 2^-46 units");
static_assert((CHIP_STEP_UNITS >> CHIP_FRACTION_BITS) == NOISE_RUN_SHORTEST,
              "a sample takes 90 or 91 chip steps");

}  // namespace parlanox
