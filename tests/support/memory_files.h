// The working directory's files in memory, for the driver's jobs; with the sinks, sources and ROM
// helpers of memory_sinks.h. Without the run's context: a test that needs none is not rebuilt when
// the context's headers change.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/job.h"
#include "support/memory_sinks.h"

namespace quorin::test {

// Table files and scripts by path. A script path listed in `uncreatable` cannot be created; a
// table path in `unreadable` opens but fails on its first read. A script is put in place when it
// is closed; an earlier one with other bytes is then kept under the next free number.
class MemoryWorkspace final : public Workspace {
 public:
  ByteSource* open_table(const char* path) override;
  void close_table() override;
  ByteSink* create_script(const char* path) override;
  bool close_script(KeptScript& kept) override;
  void discard_script() override;

  std::map<std::string, std::string> tables;
  std::map<std::string, std::string> scripts;
  std::vector<std::string> uncreatable;
  std::vector<std::string> unreadable;
  size_t script_fail_after = SIZE_MAX;  // byte budget of every script sink
  bool close_fails = false;             // every script's close reports a failure

 private:
  std::unique_ptr<StringSource> table_;
  std::unique_ptr<StringSink> script_;
  std::string script_path_;
};

}  // namespace quorin::test
