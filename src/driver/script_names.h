// The names a script is written through besides its own: the unfinished file a run writes before
// it puts the script in place, and the numbered names earlier scripts are kept under. For the
// script "text//script.txt" they are "text//script.unfinished.txt" and "text//script.N.txt".
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorin {

// Kept scripts are numbered from 1 up to this; a number with more digits is no kept script's.
inline constexpr uint32_t kMaxKeptNumber = 999999999;

// Writes the unfinished file's path for script_path (which ends in ".txt") into out; false when
// it does not fit in capacity.
bool unfinished_script_path(const char* script_path, char* out, size_t capacity);
// Writes the path script_path is kept under with number n into out; false when it does not fit.
bool kept_script_path(const char* script_path, uint32_t n, char* out, size_t capacity);
// The number of the kept copy of script_path that a file called `name` (a name in the script's
// folder, without a folder) is: N for "script.N.txt" (1 to kMaxKeptNumber), else 0.
uint32_t kept_script_number(const char* script_path, const char* name);

}  // namespace quorin
