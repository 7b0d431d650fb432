// The files that belong to a script besides itself. For the script "text//script.txt" they are its
// base "text//script.dump.txt" (the exact bytes of the dump it was written from), its review list
// "text//script.review.txt", the kept sets "text//script.N.txt" with "text//script.N.dump.txt",
// and the new files a run writes before it puts them in place, named as nobody names a file of
// their own: the path followed by ".quorin-dump-new".
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorin {

// Kept sets are numbered from 1 up to this; a number with more digits is no kept set's.
inline constexpr uint32_t kMaxKeptNumber = 999999999;
// What a new file's name adds to the name of the file it will replace.
inline constexpr char kNewFileSuffix[] = ".quorin-dump-new";

// Each writes a path derived from script_path (which ends in ".txt") into out, and returns false
// when it does not fit in capacity.
bool base_path(const char* script_path, char* out, size_t capacity);
bool review_path(const char* script_path, char* out, size_t capacity);
// The kept copy of the script in set n, and of its base.
bool kept_script_path(const char* script_path, uint32_t n, char* out, size_t capacity);
bool kept_base_path(const char* script_path, uint32_t n, char* out, size_t capacity);
// The new file a run writes for the file at path (any path).
bool new_file_path(const char* path, char* out, size_t capacity);

// The number of the kept set of script_path that a file called `name` (a name in the script's
// folder, without a folder) belongs to: N for "script.N.txt" and "script.N.dump.txt" (1 to
// kMaxKeptNumber), else 0.
uint32_t kept_set_number(const char* script_path, const char* name);

}  // namespace quorin
