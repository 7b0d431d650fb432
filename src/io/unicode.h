// The numbers of Unicode that the tool's conversions between UTF-8, UTF-16 and code points share,
// and the writing of a code point as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorin {

// What stands for a unit or a sequence that cannot be read.
inline constexpr uint32_t kReplacementCharacter = 0xFFFD;
inline constexpr uint32_t kCodePointMax = 0x10FFFF;
// The first code point that UTF-8 writes in four bytes and UTF-16 as two units (a surrogate pair).
inline constexpr uint32_t kSupplementaryFirst = 0x10000;
inline constexpr uint32_t kHighSurrogateFirst = 0xD800;
inline constexpr uint32_t kLowSurrogateFirst = 0xDC00;
inline constexpr uint32_t kLowSurrogateLast = 0xDFFF;
// The bits of the code point each surrogate of a pair carries.
inline constexpr unsigned kSurrogateBits = 10;
inline constexpr uint32_t kSurrogatePayload = (uint32_t{1} << kSurrogateBits) - 1;

// A UTF-8 trail byte: 10xxxxxx, six bits of the code point.
inline constexpr unsigned kTrailBits = 6;
inline constexpr uint8_t kTrailPayload = 0x3F;
inline constexpr uint8_t kTrailMarkMask = 0xC0;
inline constexpr uint8_t kTrailMark = 0x80;
// The longest UTF-8 sequence.
inline constexpr size_t kMaxUtf8Sequence = 4;

// Writes code_point (at most kCodePointMax; a lone surrogate too) as UTF-8 at out, at most
// kMaxUtf8Sequence bytes; returns how many.
size_t put_utf8(uint8_t* out, uint32_t code_point);

}  // namespace quorin
