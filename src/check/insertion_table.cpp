#include "check/insertion_table.h"

#include <cstring>

#include "rom/game.h"

namespace quorin {

namespace {

constexpr uint32_t kHashStart = 2166136261u;
constexpr uint32_t kHashFactor = 16777619u;
constexpr uint32_t kIndexMask = static_cast<uint32_t>(kTextIndexSize - 1);
static_assert(kSlotTextMax <= UINT8_MAX, "longest_from holds a text's length in a byte");

uint32_t hash_step(uint32_t hash, uint8_t byte) {
  return (hash ^ byte) * kHashFactor;
}

uint32_t hash_of(const uint8_t* text, size_t n) {
  uint32_t hash = kHashStart;
  for (size_t i = 0; i < n; ++i)
    hash = hash_step(hash, text[i]);
  return hash;
}

// The place of a two-byte text in InsertionTable::pair.
size_t pair_place(const uint8_t* text) {
  return size_t{text[0]} * kByteValues + text[1];
}

bool text_is(const InsertionTable& t, uint32_t key, const uint8_t* text, size_t n) {
  return t.table.length[key] == n && std::memcmp(t.table.text[key], text, n) == 0;
}

// The place of text[0..n) in the index with that hash: the place that holds its key, or the empty
// place where it would go.
size_t find_place(const InsertionTable& t, uint32_t hash, const uint8_t* text, size_t n) {
  size_t at = hash & kIndexMask;
  while (t.index[at] != 0 && !text_is(t, t.index[at] - 1, text, n))
    at = (at + 1) & kIndexMask;
  return at;
}

void on_line(void* context, uint32_t number, bool /*mark_skipped*/, const TableLine& line) {
  auto& t = *static_cast<InsertionTable*>(context);
  if (line.kind == LineKind::kEntry) {
    t.line_of[line.key] = number;
    return;
  }
  if (line.kind == LineKind::kIgnored) return;
  // Starts like an entry but is none: reported, not guessed.
  if (t.bad_count < kMaxBadLines) t.bad[t.bad_count] = BadTableLine{number, line.kind};
  ++t.bad_count;
}

void on_end_of_text(void* /*context*/, uint32_t /*number*/) {}
void on_ignored(void* /*context*/, const uint8_t* /*data*/, size_t /*n*/) {}

}  // namespace

void insertion_begin(InsertionTable& t) {
  std::memset(t.line_of, 0, sizeof t.line_of);
  std::memset(t.index, 0, sizeof t.index);
  std::memset(t.longest_from, 0, sizeof t.longest_from);
  std::memset(t.single, 0, sizeof t.single);
  std::memset(t.pair, 0, sizeof t.pair);
  t.longest = 0;
  t.entries = 0;
  t.bad_count = 0;
  t.observer = TableObserver{&t, on_line, on_end_of_text, on_ignored};
  table_load_begin(t.loader, t.table, &t.observer);
}

void insertion_feed(InsertionTable& t, const uint8_t* data, size_t n) {
  table_load_feed(t.loader, data, n);
}

void insertion_end(InsertionTable& t) {
  table_load_end(t.loader);
  for (uint32_t key = 0; key < kSlotCount; ++key) {
    const size_t n = t.table.length[key];
    if (n == 0) continue;
    ++t.entries;
    if (n > t.longest) t.longest = n;
    const auto* text = reinterpret_cast<const uint8_t*>(t.table.text[key]);
    const size_t at = find_place(t, hash_of(text, n), text, n);
    // Two entries with one text: the earlier line's writes it.
    if (t.index[at] == 0 || t.line_of[key] < t.line_of[t.index[at] - 1]) t.index[at] = key + 1;
    // One- and two-letter texts, most of a table, are found without hashing: set again by every
    // later key with the same text, so each ends as the index's.
    if (n == 1) t.single[text[0]] = t.index[at];
    if (n == 2) t.pair[pair_place(text)] = t.index[at];
    if (n > t.longest_from[text[0]]) t.longest_from[text[0]] = static_cast<uint8_t>(n);
  }
}

EntryMatch longest_entry(const InsertionTable& t, const uint8_t* text, size_t n) {
  if (n == 0) return EntryMatch{0, 0};
  if (n > t.longest_from[text[0]]) n = t.longest_from[text[0]];
  if (n > 2) {
    uint32_t hashes[kSlotTextMax + 1];
    uint32_t hash = kHashStart;
    for (size_t i = 0; i < n; ++i) {
      hash = hash_step(hash, text[i]);
      hashes[i + 1] = hash;
    }
    for (size_t size = n; size > 2; --size) {
      const size_t at = find_place(t, hashes[size], text, size);
      if (t.index[at] != 0) return EntryMatch{t.index[at] - 1, size};
    }
  }
  if (n >= 2 && t.pair[pair_place(text)] != 0) return EntryMatch{t.pair[pair_place(text)] - 1, 2};
  if (n >= 1 && t.single[text[0]] != 0) return EntryMatch{t.single[text[0]] - 1, 1};
  return EntryMatch{0, 0};
}

EntryMatch exact_entry(const InsertionTable& t, const uint8_t* text, size_t n) {
  if (n == 0 || n > t.longest) return EntryMatch{0, 0};
  const size_t at = find_place(t, hash_of(text, n), text, n);
  return t.index[at] != 0 ? EntryMatch{t.index[at] - 1, n} : EntryMatch{0, 0};
}

size_t key_bytes(uint32_t key, uint8_t (&bytes)[2]) {
  if (key <= kLastByteKey) {
    bytes[0] = static_cast<uint8_t>(key);
    return 1;
  }
  bytes[0] = static_cast<uint8_t>(key >> 8);
  bytes[1] = static_cast<uint8_t>(key & 0xFF);
  return 2;
}

}  // namespace quorin
