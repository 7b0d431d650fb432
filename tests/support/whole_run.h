// One whole run written out by hand: a ROM with strings, control codes and faults in its banks
// and intro blocks, its two tables, and the console and scripts the tool must give for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/tool_runner.h"

namespace quorin::test {

// Gives rom (at least its header long) the checksum its header needs to pass the check every
// Game Boy makes at power-on. The header lies in the first bank, which no dump reads.
void put_valid_header(std::vector<uint8_t>& rom);

// A whole ROM of zero bytes with a valid header: every bank has an empty pointer table, every
// intro byte is 0x00.
std::vector<uint8_t> zero_rom();
// The console (standard output) of a run over zero_rom() without tables.
std::string zero_rom_console();
// The scripts of a run over zero_rom() without tables.
std::string zero_rom_main_script();
std::string zero_rom_intro_script();

// Writes the ROM (with a valid header) at rom_path and table/ and an empty text/ in folder, all
// below dir.
void lay_out_whole_run(const ToolDirectory& dir, const std::string& rom_path,
                       const std::string& folder = "");
// The console (standard output) of the run.
std::string whole_run_console();
// Checks both scripts in folder/text/ below dir.
void expect_whole_run_scripts(const ToolDirectory& dir, const std::string& folder = "");

}  // namespace quorin::test
