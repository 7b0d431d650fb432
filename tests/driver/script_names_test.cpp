#include "driver/script_names.h"

#include <gtest/gtest.h>

#include <string>

namespace quorin::test {
namespace {

TEST(ScriptNames, UnfinishedAndKeptNamesStandBesideTheScript) {
  char path[64];
  ASSERT_TRUE(unfinished_script_path("text//script.txt", path, sizeof path));
  EXPECT_STREQ(path, "text//script.unfinished.txt");
  ASSERT_TRUE(kept_script_path("text//script_intro.txt", 12, path, sizeof path));
  EXPECT_STREQ(path, "text//script_intro.12.txt");
  ASSERT_TRUE(kept_script_path("text//script.txt", kMaxKeptNumber, path, sizeof path));
  EXPECT_STREQ(path, "text//script.999999999.txt");
  // "text//script.1.txt" and its terminator take 19 bytes.
  EXPECT_TRUE(kept_script_path("text//script.txt", 1, path, 19));
  EXPECT_FALSE(kept_script_path("text//script.txt", 1, path, 18));
}

TEST(ScriptNames, OnlyNumberedCopiesOfTheSameScriptCount) {
  struct Case {
    const char* name;
    uint32_t number;
  };
  for (const Case& c :
       {Case{"script.1.txt", 1}, Case{"script.42.txt", 42}, Case{"script.007.txt", 7},
        Case{"script.999999999.txt", 999999999}, Case{"script.1000000000.txt", 0},
        Case{"script.0.txt", 0}, Case{"script.txt", 0}, Case{"script..txt", 0},
        Case{"script.1.txt~", 0}, Case{"script.1x.txt", 0}, Case{"script.-1.txt", 0},
        Case{"script_intro.3.txt", 0}, Case{"Script.3.txt", 0}, Case{"script.unfinished.txt", 0},
        Case{"xscript.3.txt", 0}})
    EXPECT_EQ(kept_script_number("text//script.txt", c.name), c.number) << c.name;
  EXPECT_EQ(kept_script_number("text//script_intro.txt", "script_intro.3.txt"), 3u);
  EXPECT_EQ(kept_script_number("text//script_intro.txt", "script.3.txt"), 0u);
}

}  // namespace
}  // namespace quorin::test
