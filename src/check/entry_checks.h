// The checks of the entries the loader read: a pair the dump never looks up, a key given again or
// emptied, and the entry's text: cut, ended by a NUL, with spaces at its edges, tokens the dump
// writes, what looks like a comment or another entry, '=' typed twice, invisible characters, its
// encoding. At the end of the file, the codes whose texts are the same.
#pragma once

#include <cstddef>
#include <cstdint>

#include "check/raw_lines.h"
#include "check/table_check.h"
#include "table/table_loader.h"

namespace quorin {

// Checks the entry on the line numbered `line` by the loader, whose first editor line is head:
// records its findings and notes the line as the one that last gave its key a value. had_text:
// the key had a text before this line; from: bytes of a byte-order mark the loader skipped at
// head's start.
void check_entry(TableCheck& c, uint32_t line, const TableLine& entry, bool had_text,
                 const LineView& head, size_t from);

// Once the whole file is read: codes whose texts are equal, each but the first (by line) with a
// finding that names the first. Codes whose text the dump never writes take no part.
void check_equal_texts(TableCheck& c);

}  // namespace quorin
