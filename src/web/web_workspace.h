// The working folder of a dump in the page: the tables are the files the user chose, held by the
// page's script and read through it; the scripts go out to the page as they are written, block by
// block, so that the module never holds more than its script buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/job.h"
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

// A script on its way to the page, at most `limit` bytes: a write that would pass the limit is
// refused, and the script writer then drops every later byte, so that the dump stops.
class ScriptSink final : public ByteSink {
 public:
  explicit ScriptSink(uint64_t limit) : limit_(limit) {}
  // Starts a script on channel.
  void open(int channel);
  bool write(const uint8_t* data, size_t n) override;
  // A write was refused since the sink was made or last reset.
  bool stopped() const { return stopped_; }
  void reset() { stopped_ = false; }

 private:
  uint64_t limit_;
  int channel_ = kMainScriptChannel;
  uint64_t written_ = 0;
  bool stopped_ = false;
};

// The tables the user chose (either may be left out) and the scripts, streamed to the page as
// they are written: each is written in place at once, as through a link, so nothing is kept and no
// base is written beside it.
class WebWorkspace final : public Workspace {
 public:
  WebWorkspace() : script_(kMaxScriptSize) {}
  // Says whether a table was chosen for role (kDumpTableRole or kIntroTableRole).
  void set_table(int role, bool given);
  // Whether a table is chosen for role.
  bool given(int role) const {
    return (role == kDumpTableRole || role == kIntroTableRole) && given_[role];
  }
  // A script grew past kMaxScriptSize since the last reset: the dump stopped there.
  bool script_stopped() const { return script_.stopped(); }
  void reset_script_stop() { script_.reset(); }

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
  bool given_[kRoleCount] = {};
  TableSource table_;
  ScriptSink script_;
};

}  // namespace quorin::web
