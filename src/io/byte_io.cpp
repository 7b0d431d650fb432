/*
 * Reads bytes at an offset from memory or through a one-block cache. MemoryRom and MemoryText cut
 * each read short at their size. BlockText keeps one kReadBlockSize window of a TextFile and
 * refills it from the requested offset when a read falls outside it, unless the window already
 * holds the text's end.
 */
#include "io/byte_io.h"

#include <cstring>

namespace quorin {

size_t MemoryRom::read_at(uint32_t offset, uint8_t* dst, size_t n) {
  if (offset >= size_) return 0;
  size_t available = size_ - offset;
  if (n > available) n = available;
  std::memcpy(dst, bytes_ + offset, n);
  return n;
}

void BlockText::attach(TextFile* text) {
  text_ = text;
  start_ = 0;
  held_ = 0;
  at_end_ = false;
}

long BlockText::read_at(uint64_t offset, uint8_t* dst, size_t n) {
  if (text_ == nullptr) return -1;
  const bool inside = offset >= start_ && offset - start_ <= held_;
  // Example: a block holding offsets 0 to 65535 with more text past it, asked for 10 bytes at
  // 65530, is refilled from 65530, so all 10 come back instead of 6.
  if (!inside || (offset + n > start_ + held_ && !at_end_)) {
    if (n >= kReadBlockSize) return text_->read_at(offset, dst, n);
    const long got = text_->read_at(offset, block_, kReadBlockSize);
    if (got < 0) {
      held_ = 0;
      at_end_ = false;
      return -1;
    }
    start_ = offset;
    held_ = static_cast<size_t>(got);
    at_end_ = held_ < kReadBlockSize;
  }
  const auto from = static_cast<size_t>(offset - start_);
  const size_t take = n < held_ - from ? n : held_ - from;
  std::memcpy(dst, block_ + from, take);
  return static_cast<long>(take);
}

long MemoryText::read_at(uint64_t offset, uint8_t* dst, size_t n) {
  if (offset >= size_) return 0;
  const uint64_t available = size_ - offset;
  if (n > available) n = static_cast<size_t>(available);
  std::memcpy(dst, bytes_ + offset, n);
  return static_cast<long>(n);
}

}  // namespace quorin
