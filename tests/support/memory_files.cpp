#include "support/memory_files.h"

#include <algorithm>
#include <cstring>

#include "driver/script_names.h"
#include "table/table_loader.h"

namespace quorin::test {

bool StringSink::write(const uint8_t* data, size_t n) {
  if (bytes.size() + n > fail_after) return false;
  bytes.append(reinterpret_cast<const char*>(data), n);
  return true;
}

long StringSource::read(uint8_t* dst, size_t n) {
  if (broken_) return -1;
  size_t part = std::min({n, piece_, text_.size() - offset_});
  std::memcpy(dst, text_.data() + offset_, part);
  offset_ += part;
  return static_cast<long>(part);
}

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

std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::vector<uint8_t> rom_with(size_t size, uint8_t fill, uint32_t offset,
                              const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> rom(size, fill);
  put_bytes(rom, offset, bytes);
  return rom;
}

void put_bytes(std::vector<uint8_t>& rom, uint32_t offset, const std::vector<uint8_t>& bytes) {
  std::copy(bytes.begin(), bytes.end(), rom.begin() + offset);
}

}  // namespace quorin::test
