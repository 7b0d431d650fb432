/*
 * Tests how the files beside a script are named: its dump base, its review list, its numbered kept
 * copies and the temporary new file. It also checks that a buffer with no room for the terminator
 * is refused. kept_set_number gives the set number of a numbered copy of the same script or of its
 * base, and 0 for any other name.
 */
#include "driver/script_names.h"

#include <gtest/gtest.h>

#include <string>

namespace quorin::test {
namespace {

TEST(ScriptNames, EveryFileOfAScriptStandsBesideIt) {
  char path[64];
  ASSERT_TRUE(base_path("text//script.txt", path, sizeof path));
  EXPECT_STREQ(path, "text//script.dump.txt");
  ASSERT_TRUE(review_path("text//script_intro.txt", path, sizeof path));
  EXPECT_STREQ(path, "text//script_intro.review.txt");
  ASSERT_TRUE(kept_script_path("text//script_intro.txt", 12, path, sizeof path));
  EXPECT_STREQ(path, "text//script_intro.12.txt");
  ASSERT_TRUE(kept_base_path("text//script.txt", 3, path, sizeof path));
  EXPECT_STREQ(path, "text//script.3.dump.txt");
  // The highest allowed set number is written out in full, nine digits.
  ASSERT_TRUE(kept_script_path("text//script.txt", kMaxKeptNumber, path, sizeof path));
  EXPECT_STREQ(path, "text//script.999999999.txt");
  ASSERT_TRUE(new_file_path("text//script.dump.txt", path, sizeof path));
  EXPECT_STREQ(path, "text//script.dump.txt.quorin-dump-new");
  // "text//script.1.txt" and its terminator take 19 bytes.
  EXPECT_TRUE(kept_script_path("text//script.txt", 1, path, 19));
  // At 18 bytes there is no room left for the terminator, so the call returns false.
  EXPECT_FALSE(kept_script_path("text//script.txt", 1, path, 18));
}

TEST(ScriptNames, OnlyNumberedCopiesOfTheSameScriptAndItsBaseCount) {
  struct Case {
    const char* name;
    uint32_t number;
  };
  // Leading zeros are read (007 gives 7). Each of these gives 0: zero, a ten-digit number, an
  // empty, signed or non-digit field, another stem or letter case, a review or doubled dump
  // suffix, and anything after .txt.
  for (const Case& c :
       {Case{"script.1.txt", 1}, Case{"script.42.txt", 42}, Case{"script.007.txt", 7},
        Case{"script.5.dump.txt", 5}, Case{"script.999999999.txt", 999999999},
        Case{"script.1000000000.txt", 0}, Case{"script.0.txt", 0}, Case{"script.txt", 0},
        Case{"script..txt", 0}, Case{"script.1.txt~", 0}, Case{"script.1x.txt", 0},
        Case{"script.-1.txt", 0}, Case{"script_intro.3.txt", 0}, Case{"Script.3.txt", 0},
        Case{"script.dump.txt", 0}, Case{"script.3.review.txt", 0},
        Case{"script.3.dump.dump.txt", 0}, Case{"script.txt.quorin-dump-new", 0},
        Case{"xscript.3.txt", 0}})
    EXPECT_EQ(kept_set_number("text//script.txt", c.name), c.number) << c.name;
  // The intro script only counts copies under its own stem, so the main script's copy gives 0.
  EXPECT_EQ(kept_set_number("text//script_intro.txt", "script_intro.3.txt"), 3u);
  EXPECT_EQ(kept_set_number("text//script_intro.txt", "script_intro.4.dump.txt"), 4u);
  EXPECT_EQ(kept_set_number("text//script_intro.txt", "script.3.txt"), 0u);
}

}  // namespace
}  // namespace quorin::test
