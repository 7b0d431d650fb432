// The working folder of a run in the page: the tables are the files the user chose, read through
// the page's script by their role; every other file (the scripts, their bases, kept sets, review
// lists, insertion tables) is a file the page's script holds, by its path, and read and written
// through it. A new file is written beside its path and put in place whole, as on the command line,
// so the jobs run unchanged; the module never holds more of a file than a block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/file_workspace.h"
#include "driver/job.h"
#include "driver/placement.h"
#include "driver/workspace.h"
#include "io/byte_io.h"
#include "web/web_front.h"

namespace quorin::web {

// Writes everything to one channel of the page.
class ChannelSink final : public ByteSink {
 public:
  explicit ChannelSink(int channel) : channel_(channel) {}
  bool write(const uint8_t* data, size_t n) override;

 private:
  int channel_;
};

// The table chosen for a role, read from its first byte on.
class TableSource final : public ByteSource {
 public:
  // Starts reading the table of role from its first byte.
  void open(int role);
  long read(uint8_t* dst, size_t n) override;

 private:
  int role_ = kRomRole;
  double offset_ = 0;
};

// A file of the page's folder, read from its first byte on or at any offset.
class FolderFile final : public ByteSource, public TextFile {
 public:
  // Reads the file at path (a path of the tool's, which outlives this) from its first byte.
  void open(const char* path);
  long read(uint8_t* dst, size_t n) override;
  long read_at(uint64_t offset, uint8_t* dst, size_t n) override;

 private:
  const char* path_ = "";
  double offset_ = 0;
};

// A new file on its way into the page's folder, at most `limit` bytes: a write that would pass the
// limit is refused, and the script writer then drops every later byte, so that the run stops.
class NewFileSink final : public ByteSink {
 public:
  explicit NewFileSink(uint64_t limit) : limit_(limit) {}
  // Starts the file at path, empty.
  void open(const char* path);
  bool write(const uint8_t* data, size_t n) override;
  // A write was refused since the last reset.
  bool stopped() const { return stopped_; }
  void reset() { stopped_ = false; }

 private:
  uint64_t limit_;
  const char* path_ = "";
  uint64_t written_ = 0;
  bool stopped_ = false;
};

// The tables the user chose (either may be left out) and the page's folder.
class WebWorkspace final : public Workspace {
 public:
  // blocks: owned by the caller for as long as the workspace lives.
  explicit WebWorkspace(TextBlocks& blocks);
  // Says whether a table was chosen for role (kDumpTableRole or kIntroTableRole).
  void set_table(int role, bool given);
  // Whether a table is chosen for role.
  bool given(int role) const {
    return (role == kDumpTableRole || role == kIntroTableRole) && given_[role];
  }
  // A new file grew past kMaxScriptSize since the last reset: the run stopped there.
  bool script_stopped() const;
  void reset_script_stop();

  ByteSource* open_table(const char* path) override;
  void close_table() override;
  TextFile* open_text(TextSlot slot, const char* path, bool* unreadable) override;
  void close_text(TextSlot slot) override;
  ByteSink* create_new(NewSlot slot, const char* path) override;
  bool written_in_place(NewSlot slot) override;
  bool finish_new(NewSlot slot, bool sync) override;
  TextFile* read_new(NewSlot slot) override;
  bool new_same_as(NewSlot slot, const char* path) override;
  bool copy_new(NewSlot from, NewSlot to, const char* path) override;
  bool put_in_place(NewSlot slot, bool read_only) override;
  bool append_new(NewSlot slot, const char* path) override;
  void drop_new(NewSlot slot) override;
  PathKind kind_of(const char* path) override;
  bool same_files(const char* a, const char* b) override;
  bool keep_as(const char* path, const char* kept) override;
  uint32_t highest_kept_set(const char* const* script_paths, size_t count) override;
  bool remove(const char* path) override;

 private:
  // A text open in a slot: the folder's file, read through a block.
  struct Open {
    char path[kFilePathSize];
    FolderFile file;
    BlockText through{nullptr};
  };
  // A new file: where it goes, and where it is written until then.
  struct New {
    char path[kFilePathSize];
    char beside[kFilePathSize];
    bool started;
    FolderFile file;
    BlockText through{nullptr};
  };
  // Whether the files at paths a and b hold the same bytes (false when either is not there).
  bool same_bytes(const char* a, const char* b);

  bool given_[kRoleCount] = {};
  TableSource table_;
  FolderFile folder_table_;
  char table_path_[kFilePathSize] = {};
  Open texts_[kTextSlots] = {};
  New new_[kNewSlots] = {};
  NewFileSink sinks_[kNewSlots] = {NewFileSink(kMaxScriptSize), NewFileSink(kMaxScriptSize),
                                   NewFileSink(kMaxScriptSize)};
  uint8_t compare_[2][kReadBlockSize] = {};
};

}  // namespace quorin::web
