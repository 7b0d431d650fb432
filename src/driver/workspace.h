// The working folder as the jobs see it: table files read in order, texts (scripts, bases, kept
// copies) read at any offset, and new files written beside their place and put in place whole. The
// folder's files are real files on the command line, memory in the tests, the page's files in the
// web page; what to keep and what to replace is decided above it, once (placement.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/byte_io.h"

namespace quorin {

// What a path of the folder names.
enum class PathKind : uint8_t {
  kAbsent,     // nothing by that name (or it cannot be looked at)
  kRegular,    // a file of its own
  kDirectory,  // a folder
  kOther,      // a symbolic link (to anything), a device, a pipe or a socket
};

// Texts open at once, each in a slot of its own.
enum TextSlot : size_t {
  kScriptText,      // the translator's script
  kBaseText,        // its base
  kKeptScriptText,  // a script kept earlier
  kKeptBaseText,    // its base
  kReviewText,      // the review list
  kTextSlots,
};

// New files written at once, each in a slot of its own.
enum NewSlot : size_t {
  kScriptNew,  // the script
  kDumpNew,    // the dump, when it is not the script itself: the base to be
  kReviewNew,  // the section added to the review list
  kNewSlots,
};

class Workspace {
 public:
  virtual ~Workspace() = default;

  // Opens the table file at path for reading; nullptr when it cannot be opened.
  virtual ByteSource* open_table(const char* path) = 0;
  // Closes the table file opened last.
  virtual void close_table() = 0;

  // Opens the file at path in slot, to read at any offset; nullptr when there is no file of its
  // own by that name. *unreadable is set when there is one but it cannot be read.
  virtual TextFile* open_text(TextSlot slot, const char* path, bool* unreadable) = 0;
  // Closes the text in slot, if one is open.
  virtual void close_text(TextSlot slot) = 0;

  // Starts the new file for path in slot. A new file is written beside path and put in place by
  // put_in_place; but for a path that is a link or a device, or in a folder that takes no new
  // file, it is written through path itself at once (written_in_place). nullptr when it cannot
  // be started (or an earlier file at path cannot be written).
  virtual ByteSink* create_new(NewSlot slot, const char* path) = 0;
  // Whether the new file in slot is being written through its path itself.
  virtual bool written_in_place(NewSlot slot) = 0;
  // Ends the new file in slot: everything written out; when sync, its bytes reach the disk before
  // it takes an earlier file's place (a file dropped, or found the same as the one it would
  // replace, costs no wait for the disk). False when any write to it failed.
  virtual bool finish_new(NewSlot slot, bool sync) = 0;
  // The finished new file in slot, to read back at any offset; nullptr when it cannot be read.
  virtual TextFile* read_new(NewSlot slot) = 0;
  // Whether the finished new file in slot holds exactly the bytes of the file at path.
  virtual bool new_same_as(NewSlot slot, const char* path) = 0;
  // Starts the new file for path in slot `to` as a copy of the finished new file in `from`
  // (written through a system's copy call where there is one) and finishes it; false when that
  // failed.
  virtual bool copy_new(NewSlot from, NewSlot to, const char* path) = 0;
  // Puts the finished new file in slot in place of its path in one step: the path names the old
  // file or the new one, never neither. read_only marks the file so that an editor warns before
  // saving over it; the tool replaces such a file all the same. False when that failed: the file
  // at path is then as it was, and the new file is gone.
  virtual bool put_in_place(NewSlot slot, bool read_only) = 0;
  // Appends the finished new file in slot to the file at path (made when there is none), then
  // drops it; false when that failed.
  virtual bool append_new(NewSlot slot, const char* path) = 0;
  // Drops the new file in slot, unfinished or finished: the file at its path stays as it was.
  virtual void drop_new(NewSlot slot) = 0;

  // What path names.
  virtual PathKind kind_of(const char* path) = 0;
  // Whether the files at a and b hold the same bytes (false when either cannot be read).
  virtual bool same_files(const char* a, const char* b) = 0;
  // Gives the file at path, which is about to be replaced, the second name `kept`: a hard link, or
  // a copy; never over a file that exists. False when that failed, or when the file cannot be
  // replaced now (another program holds it open).
  virtual bool keep_as(const char* path, const char* kept) = 0;
  // The highest number of a kept set of any of the scripts at script_paths in their folder
  // (script_names.h), 0 when there is none.
  virtual uint32_t highest_kept_set(const char* const* script_paths, size_t count) = 0;
  // Removes the file at path (a copy kept in vain); false when it could not be removed.
  virtual bool remove(const char* path) = 0;
};

}  // namespace quorin
