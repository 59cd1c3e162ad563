// The input's origins kept as stretches give, for every byte still unread,
// the input offset a byte-by-byte record would, through appends of plain
// and prepared text and consumption that drops what was read.
#include "input_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using parlanox::reader::input_text;

// What preparation's offsets look like: copied stretches, words that all
// point at one token, jumps over dropped input.
std::vector<std::uint32_t> prepared_origins(std::mt19937 &random, std::size_t size) {
  std::vector<std::uint32_t> origins;
  std::uint32_t at = random() % 4;
  while (origins.size() < size) {
    const std::size_t run = 1 + random() % 9;
    const int kind = static_cast<int>(random() % 3);
    for (std::size_t i = 0; i < run && origins.size() < size; ++i) {
      origins.push_back(at);
      if (kind != 1) ++at;
    }
    if (kind == 2) at += random() % 5;
  }
  origins.push_back(at + random() % 3);
  return origins;
}

TEST(InputText, OriginsMatchEveryByte) {
  for (bool prepared : {false, true}) {
    std::mt19937 random(prepared ? 7 : 11);
    input_text text;
    std::vector<std::uint64_t> model;  // every unread byte's origin, then the end's
    std::uint64_t end = 0;
    std::string expected;
    for (int step = 0; step < 3000; ++step) {
      const std::size_t size = random() % 40;
      std::string bytes(size, 'a');
      for (char &c : bytes) c = static_cast<char>('a' + random() % 3);
      if (size > 0 && random() % 10 == 0) bytes[0] = '\n';
      if (prepared && random() % 4 != 0) {
        const std::uint64_t base = end + random() % 3;
        const std::vector<std::uint32_t> origins = prepared_origins(random, size);
        text.append(bytes.data(), size, base, origins.data());
        for (std::size_t i = 0; i < size; ++i) model.push_back(base + origins[i]);
        end = base + origins[size];
      } else {
        text.append(bytes.data(), size);
        for (std::size_t i = 0; i < size; ++i) model.push_back(end + i);
        end += size;
      }
      expected += bytes;
      ASSERT_EQ(text.view(), expected);
      for (std::size_t i = 0; i < model.size(); ++i) ASSERT_EQ(text.origin_of(i), model[i]) << i;
      ASSERT_EQ(text.origin_of(model.size()), end);
      const std::size_t read = random() % (expected.size() + 1);
      text.consume(read);
      model.erase(model.begin(), model.begin() + static_cast<std::ptrdiff_t>(read));
      expected.erase(0, read);
      ASSERT_EQ(text.offset(), model.empty() ? end : model[0]);
    }
  }
}

}  // namespace
