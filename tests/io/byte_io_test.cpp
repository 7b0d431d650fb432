#include "io/byte_io.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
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

// A text in memory that counts the reads made of it, and fails them from a given offset on.
class CountedText final : public TextFile {
 public:
  explicit CountedText(const std::vector<uint8_t>& bytes) : memory_(bytes.data(), bytes.size()) {}
  long read_at(uint64_t offset, uint8_t* dst, size_t n) override {
    ++reads;
    if (offset + n > fail_from) return -1;
    return memory_.read_at(offset, dst, n);
  }
  int reads = 0;
  uint64_t fail_from = UINT64_MAX;

 private:
  MemoryText memory_;
};

// Read through a block, a text gives exactly what it holds at every offset and size, short reads
// one after another cost one read of the text per block, and a read as large as the block goes
// straight to the text.
TEST(BlockText, GivesWhatTheTextHoldsAndReadsItByTheBlock) {
  std::mt19937 random(20261213);
  std::vector<uint8_t> bytes(3 * kReadBlockSize + 123);
  for (uint8_t& b : bytes)
    b = static_cast<uint8_t>(random());
  CountedText text(bytes);
  auto block = std::make_unique<uint8_t[]>(kReadBlockSize);
  BlockText through(block.get());
  through.attach(&text);
  std::vector<uint8_t> out(2 * kReadBlockSize);
  for (int i = 0; i < 2000; ++i) {
    const uint64_t offset = random() % (bytes.size() + 10);
    const size_t n = random() % 4 == 0 ? random() % out.size() : random() % 300;
    const long got = through.read_at(offset, out.data(), n);
    const size_t want = offset >= bytes.size() ? 0 : std::min<size_t>(n, bytes.size() - offset);
    ASSERT_EQ(got, static_cast<long>(want)) << offset << " " << n;
    ASSERT_TRUE(std::equal(out.begin(), out.begin() + got, bytes.begin() + offset));
  }
  through.attach(&text);
  text.reads = 0;
  for (uint64_t offset = 0; offset < bytes.size(); offset += 50)
    ASSERT_GT(through.read_at(offset, out.data(), 50), 0);
  EXPECT_EQ(text.reads, 4) << "one read per block of short reads in order";
  text.reads = 0;
  EXPECT_EQ(through.read_at(0, out.data(), kReadBlockSize), static_cast<long>(kReadBlockSize));
  EXPECT_EQ(text.reads, 1);
}

// A read that fails below fails through the block, and what the block held before is not given
// again for it.
TEST(BlockText, AFailedReadFails) {
  const std::vector<uint8_t> bytes(1000, 7);
  CountedText text(bytes);
  auto block = std::make_unique<uint8_t[]>(kReadBlockSize);
  BlockText through(block.get());
  uint8_t out[10];
  EXPECT_EQ(through.read_at(0, out, 10), -1) << "nothing attached";
  through.attach(&text);
  text.fail_from = 0;
  EXPECT_EQ(through.read_at(0, out, 10), -1);
  text.fail_from = UINT64_MAX;
  EXPECT_EQ(through.read_at(0, out, 10), 10);
  text.fail_from = 0;
  EXPECT_EQ(through.read_at(995, out, 10), 5) << "the block holds the text's end";
  EXPECT_EQ(through.read_at(1000, out, 10), 0);
}

}  // namespace
}  // namespace quorin::test
