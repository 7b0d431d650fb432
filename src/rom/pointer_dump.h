// The three text banks: each starts with a table of 16-bit pointers, immediately followed by the
// strings they point to.
#pragma once

#include <cstdint>

#include "rom/game.h"

namespace quorin {

struct DumpContext;

// Dumps the three text banks in order, numbering entries consecutively across them from 0.
void dump_pointer_banks(DumpContext& dump);
// Dumps the bank at address, numbering its entries from entry_index on (advanced by one per
// pointer written).
void dump_pointer_bank(DumpContext& dump, uint32_t address, int32_t& entry_index);
// Writes the next n bytes at the cursor as "<$XX>" tokens, advancing the cursor by one per byte;
// bytes at or past the window's end read as 0x00.
void dump_raw_bytes(DumpContext& dump, int n);

}  // namespace quorin
