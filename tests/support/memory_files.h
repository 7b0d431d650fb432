// The working directory's files in memory, for the driver's jobs; with the sinks, sources and ROM
// helpers of memory_sinks.h. Without the run's context: a test that needs none is not rebuilt when
// the context's headers change.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "driver/job.h"
#include "driver/workspace.h"
#include "support/memory_sinks.h"

namespace quorin::test {

// Table files and the files of text/ by path. A path listed in `uncreatable` cannot be given a new
// file; a table path in `unreadable` opens but fails on its first read. A new file is put in place
// whole; every new file's sink fails past `script_fail_after` bytes, and `place_fails` makes every
// putting in place fail.
class MemoryWorkspace : public Workspace {
 public:
  ByteSource* open_table(const char* path) override;
  void close_table() override;
  TextFile* open_text(TextSlot slot, const char* path, bool* unreadable_text) override;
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

  std::map<std::string, std::string> tables;
  std::map<std::string, std::string> scripts;  // every file of text/, by path
  std::set<std::string> read_only;             // the paths put in place marked read-only
  std::vector<std::string> uncreatable;
  std::vector<std::string> unreadable;
  size_t script_fail_after = SIZE_MAX;  // byte budget of every new file's sink
  bool place_fails = false;             // every putting in place fails

 private:
  struct NewFile {
    std::unique_ptr<StringSink> sink;
    std::string path;
    bool finished = false;
    std::string bytes;  // once finished
    std::unique_ptr<MemoryText> reader;
  };
  struct OpenText {
    std::string bytes;
    std::unique_ptr<MemoryText> reader;
  };
  std::unique_ptr<StringSource> table_;
  NewFile new_[kNewSlots];
  OpenText texts_[kTextSlots];
};

}  // namespace quorin::test
