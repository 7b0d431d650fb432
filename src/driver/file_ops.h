// What the working directory's files need of the file system beyond opening them: telling what a
// path names, a second name for a file, renaming one over another, comparing and syncing. Paths
// are UTF-8; on Windows they are used by their UTF-16 names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "driver/workspace.h"

namespace quorin {

// What path names; a symbolic link is not followed.
PathKind path_kind(const char* path);
// Creates a file at path, where nothing may stand yet, for binary writing; nullptr when that
// failed (also when something stands there: a link planted there is not followed).
std::FILE* create_new_file(const char* path);
// Removes the file at path (never a folder); false when it could not be removed.
bool remove_file(const char* path);
// Gives the file at path the second name kept: a hard link where the file system has them, else a
// copy. Never replaces a file called kept; false when kept exists or neither could be made.
bool keep_file_as(const char* path, const char* kept);
// Copies the bytes of the file at from into a new file at to (which must not exist yet), through
// the system's copy call where it has one, and syncs it to the disk when sync; false when that
// failed, and then nothing is left at to.
bool copy_to_new_file(const char* from, const char* to, bool sync);
// Marks the file at path read-only, so that an editor warns before saving over it (on POSIX: no
// write permission for anyone); false when that failed.
bool mark_read_only(const char* path);
// Lets the file at path be replaced even when it is marked read-only (Windows refuses to replace a
// read-only file; elsewhere its folder alone decides).
void allow_replacing(const char* path);
// Renames the file at from over the one at to in a single step: to names the old file or the new
// one, never neither. False when it could not be done; both files are then as they were.
bool replace_file(const char* from, const char* to);
// False when the file at path cannot be replaced now because another program holds it open
// without allowing that (Windows); true otherwise.
bool can_be_replaced(const char* path);
// True when the file at path cannot be opened for writing now because another program holds it
// open without allowing that (Windows); false otherwise, and on other systems.
bool held_open_elsewhere(const char* path);
// Flushes file, to the disk too when sync, and closes it; false when any write to it or any of
// this failed.
bool close_written_file(std::FILE* file, bool sync);
// Writes the bytes of the closed file at path to the disk; false when that failed.
bool sync_file(const char* path);
// Makes the names in path's folder last across a power loss (where the system needs it).
void sync_folder_of(const char* path);
// Gives file the permissions of the file at path (where the system has them).
void copy_permissions(const char* path, std::FILE* file);
// True when the files at a and b hold the same bytes; false when they differ or cannot be read.
bool same_bytes(const char* a, const char* b);
// The highest number of a kept set of any of the scripts at script_paths in their folder (see
// kept_set_number; all in one folder), 0 when there is none.
uint32_t highest_kept_set(const char* const* script_paths, size_t count);
// Appends the bytes of the file at from to the file at path (made when there is none), and syncs
// it; false when that failed.
bool append_file(const char* from, const char* path);

}  // namespace quorin
