#include "driver/table_findings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/memory_sinks.h"
#include "support/tool_runner.h"

namespace quorin::test {
namespace {

std::string no_equals(int line) {
  return "- line " + std::to_string(line) +
         ": error: this line starts with a letter or digit but has no '=', so the dump ignores "
         "it; write it as KEY=TEXT (for example 41=A), or start it with # if it is a comment\r\n";
}

// What the checker finds in a table file: the counts, and the first errors in its own words,
// never a warning among them.
TEST(TableFindings, TheFirstErrorsAndTheCounts) {
  static TableFindingsContext ctx;
  static TableFindings findings;
  struct Case {
    const char* name;
    std::string table;
    uint32_t errors;
    uint32_t warnings;
    std::string shown;
  };
  std::string many = "41= A\r\n";  // a warning on the first line
  std::string first_five;
  for (int line = 2; line <= 8; ++line) {
    many += "Table\r\n";
    if (line <= 6) first_five += no_equals(line);
  }
  const Case cases[] = {
      {"MoreErrorsThanShown", many, 7, 1, first_five},
      {"FewerErrorsThanShown", "41= A\r\nTable\r\n41=B\r\n", 1, 2, no_equals(2)},
      {"WarningsAlone", "41= A\r\n", 0, 1, ""},
      {"Clean", "41=A\r\n", 0, 0, ""},
  };
  const auto expect_found = [&](const Case& c) {
    EXPECT_TRUE(findings.checked);
    EXPECT_EQ(findings.errors, c.errors);
    EXPECT_EQ(findings.warnings, c.warnings);
    EXPECT_EQ(std::string(findings.errors_text, findings.errors_size), c.shown);
    EXPECT_EQ(findings.errors_shown, c.errors < kErrorsShownMax ? c.errors : kErrorsShownMax);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolDirectory dir;
    dir.write_file("t.txt", c.table);
    find_table_errors(ctx, (dir.path() / "t.txt").string().c_str(), findings);
    expect_found(c);
    // The same table held in memory, handed over in small pieces.
    StringSource source(c.table, 5);
    find_source_errors(ctx, source, findings);
    expect_found(c);
  }
  ToolDirectory dir;
  find_table_errors(ctx, (dir.path() / "absent.txt").string().c_str(), findings);
  EXPECT_FALSE(findings.checked);
  EXPECT_EQ(findings.errors_size, 0u);
  // A source that fails before its end gives no findings, whatever the check before found.
  StringSource many_source(many);
  find_source_errors(ctx, many_source, findings);
  StringSource broken("41=A\r\n", SIZE_MAX, true);
  find_source_errors(ctx, broken, findings);
  EXPECT_FALSE(findings.checked);
  EXPECT_EQ(findings.errors, 0u);
  EXPECT_EQ(findings.errors_size, 0u);
}

}  // namespace
}  // namespace quorin::test
