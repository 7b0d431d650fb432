#include "io/byte_io.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorin::test {
namespace {

// A ROM in memory gives what it holds from any offset and nothing past its end.
TEST(MemoryRom, ReadsWhatItHoldsAndTellsItsSize) {
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
  MemoryRom rom(bytes.data(), bytes.size());
  EXPECT_EQ(rom.size(), 5u);
  uint8_t out[8] = {};
  EXPECT_EQ(rom.read_at(1, out, 3), 3u);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{2, 3, 4}));
  EXPECT_EQ(rom.read_at(3, out, 8), 2u) << "a block past the end is cut there";
  EXPECT_EQ(std::vector<uint8_t>(out, out + 2), (std::vector<uint8_t>{4, 5}));
  EXPECT_EQ(rom.read_at(5, out, 1), 0u);
  EXPECT_EQ(rom.read_at(0xFFFFFFFF, out, 1), 0u);
}

}  // namespace
}  // namespace quorin::test
