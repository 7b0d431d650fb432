// The intro text: lines of a fixed number of bytes with no end codes, in five contiguous blocks.
#pragma once

#include <cstdint>

#include "rom/game.h"

namespace quorin {

struct DumpContext;

// Dumps the five intro blocks in order; a fault in one does not stop the next.
void dump_fixed_blocks(DumpContext& dump);
// Dumps one block of `lines` lines of `characters_per_line` bytes (both at least 1).
void dump_fixed_block(DumpContext& dump, uint32_t address, int characters_per_line, int lines);

}  // namespace quorin
