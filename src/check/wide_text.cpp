#include "check/wide_text.h"

#include <cstring>
#include <utility>

#include "check/bytes.h"
#include "io/unicode.h"

namespace quorin {

namespace {

// Byte-order marks, the longer first: the UTF-32 LE mark begins with the UTF-16 LE one.
struct Mark {
  uint8_t bytes[kWideUnitMax];
  size_t size;
  WideText text;
};
constexpr Mark kWideMarks[] = {
    {{0x00, 0x00, 0xFE, 0xFF}, 4, WideText::kUtf32Be},
    {{0xFF, 0xFE, 0x00, 0x00}, 4, WideText::kUtf32Le},
    {{0xFF, 0xFE}, 2, WideText::kUtf16Le},
    {{0xFE, 0xFF}, 2, WideText::kUtf16Be},
};

// The hypotheses, in the order they are tried: UTF-32 first, whose ASCII also fits UTF-16's
// zero bytes in half its units.
struct WideForm {
  size_t width;
  bool little_endian;
  WideText text;
};
constexpr WideForm kWideForms[kWideHypotheses] = {
    {4, true, WideText::kUtf32Le},
    {4, false, WideText::kUtf32Be},
    {2, true, WideText::kUtf16Le},
    {2, false, WideText::kUtf16Be},
};
constexpr auto kAllHypotheses = std::make_index_sequence<kWideHypotheses>();
constexpr uint32_t kNarrowMax = 0xFF;  // a unit up to this holds ASCII or Latin-1
constexpr uint32_t kLineFeedUnit = '\n';
// The rule of wide_text.h: at least kWideNarrowMin units, and one in kWideNarrowShare, hold
// ASCII; at most one in kWideWrongShare of that many are wrong.
constexpr uint32_t kWideNarrowMin = 2;
constexpr uint32_t kWideNarrowShare = 8;
constexpr uint32_t kWideWrongShare = 4;

// The value of the code unit of `width` bytes at bytes, in the given byte order.
uint32_t unit_value(const uint8_t* bytes, size_t width, bool little_endian) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i) {
    const size_t at = little_endian ? width - 1 - i : i;
    value = value << kByteBits | bytes[at];
  }
  return value;
}

// Counts one unit of hypothesis h.
void count_unit(WideScan& w, size_t h, uint32_t value) {
  const WideForm& form = kWideForms[h];
  ++w.units[h];
  bool wrong = value == 0;
  if (form.width == 2) wrong = wrong || (value & kByteMask) == 0;
  if (form.width == 4) wrong = wrong || value > kCodePointMax;
  if (wrong) {
    ++w.wrong[h];
  } else if (value <= kNarrowMax) {
    ++w.narrow[h];
  }
  if (value == kLineFeedUnit) ++w.line_feeds[h];
}

// Counts the unit of kWidth bytes at unit under each hypothesis of that width. The hypotheses are
// picked at compile time: this runs for every byte of the file.
template <size_t kWidth, size_t... kH>
void count_units(WideScan& w, const uint8_t* unit, std::index_sequence<kH...>) {
  (..., (kWideForms[kH].width == kWidth
             ? count_unit(w, kH, unit_value(unit, kWidth, kWideForms[kH].little_endian))
             : void()));
}

}  // namespace

void scan_wide(WideScan& w, const uint8_t* data, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = data[i];
    const uint64_t at = w.bytes++;
    if (at < kWideUnitMax) w.first[at] = b;
    if (b == '\n') ++w.lf_bytes;
    const size_t slot = static_cast<size_t>(at % kWideUnitMax);
    w.unit[slot] = b;
    if (slot % 2 == 1) count_units<2>(w, w.unit + slot - 1, kAllHypotheses);
    if (slot == kWideUnitMax - 1) count_units<kWideUnitMax>(w, w.unit, kAllHypotheses);
  }
}

WideText wide_text_of(const WideScan& w) {
  for (const Mark& mark : kWideMarks) {
    if (w.bytes >= mark.size && std::memcmp(w.first, mark.bytes, mark.size) == 0) return mark.text;
  }
  for (size_t h = 0; h < kWideHypotheses; ++h) {
    const uint32_t narrow = w.narrow[h];
    if (narrow >= kWideNarrowMin && narrow * kWideNarrowShare >= w.units[h] &&
        w.wrong[h] * kWideWrongShare <= narrow && (w.lf_bytes == 0 || w.line_feeds[h] > 0))
      return kWideForms[h].text;
  }
  return WideText::kNone;
}

}  // namespace quorin
