// The game's layout and codes: where its text lies in the ROM and what each byte of it means.
// Every part of the tool that knows the game (the dumps, the checker, the helper programs, the
// tests' builders) takes them from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace quorin {

// --- Where the text lies ---

// The three text banks, in dump order. Each starts with a table of 16-bit pointers, immediately
// followed by the strings they point to.
inline constexpr uint32_t kTextBanks[] = {0x38000, 0x3C000, 0x4C000};
// A text bank fills the CPU's switchable area, 0x4000-0x7FFF.
inline constexpr uint32_t kTextBankSize = 0x4000;
// A whole ROM of the game reaches at least to the end of its last text bank.
inline constexpr uint32_t kWholeRomSize = kTextBanks[std::size(kTextBanks) - 1] + kTextBankSize;

// One intro block: lines of a fixed number of bytes, with no end codes.
struct IntroBlock {
  uint32_t address;  // ROM offset of the block's first byte
  int characters_per_line;
  int lines;
};

// The five intro blocks, in dump order; together they cover 0x10AF5 up to 0x10CE9.
inline constexpr IntroBlock kIntroBlocks[] = {
    {0x10AF5, 15, 16}, {0x10BE5, 15, 16}, {0x10CD5, 3, 1}, {0x10CD8, 7, 1}, {0x10CDF, 10, 1},
};

// The ROM offset just past a block.
constexpr uint32_t block_end(const IntroBlock& block) {
  return block.address + static_cast<uint32_t>(block.characters_per_line * block.lines);
}

// --- What the bytes of a string mean ---

// Text bytes up to kLastTextByte; then bytes no string holds (kFirstInvalidByte to
// kLastInvalidByte), which stop a dump; then the control codes from kFirstControlCode on.
inline constexpr uint8_t kFirstInvalidByte = 0xC3;
inline constexpr uint8_t kLastInvalidByte = 0xEF;
inline constexpr uint8_t kLastTextByte = kFirstInvalidByte - 1;
inline constexpr uint8_t kFirstControlCode = 0xF0;

// Control codes with a role of their own.
inline constexpr uint8_t kLineBreakCode = 0xF0;        // a line break: one in the script too
inline constexpr uint8_t kEndWithFourArgs = 0xF1;      // ends the string after 4 argument bytes
inline constexpr uint8_t kEndWithTwoArgs = 0xF2;       // ends the string after 2 argument bytes
inline constexpr uint8_t kFirstPairCode = 0xFA;        // looked up with its argument as a pair
inline constexpr uint8_t kSecondPairCode = 0xFD;       // looked up with its argument as a pair
inline constexpr uint8_t kSecondLineBreakCode = 0xFE;  // a line break: one in the script too
inline constexpr uint8_t kEndOfString = 0xFF;
// Two codes the dumps give no role of their own, which the helper programs use: a wait with one
// argument byte and a sound with two.
inline constexpr uint8_t kWaitCode = 0xF4;
inline constexpr uint8_t kSoundCode = 0xF9;

// The two codes whose argument byte is looked up together with them, as one key.
inline constexpr uint8_t kPairHeads[] = {kFirstPairCode, kSecondPairCode};

// Argument bytes that follow each control code 0xF0-0xFF, indexed by code - 0xF0.
inline constexpr uint8_t kControlArgCounts[16] = {0, 4, 2, 0, 1, 0, 0, 0, 0, 2, 1, 0, 1, 1, 0, 0};

constexpr bool is_invalid_byte(uint8_t c) {
  return c >= kFirstInvalidByte && c <= kLastInvalidByte;
}
constexpr bool is_pair_head(uint8_t c) {
  return c == kFirstPairCode || c == kSecondPairCode;
}
constexpr bool is_line_break_code(uint8_t c) {
  return c == kLineBreakCode || c == kSecondLineBreakCode;
}
constexpr bool is_end_code(uint8_t c) {
  return c == kEndWithFourArgs || c == kEndWithTwoArgs || c == kEndOfString;
}
// The argument bytes that follow control code c (0xF0-0xFF) in a string.
constexpr int control_arg_count(uint8_t c) {
  return kControlArgCounts[c - kFirstControlCode];
}

static_assert(control_arg_count(kWaitCode) == 1 && control_arg_count(kSoundCode) == 2);

// --- The keys the dumps look up ---

// One-byte codes use the keys 0x00-0xFF; a pair head and its argument byte use the key
// head * 256 + argument. No other key is ever looked up.
inline constexpr uint32_t kLastByteKey = 0xFF;
constexpr uint32_t pair_key(uint8_t head, uint8_t argument) {
  return uint32_t{head} << 8 | argument;
}

}  // namespace quorin
