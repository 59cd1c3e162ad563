// Allocation failure: every malloc, calloc or realloc that a speak call makes is
// failed in turn. Each such call must fail as a whole, hand out nothing and
// leave no block behind; afterwards the engine must speak as before.
#include <gtest/gtest.h>

#include "failing_allocator.h"
#include "speech.h"

namespace {

using reliability::speak_fn;

struct alloc_case {
  const char *name;
  speak_fn speak;
  const char *input;
};

// One stretch and several: with several, a failure in a later stretch must
// also undo the samples already joined.
const alloc_case CASES[] = {
    {"text, one stretch", parlanox_speak, "Hello, world."},
    {"text, three stretches", parlanox_speak, "Hello there. %120How are you? !90Fine, thanks."},
    {"phonemes, one stretch", parlanox_speak_phonemes, "/HAXLOW1 WER1LD."},
    {"phonemes, three stretches", parlanox_speak_phonemes,
     "/HAXLOW1.%120/HAW1 AA1R YUW1?!90FAY1N."},
};

TEST(AllocationFailure, EveryFailingAllocationFailsTheCallCleanly) {
  reliability::voice_ptr voice = reliability::make_voice();
  ASSERT_NE(voice, nullptr);
  for (const alloc_case &c : CASES) {
    SCOPED_TRACE(c.name);
    failing_allocator::arm(0);
    const reliability::speech reference = reliability::speak(c.speak, voice.get(), c.input);
    const int calls = failing_allocator::calls();
    // The handed-out block was released inside speak(); nothing else may
    // remain.
    EXPECT_EQ(failing_allocator::live_blocks(), 0);
    failing_allocator::disarm();
    ASSERT_EQ(reference.result, 0);
    // At least one block per stretch and the joined output.
    ASSERT_GE(calls, 2);

    for (int n = 1; n <= calls; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(calls) + " fails");
      static short untouched;
      short *samples = &untouched;
      int count = 99;
      failing_allocator::arm(n);
      const int result = c.speak(voice.get(), c.input, &samples, &count);
      const int live = failing_allocator::live_blocks();
      failing_allocator::disarm();
      EXPECT_EQ(result, -1);
      EXPECT_EQ(samples, nullptr);
      EXPECT_EQ(count, 0);
      EXPECT_EQ(live, 0);
      if (result == 0) parlanox_free_samples(samples);
    }

    EXPECT_EQ(reliability::speak(c.speak, voice.get(), c.input), reference);
  }
}

TEST(AllocationFailure, CreateReturnsNullWhenItsAllocationFails) {
  failing_allocator::arm(1);
  parlanox_voice *voice = parlanox_create();
  const int calls = failing_allocator::calls();
  failing_allocator::disarm();
  EXPECT_EQ(voice, nullptr);
  EXPECT_EQ(calls, 1);
  parlanox_destroy(voice);
}

TEST(AllocationFailure, TextToPhonemesAllocatesNothing) {
  char out[PARLANOX_PHONEME_BUFFER_SIZE];
  failing_allocator::arm(1);
  const int result = parlanox_text_to_phonemes("Hello, world. 1234 xyzzy!", out, sizeof out);
  const int calls = failing_allocator::calls();
  failing_allocator::disarm();
  EXPECT_GT(result, 0);
  EXPECT_EQ(calls, 0);
}

}  // namespace
