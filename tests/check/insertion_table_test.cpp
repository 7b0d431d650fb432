#include "check/insertion_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/cases.h"

namespace quorin::test {
namespace {

// An insertion table read from text.
std::unique_ptr<InsertionTable> table_of(const std::string& text) {
  auto table = std::make_unique<InsertionTable>();
  insertion_begin(*table);
  insertion_feed(*table, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  insertion_end(*table);
  return table;
}

// Where text stands: which entry writes it, and how many bytes of the text that covers.
struct MatchCase : NamedCase {
  std::string table;
  std::string text;
  uint32_t key;
  size_t size;  // 0: no entry's text stands there
};

class LongestEntry : public testing::TestWithParam<MatchCase> {};

TEST_P(LongestEntry, TheLongestTextThatStandsThere) {
  const MatchCase& c = GetParam();
  const auto table = table_of(c.table);
  const EntryMatch match =
      longest_entry(*table, reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size());
  EXPECT_EQ(match.size, c.size);
  if (c.size > 0) {
    EXPECT_EQ(match.key, c.key);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LongestEntry,
    testing::Values(MatchCase{{"OneLetter"}, "41=a\r\n42=b\r\n", "ba", 0x42, 1},
                    MatchCase{{"LongerTextFirst"}, "41=a\r\n60=ab\r\n", "abc", 0x60, 2},
                    MatchCase{
                        {"ShorterWhereTheLongerDoesNotFit"}, "41=a\r\n60=ab\r\n", "ac", 0x41, 1},
                    MatchCase{{"LongerTextCutByTheEnd"}, "41=a\r\n60=ab\r\n", "a", 0x41, 1},
                    MatchCase{{"OnlyLongerTextsStartSo"}, "60=ab\r\n", "a", 0, 0},
                    MatchCase{{"NoEntryStartsSo"}, "41=a\r\n", "z", 0, 0},
                    MatchCase{{"SameTextTheEarlierLineWrites"}, "50=a\r\n41=a\r\n", "a", 0x50, 1},
                    MatchCase{{"PairEntry"}, "FA02=sword\r\n41=s\r\n", "swords", 0xFA02, 5},
                    MatchCase{{"UtfEightLetter"}, "41=\xC3\xB3\r\n", "\xC3\xB3x", 0x41, 2},
                    MatchCase{{"NothingLeft"}, "41=a\r\n", "", 0, 0}),
    CaseName());

}  // namespace
}  // namespace quorin::test
