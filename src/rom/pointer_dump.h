// The three text banks: each starts with a table of 16-bit pointers, immediately followed by the
// strings they point to.
#pragma once

#include <cstdint>
#include <iterator>

#include "rom/dump_report.h"

namespace quorin {

struct DumpState;

inline constexpr uint32_t kTextBanks[] = {0x38000, 0x3C000, 0x4C000};
// A text bank fills the CPU's switchable area, 0x4000-0x7FFF.
inline constexpr uint32_t kTextBankSize = 0x4000;
// A whole ROM of the game reaches at least to the end of its last text bank.
inline constexpr uint32_t kWholeRomSize = kTextBanks[std::size(kTextBanks) - 1] + kTextBankSize;

// The bytes of a string: text bytes up to kLastTextByte, then bytes no string holds
// (kFirstInvalidByte to kLastInvalidByte), then the control codes from kFirstControlCode on.
inline constexpr uint8_t kLastTextByte = kFirstInvalidByte - 1;
inline constexpr uint8_t kFirstControlCode = 0xF0;
// Control codes the dump treats apart from the others.
inline constexpr uint8_t kLineBreakCode = 0xF0;        // a line break: one in the script too
inline constexpr uint8_t kEndWithFourArgs = 0xF1;      // ends the string after 4 argument bytes
inline constexpr uint8_t kEndWithTwoArgs = 0xF2;       // ends the string after 2 argument bytes
inline constexpr uint8_t kFirstPairCode = 0xFA;        // looked up with its argument as a pair
inline constexpr uint8_t kSecondPairCode = 0xFD;       // looked up with its argument as a pair
inline constexpr uint8_t kSecondLineBreakCode = 0xFE;  // a line break: one in the script too
inline constexpr uint8_t kEndOfString = 0xFF;

// Argument bytes that follow each control code 0xF0-0xFF, indexed by code - 0xF0.
inline constexpr uint8_t kControlArgCounts[16] = {0, 4, 2, 0, 1, 0, 0, 0, 0, 2, 1, 0, 1, 1, 0, 0};

// Dumps the three text banks in order, numbering entries consecutively across them from 0.
void dump_pointer_banks(DumpState& dump);
// Dumps the bank at address, numbering its entries from entry_index on (advanced by one per
// pointer written).
void dump_pointer_bank(DumpState& dump, uint32_t address, int32_t& entry_index);
// Writes the next n bytes at the cursor as "<$XX>" tokens, advancing the cursor by one per byte;
// bytes at or past the window's end read as 0x00.
void dump_raw_bytes(DumpState& dump, int n);

}  // namespace quorin
