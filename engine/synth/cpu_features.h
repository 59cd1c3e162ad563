// What the processor the engine runs on can do, for code that has a faster
// path on some processors. Asked of the processor itself, not the build.
#pragma once

namespace parlanox {

// AVX2, and an operating system that keeps the 256-bit registers.
bool cpu_has_avx2();

}  // namespace parlanox
