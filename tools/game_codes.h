// The game's layout and control codes as the helper programs name them (the names of the example
// tables), taken from the tool's own constants.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rom/bank_window.h"
#include "rom/fixed_dump.h"
#include "rom/pointer_dump.h"

namespace quorin::tools {

// The size of the ROMs the helper programs write: larger than every address the tool reads.
inline constexpr size_t kRomSize = 512 * 1024;
static_assert(kRomSize >= kWholeRomSize);
// The window index of a bank's first byte: where the game's pointers into it start.
inline constexpr uint32_t kBankCpuStart = kWindowBankStart;

inline constexpr uint8_t kLine = kLineBreakCode;
inline constexpr uint8_t kEndArgs4 = kEndWithFourArgs;
inline constexpr uint8_t kEndArgs2 = kEndWithTwoArgs;
inline constexpr uint8_t kItem = kFirstPairCode;
inline constexpr uint8_t kName = kSecondPairCode;
inline constexpr uint8_t kPage = kSecondLineBreakCode;
inline constexpr uint8_t kEnd = kEndOfString;
// Two codes the dump gives no role of their own: a wait with one argument byte and a sound with
// two.
inline constexpr uint8_t kWait = 0xF4;
inline constexpr uint8_t kSound = 0xF9;
static_assert(kControlArgCounts[kWait - kFirstControlCode] == 1 &&
              kControlArgCounts[kSound - kFirstControlCode] == 2);

}  // namespace quorin::tools
