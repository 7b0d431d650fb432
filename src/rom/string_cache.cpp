#include "rom/string_cache.h"

#include <cstring>

namespace quorin {

void cache_clear(StringCache& cache) {
  for (CachedString& entry : cache.entries)
    entry.size = 0;
  cache.next = 0;
}

CachedTail cache_find(const StringCache& cache, int32_t start) {
  const uint32_t decode = cache.marks.decode[start];
  const size_t offset = cache.marks.offset[start];
  for (const CachedString& entry : cache.entries) {
    if (entry.size != 0 && decode != 0 && entry.decode == decode && offset >= entry.skipped) {
      return {&entry, offset - entry.skipped};
    }
  }
  // Whatever the marks say, the first code of a kept string is found: a decode stops its text
  // runs there to look (cache_next_start) and relies on it.
  for (const CachedString& entry : cache.entries) {
    if (entry.size != 0 && entry.start == start) return {&entry, 0};
  }
  return {nullptr, 0};
}

int32_t cache_next_start(const StringCache& cache, int32_t from) {
  int32_t next = static_cast<int32_t>(kWindowSize);
  for (const CachedString& entry : cache.entries) {
    if (entry.size != 0 && entry.start >= from && entry.start < next) next = entry.start;
  }
  return next;
}

uint32_t cache_begin_decode(StringCache& cache) {
  return ++cache.decodes;
}

void cache_store(StringCache& cache, int32_t start, int32_t end, const uint8_t* held,
                 size_t held_from, size_t n) {
  if (n < kCachedStringMin) return;
  const size_t lowest = n > kCachedStringSize + held_from ? n - kCachedStringSize : held_from;
  // The decode's own codes lie in window order, at growing offsets.
  const uint32_t decode = cache.decodes;
  constexpr int32_t kWindowEnd = static_cast<int32_t>(kWindowSize);
  const int32_t last = end < kWindowEnd ? end : kWindowEnd;
  int32_t first = start;
  while (first < last &&
         (cache.marks.decode[first] != decode || cache.marks.offset[first] < lowest))
    ++first;
  if (first == last) return;
  const size_t skipped = cache.marks.offset[first];
  if (n - skipped < kCachedStringMin) return;
  CachedString& entry = cache.entries[cache.next];
  cache.next = (cache.next + 1) % kCachedStrings;
  entry.start = first;
  entry.end = end;
  entry.decode = decode;
  entry.skipped = skipped;
  entry.size = n - skipped;
  std::memcpy(entry.bytes, held + (skipped - held_from), entry.size);
}

}  // namespace quorin
