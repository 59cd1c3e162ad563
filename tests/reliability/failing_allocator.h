// A test allocator wrapped around malloc, calloc, realloc and free by the linker
// (--wrap): it counts the calls made between arm() and disarm(), fails the
// chosen one, and keeps track of the blocks handed out in that time.
#pragma once

namespace failing_allocator {

// Starts counting; the fail_at-th malloc, calloc or realloc call from now on, on
// any thread (1 for the first), returns null. 0 fails none. Forgets earlier
// blocks.
void arm(int fail_at);

// Stops counting and failing. Blocks are still tracked until freed.
void disarm();

// malloc, calloc and realloc calls since arm(), the failed one included.
int calls();

// Blocks allocated since arm() and not yet freed.
int live_blocks();
bool is_live(const void *block);

}  // namespace failing_allocator
