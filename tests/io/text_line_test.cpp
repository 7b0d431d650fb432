/*
 * Tests TextLine, a buffer of kTextLineSize bytes with a length, which line_hex, line_decimal,
 * line_text and line_range append to. send_line hands bytes[0, length) to a sink and reports
 * whether the sink took them. The cases cover hex padding and growth, signed decimals, CR LF line
 * breaks, dropping what would overflow the buffer, and a failing sink.
 */
#include "io/text_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>

#include "support/memory_sinks.h"

namespace quorin::test {
namespace {

// Built from length, so the line needs no terminating NUL.
std::string text_of(const TextLine& line) {
  return std::string(line.bytes, line.length);
}

TEST(TextLine, HexPadsToTheMinimumAndGrowsPastIt) {
  struct Case {
    uint32_t value;
    int digits;
    const char* expected;
  };
  // A minimum of 0 still writes "0" for zero, and 0xFFFFFFFF grows past a minimum of 4 to all
  // eight digits.
  for (const Case& c :
       {Case{0, 0, "0"}, Case{0, 4, "0000"}, Case{0xAB, 2, "AB"}, Case{0x38005, 0, "38005"},
        Case{0x1234, 6, "001234"}, Case{0x10000, 4, "10000"}, Case{0xFFFFFFFF, 4, "FFFFFFFF"}}) {
    TextLine line{};
    line_hex(line, c.value, c.digits);
    EXPECT_EQ(text_of(line), c.expected) << c.value;
  }
}

TEST(TextLine, DecimalIsSigned) {
  // INT32_MIN is the one value whose magnitude, 2147483648, is larger than INT32_MAX, so it tests
  // the sign at its limit.
  for (const auto& [value, expected] : {std::pair<int32_t, const char*>{0, "0"},
                                        {-1, "-1"},
                                        {24576, "24576"},
                                        {INT32_MIN, "-2147483648"},
                                        {INT32_MAX, "2147483647"}}) {
    TextLine line{};
    line_decimal(line, value);
    EXPECT_EQ(text_of(line), expected);
  }
}

TEST(TextLine, LineBreaksBecomeCrLfAndOverflowIsDropped) {
  TextLine line{};
  line_text(line, "\na\n");
  EXPECT_EQ(text_of(line), "\r\na\r\n");
  // The line already holds 5 bytes. Adding twice the buffer's size stops the length at
  // kTextLineSize, and the rest is dropped.
  line_text(line, std::string(2 * kTextLineSize, 'x').c_str());
  EXPECT_EQ(line.length, kTextLineSize);
}

TEST(TextLine, RangeGivesTwoOffsetsOfAtLeastSixDigits) {
  TextLine line{};
  // 0x38000 is padded to six digits, "038000", while 0x1234567 needs seven and gets them, with '-'
  // between the two.
  line_range(line, 0x38000, 0x1234567);
  EXPECT_EQ(text_of(line), "038000-1234567");
}

TEST(TextLine, SendLineHandsTheWholeLineToTheSink) {
  TextLine line{};
  line_text(line, "\n[FILE] ");
  StringSink sink;
  EXPECT_TRUE(send_line(sink, line));
  EXPECT_EQ(sink.bytes, "\r\n[FILE] ");
  // A limit of 0 makes the sink refuse every byte, so send_line reports failure.
  sink.fail_after = 0;
  EXPECT_FALSE(send_line(sink, line));
}

}  // namespace
}  // namespace quorin::test
