#include "io/unicode.h"

namespace quorin {

namespace {

// The first code points UTF-8 writes in two and in three bytes.
constexpr uint32_t kTwoByteFirst = 0x80;
constexpr uint32_t kThreeByteFirst = 0x800;
// The marks of the lead bytes of two-, three- and four-byte sequences.
constexpr uint8_t kLeadMarks[] = {0xC0, 0xE0, 0xF0};

}  // namespace

size_t put_utf8(uint8_t* out, uint32_t code_point) {
  if (code_point < kTwoByteFirst) {
    out[0] = static_cast<uint8_t>(code_point);
    return 1;
  }
  const size_t length = code_point < kThreeByteFirst       ? 2
                        : code_point < kSupplementaryFirst ? 3
                                                           : kMaxUtf8Sequence;
  for (size_t k = length - 1; k > 0; --k) {
    out[k] = static_cast<uint8_t>(kTrailMark | (code_point & kTrailPayload));
    code_point >>= kTrailBits;
  }
  out[0] = static_cast<uint8_t>(kLeadMarks[length - 2] | code_point);
  return length;
}

}  // namespace quorin
