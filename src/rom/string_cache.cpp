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
  for (const CachedString& entry : cache.entries) {
    if (entry.size != 0 && decode != 0 && entry.decode == decode) {
      return {&entry, cache.marks.offset[start]};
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

void cache_store(StringCache& cache, int32_t start, int32_t end, const uint8_t* bytes, size_t n) {
  if (n < kCachedStringMin || n > kCachedStringSize) return;
  CachedString& entry = cache.entries[cache.next];
  cache.next = (cache.next + 1) % kCachedStrings;
  entry.start = start;
  entry.end = end;
  entry.decode = cache.decodes;
  entry.size = n;
  std::memcpy(entry.bytes, bytes, n);
}

}  // namespace quorin
