/*
 * Tests table_set and table_clear on the fixture's CharacterTable by reading its text and length
 * arrays directly.
 */
#include "table/character_table.h"

#include <gtest/gtest.h>

#include <string>

#include "support/table_fixture.h"

namespace quorin::test {
namespace {

const uint8_t* bytes(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

TEST(CharacterTable, SetStoresTextAndLengthAndClipsAtThirtyNine) {
  TableFixture t;
  CharacterTable& table = *t.table;
  // Longer than kSlotTextMax, so both the stored text and the length are cut to that limit.
  const std::string long_text(45, 'x');
  table_set(table, 0xFA05, bytes(long_text), long_text.size());
  EXPECT_EQ(std::string(table.text[0xFA05]), std::string(kSlotTextMax, 'x'));
  EXPECT_EQ(table.length[0xFA05], kSlotTextMax);

  // A shorter value leaves nothing of the longer one behind.
  table_set(table, 0xFA05, bytes("ab"), 2);
  // Compares all kSlotSize bytes, so any 'x' left past "ab" would fail.
  EXPECT_EQ(std::string(table.text[0xFA05], kSlotSize), "ab" + std::string(kSlotSize - 2, '\0'));
  EXPECT_EQ(table.length[0xFA05], 2);

  table_set(table, 0xFA05, bytes(""), 0);
  EXPECT_EQ(table.length[0xFA05], 0);
  EXPECT_EQ(table.text[0xFA05][0], '\0');
}

TEST(CharacterTable, ClearEmptiesEverySlot) {
  TableFixture t;
  CharacterTable& table = *t.table;
  // Stepping by 0x101 sets keys 0x0000, 0x0101, 0x0202 and on; 0xFFFF is set on its own.
  for (uint32_t key = 0; key < kSlotCount; key += 0x101)
    table_set(table, key, bytes("v"), 1);
  table_set(table, 0xFFFF, bytes("last"), 4);
  table_clear(table);
  // Every slot is checked, not only those set, down to all kSlotSize bytes.
  for (uint32_t key = 0; key < kSlotCount; ++key) {
    ASSERT_EQ(table.length[key], 0) << key;
    ASSERT_EQ(std::string(table.text[key], kSlotSize), std::string(kSlotSize, '\0')) << key;
  }
}

}  // namespace
}  // namespace quorin::test
