// Whether a whole table file is text in UTF-16 or UTF-32, which the dump cannot read: by its
// byte-order mark, or, without one, by its zero bytes. The file is taken for one such encoding
// when at least two of its code units, and one in eight, hold ASCII or Latin-1, at most a quarter
// as many are zero or byte-swapped (or no character at all), and an LF stands in a unit of its
// own if the file holds an LF byte. The whole file decides: a Japanese comment in front does not
// hide the ASCII of the entries after it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorin {

// Bytes of the widest code unit looked for (UTF-32); a byte-order mark has at most as many.
inline constexpr size_t kWideUnitMax = 4;
// The hypotheses a file's zero bytes are tested against: UTF-32 LE, UTF-32 BE, UTF-16 LE, BE.
inline constexpr size_t kWideHypotheses = 4;

enum class WideText : uint8_t { kNone, kUtf16Le, kUtf16Be, kUtf32Le, kUtf32Be };

// Zero bytes and code units of the file read so far, under each hypothesis. Starts all zero.
struct WideScan {
  uint64_t bytes;
  uint8_t first[kWideUnitMax];  // the file's first bytes, where a byte-order mark stands
  uint8_t unit[kWideUnitMax];   // the bytes of the current UTF-32 unit
  uint64_t lf_bytes;
  uint32_t units[kWideHypotheses];
  uint32_t narrow[kWideHypotheses];  // units that hold a character up to U+00FF
  uint32_t wrong[kWideHypotheses];   // units that are zero, swapped or no character
  uint32_t line_feeds[kWideHypotheses];
};

// Counts the next n bytes of the file: every byte, the ones after an end-of-text mark too.
void scan_wide(WideScan& w, const uint8_t* data, size_t n);

// The file's wide encoding once all of it is counted: by its byte-order mark, else by its units;
// kNone for neither.
WideText wide_text_of(const WideScan& w);

}  // namespace quorin
