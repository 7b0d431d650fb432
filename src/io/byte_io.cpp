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

long MemoryText::read_at(uint64_t offset, uint8_t* dst, size_t n) {
  if (offset >= size_) return 0;
  const uint64_t available = size_ - offset;
  if (n > available) n = static_cast<size_t>(available);
  std::memcpy(dst, bytes_ + offset, n);
  return static_cast<long>(n);
}

}  // namespace quorin
