// One whole run written out by hand: a ROM with strings, control codes and faults in its banks
// and intro blocks, its two tables, and the console and scripts the tool must give for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/tool_runner.h"

namespace quorin::test {

// A section trailer for a range such as "038000-03800E".
std::string trailer(const std::string& range);
// The intro section of a block that dumps without fault: `lines` lines `line` and its trailer.
std::string intro_block(uint32_t address, uint32_t end, const std::string& line, int lines);

// Writes the ROM at rom_path and table/ and an empty text/ in folder, all below dir.
void lay_out_whole_run(const ToolDirectory& dir, const std::string& rom_path,
                       const std::string& folder = "");
// The console (standard output) of the run.
std::string whole_run_console();
// Checks both scripts in folder/text/ below dir.
void expect_whole_run_scripts(const ToolDirectory& dir, const std::string& folder = "");

}  // namespace quorin::test
