// What the helper programs' ROMs share: their size.
#pragma once

#include <cstddef>

#include "rom/game.h"

namespace quorin::tools {

// The size of the ROMs the helper programs write: larger than every address the tool reads.
inline constexpr size_t kRomSize = 512 * 1024;
static_assert(kRomSize >= kWholeRomSize);

}  // namespace quorin::tools
