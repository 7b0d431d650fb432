#include "check/insertion_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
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
    testing::Values(
        MatchCase{{"OneLetter"}, "41=a\r\n42=b\r\n", "ba", 0x42, 1},
        MatchCase{{"LongerTextFirst"}, "41=a\r\n60=ab\r\n", "abc", 0x60, 2},
        MatchCase{{"ShorterWhereTheLongerDoesNotFit"}, "41=a\r\n60=ab\r\n", "ac", 0x41, 1},
        MatchCase{{"LongerTextCutByTheEnd"}, "41=a\r\n60=ab\r\n", "a", 0x41, 1},
        MatchCase{{"OnlyLongerTextsStartSo"}, "60=ab\r\n", "a", 0, 0},
        MatchCase{{"NoEntryStartsSo"}, "41=a\r\n", "z", 0, 0},
        MatchCase{{"SameTextTheEarlierLineWrites"}, "50=a\r\n41=a\r\n", "a", 0x50, 1},
        MatchCase{
            {"SameTwoLettersTheEarlierLineWrites"}, "61=ab\r\n41=a\r\n60=ab\r\n", "abc", 0x61, 2},
        MatchCase{
            {"TwoLettersWhereTheLongerDoesNotFit"}, "41=a\r\n60=ab\r\n62=abc\r\n", "abd", 0x60, 2},
        MatchCase{{"PairEntry"}, "FA02=sword\r\n41=s\r\n", "swords", 0xFA02, 5},
        MatchCase{{"UtfEightLetter"}, "41=\xC3\xB3\r\n", "\xC3\xB3x", 0x41, 2},
        MatchCase{{"NothingLeft"}, "41=a\r\n", "", 0, 0}),
    CaseName());

// Random tables of texts of one to four letters (mostly short) over four letters, keys repeated now
// and then (the later line replaces the earlier), against a plain search of every entry: the
// longest text the place starts with, a tie to the entry given by the earlier line.
TEST(LongestEntry, RandomTablesAgreeWithEveryEntrySearched) {
  std::mt19937 rng(20261213);
  for (int round = 0; round < 500; ++round) {
    std::string text;
    std::map<uint32_t, std::pair<int, std::string>> entries;  // key: its line and text
    const int lines = 1 + static_cast<int>(rng() % 40);
    for (int line = 1; line <= lines; ++line) {
      const uint32_t key = rng() % 4 == 0 ? 0xF000 + rng() % 8 : rng() % 16;
      std::string letters;
      for (uint32_t i = 0, n = rng() % 8 == 0 ? 4 : 1 + rng() % 3; i < n; ++i)
        letters += static_cast<char>('a' + rng() % 4);
      char head[8];
      std::snprintf(head, sizeof head, key > 0xFF ? "%04X=" : "%02X=", key);
      text += head + letters + "\r\n";
      entries[key] = {line, letters};
    }
    const auto table = table_of(text);
    std::string place;
    for (uint32_t i = 0, n = rng() % 6; i < n; ++i)
      place += static_cast<char>(rng() % 9 == 0 ? 'e' : 'a' + rng() % 4);
    size_t want_size = 0;
    uint32_t want_key = 0;
    int want_line = 0;
    for (const auto& [key, entry] : entries) {
      const auto& [line, letters] = entry;
      if (place.compare(0, letters.size(), letters) != 0) continue;
      if (letters.size() > want_size || (letters.size() == want_size && line < want_line)) {
        want_size = letters.size();
        want_key = key;
        want_line = line;
      }
    }
    const EntryMatch match =
        longest_entry(*table, reinterpret_cast<const uint8_t*>(place.data()), place.size());
    ASSERT_EQ(match.size, want_size) << text << "at \"" << place << '"';
    if (want_size > 0) {
      ASSERT_EQ(match.key, want_key) << text << "at \"" << place << '"';
    }
  }
}

}  // namespace
}  // namespace quorin::test
