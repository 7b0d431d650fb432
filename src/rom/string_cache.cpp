#include "rom/string_cache.h"

#include <cstring>

namespace quorin {

void cache_clear(StringCache& cache) {
  for (CachedString& entry : cache.entries)
    entry.size = 0;
  cache.next = 0;
  cache.used = 0;
}

CachedTail cache_find(const StringCache& cache, int32_t start) {
  if (cache.used == 0) return {nullptr, 0};
  for (const CachedString& entry : cache.entries) {
    if (entry.size == 0) continue;
    // Whatever the marks say, the first code of a kept string is found: a decode stops its text
    // runs there to look (cache_next_start) and relies on it.
    if (entry.start == start) return {&entry, 0};
    const uint64_t mark = cache.marks[start];
    if (mark >= entry.first && mark - entry.first < entry.size) {
      return {&entry, static_cast<size_t>(mark - entry.first)};
    }
  }
  return {nullptr, 0};
}

int32_t cache_next_start(const StringCache& cache, int32_t from) {
  int32_t next = static_cast<int32_t>(kWindowSize);
  if (cache.used == 0) return next;
  for (const CachedString& entry : cache.entries) {
    if (entry.size != 0 && entry.start >= from && entry.start < next) next = entry.start;
  }
  return next;
}

uint64_t cache_begin_decode(StringCache& cache) {
  cache.decoding = cache.clock + 1;
  return cache.decoding;
}

void cache_end_decode(StringCache& cache, const DecodedString& decoded) {
  const uint64_t first = cache.decoding;
  cache.clock = first + decoded.written;
  const size_t n = decoded.own;
  const size_t held_from = decoded.held_from;
  if (decoded.held == nullptr || n < kCachedStringMin || held_from >= n) return;
  const size_t lowest = n > kCachedStringSize + held_from ? n - kCachedStringSize : held_from;
  // The marks of the own bytes lie in window order, at growing numbers, among [first, first + n).
  constexpr int32_t kWindowEnd = static_cast<int32_t>(kWindowSize);
  const int32_t last = decoded.end < kWindowEnd ? decoded.end : kWindowEnd;
  int32_t from = decoded.start;
  while (from < last && (cache.marks[from] < first + lowest || cache.marks[from] >= first + n))
    ++from;
  if (from == last) return;
  const size_t skipped = static_cast<size_t>(cache.marks[from] - first);
  if (n - skipped < kCachedStringMin) return;
  CachedString& entry = cache.entries[cache.next];
  cache.next = (cache.next + 1) % kCachedStrings;
  if (entry.size == 0) ++cache.used;
  entry.start = from;
  entry.end = decoded.end;
  entry.closes = decoded.closes;
  entry.first = cache.marks[from];
  entry.size = n - skipped;
  std::memcpy(entry.bytes, decoded.held + (skipped - held_from), entry.size);
}

}  // namespace quorin
