// What the helper programs' ROMs share: their size and a cartridge header that passes the check
// every Game Boy makes at power-on.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rom/game.h"
#include "rom/rom_check.h"

namespace quorin::tools {

// The size of the ROMs the helper programs write: larger than every address the tool reads.
inline constexpr size_t kRomSize = 512 * 1024;
static_assert(kRomSize >= kWholeRomSize);

// The title's room in the header, from its first summed byte.
inline constexpr size_t kTitleSize = 16;

// Writes the title (at most kTitleSize bytes, the rest of its room zero) into the header of rom,
// then the header's checksum. The header lies in the first bank, far from the text.
inline void put_header(std::vector<uint8_t>& rom, const char* title) {
  std::memset(&rom[kHeaderSumFirst], 0, kTitleSize);
  std::memcpy(&rom[kHeaderSumFirst], title, std::min(std::strlen(title), kTitleSize));
  rom[kHeaderChecksumAt] = header_checksum(rom.data());
}

}  // namespace quorin::tools
