// A dump of bank 0x38000 written out plainly from the rules, every string decoded afresh and
// nothing kept: what the dump with its kept strings must give byte for byte. Built with the
// support library, optimised, as the tests feed it whole banks of random strings.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "table/character_table.h"

namespace quorin::test {

inline constexpr uint32_t kPlainBank = 0x38000;

struct PlainDump {
  std::string script;   // the bank's section
  std::string console;  // its console line
};

// The dump of bank 0x38000 of rom (at least 0x44000 bytes) through table.
PlainDump plain_dump_bank(const std::vector<uint8_t>& rom, const CharacterTable& table);
// Where two outputs first differ, with some bytes of each from there.
::testing::AssertionResult same_bytes(const std::string& got, const std::string& want);
// A random table: most text bytes have one to 39 letters, some control codes and pair keys too.
std::string random_table(std::mt19937& random);
// A table that gives every byte a text of its own, "{xx}" in lower case, which no token looks
// like: written back, every text is its own byte again.
std::string distinct_table();
// The bytes of one string: text bytes with now and then a control code and its arguments, then
// an end code. Arguments are small so that pointers onto them land on other text codes.
std::vector<uint8_t> random_string_bytes(std::mt19937& random, size_t codes);

}  // namespace quorin::test
