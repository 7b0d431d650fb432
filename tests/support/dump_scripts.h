// Both scripts of a ROM and its tables as the dumps write them, made in memory with the dumps of
// the rom layer alone: fixtures for the script readers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorin::test {

// The main script of rom through the table text `table`.
std::string main_script_of(const std::vector<uint8_t>& rom, const std::string& table);
// The intro script of rom through the table text `table`.
std::string intro_script_of(const std::vector<uint8_t>& rom, const std::string& table);

// A whole ROM of the game's size with a few strings in each text bank: the pointer dump's worked
// example in the first bank (strings at 038008, 03800B and 038010, entries 0-3), one string
// (entry 4) cut short at its second byte in the second, one (entry 5) cut at its first byte in the
// third. Its intro is all 01 bytes.
std::vector<uint8_t> small_text_rom();
// small_text_rom() with intro blocks cut short: block 1 in its fourth line, block 3 at its first
// byte, block 5 in its line.
std::vector<uint8_t> small_text_rom_cut_intro();

}  // namespace quorin::test
