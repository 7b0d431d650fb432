#include "support/memory_files.h"

#include <algorithm>

#include "driver/script_names.h"

namespace quorin::test {

ByteSource* MemoryWorkspace::open_table(const char* path) {
  auto found = tables.find(path);
  if (found == tables.end()) return nullptr;
  const bool broken = std::find(unreadable.begin(), unreadable.end(), path) != unreadable.end();
  table_ = std::make_unique<StringSource>(found->second, SIZE_MAX, broken);
  return table_.get();
}

void MemoryWorkspace::close_table() {
  table_.reset();
}

ByteSink* MemoryWorkspace::create_script(const char* path) {
  if (std::find(uncreatable.begin(), uncreatable.end(), path) != uncreatable.end()) return nullptr;
  script_ = std::make_unique<StringSink>();
  script_->fail_after = script_fail_after;
  script_path_ = path;
  return script_.get();
}

bool MemoryWorkspace::close_script(KeptScript& kept) {
  kept.path[0] = '\0';
  const std::unique_ptr<StringSink> script = std::move(script_);
  if (!script || close_fails) return false;
  const auto earlier = scripts.find(script_path_);
  if (earlier != scripts.end() && earlier->second != script->bytes) {
    uint32_t highest = 0;
    for (const auto& [name, bytes] : scripts) {
      const size_t slash = name.rfind('/');
      highest =
          std::max(highest, kept_script_number(script_path_.c_str(), name.c_str() + (slash + 1)));
    }
    if (!kept_script_path(script_path_.c_str(), highest + 1, kept.path, sizeof kept.path))
      return false;
    scripts[kept.path] = earlier->second;
  }
  scripts[script_path_] = script->bytes;
  return true;
}

void MemoryWorkspace::discard_script() {
  script_.reset();
}

}  // namespace quorin::test
