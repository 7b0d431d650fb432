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

}  // namespace quorin::test
