#include "web/web_workspace.h"

#include <cstring>

namespace quorin::web {

namespace {

// The role of a table path of the job sequence; kRomRole for any other path.
int role_of_table_path(const char* path) {
  if (std::strcmp(path, kDumpTablePath) == 0) return kDumpTableRole;
  if (std::strcmp(path, kIntroTablePath) == 0) return kIntroTableRole;
  return kRomRole;
}

// The channel of a script path of the job sequence; -1 for any other path.
int channel_of_script_path(const char* path) {
  if (std::strcmp(path, kMainScriptPath) == 0) return kMainScriptChannel;
  if (std::strcmp(path, kIntroScriptPath) == 0) return kMainScriptChannel + 1;
  return -1;
}

}  // namespace

bool ChannelSink::write(const uint8_t* data, size_t n) {
  quorin_output(channel_, data, n);
  return true;
}

void TableSource::open(int role) {
  role_ = role;
  offset_ = 0;
}

long TableSource::read(uint8_t* dst, size_t n) {
  const size_t got = quorin_read_table(role_, offset_, dst, n);
  offset_ += static_cast<double>(got);
  return static_cast<long>(got);
}

void ScriptSink::open(int channel) {
  channel_ = channel;
  written_ = 0;
}

bool ScriptSink::write(const uint8_t* data, size_t n) {
  if (stopped_ || n > limit_ - written_) {
    stopped_ = true;
    return false;
  }
  quorin_output(channel_, data, n);
  written_ += n;
  return true;
}

void WebWorkspace::set_table(int role, bool given) {
  if (role == kDumpTableRole || role == kIntroTableRole) given_[role] = given;
}

ByteSource* WebWorkspace::open_table(const char* path) {
  const int role = role_of_table_path(path);
  if (role == kRomRole || !given_[role]) return nullptr;
  table_.open(role);
  return &table_;
}

void WebWorkspace::close_table() {}

TextFile* WebWorkspace::open_text(TextSlot /*slot*/, const char* /*path*/, bool* unreadable) {
  *unreadable = false;
  return nullptr;
}

void WebWorkspace::close_text(TextSlot /*slot*/) {}

ByteSink* WebWorkspace::create_new(NewSlot slot, const char* path) {
  const int channel = channel_of_script_path(path);
  if (slot != kScriptNew || channel < 0) return nullptr;
  script_.open(channel);
  return &script_;
}

bool WebWorkspace::written_in_place(NewSlot /*slot*/) {
  return true;
}

bool WebWorkspace::finish_new(NewSlot /*slot*/, bool /*sync*/) {
  return true;
}

TextFile* WebWorkspace::read_new(NewSlot /*slot*/) {
  return nullptr;
}

bool WebWorkspace::new_same_as(NewSlot /*slot*/, const char* /*path*/) {
  return false;
}

bool WebWorkspace::copy_new(NewSlot /*from*/, NewSlot /*to*/, const char* /*path*/) {
  return false;
}

bool WebWorkspace::put_in_place(NewSlot /*slot*/, bool /*read_only*/) {
  return true;
}

bool WebWorkspace::append_new(NewSlot /*slot*/, const char* /*path*/) {
  return false;
}

void WebWorkspace::drop_new(NewSlot /*slot*/) {}

PathKind WebWorkspace::kind_of(const char* /*path*/) {
  return PathKind::kAbsent;
}

bool WebWorkspace::same_files(const char* /*a*/, const char* /*b*/) {
  return false;
}

bool WebWorkspace::keep_as(const char* /*path*/, const char* /*kept*/) {
  return false;
}

uint32_t WebWorkspace::highest_kept_set(const char* const* /*script_paths*/, size_t /*count*/) {
  return 0;
}

bool WebWorkspace::remove(const char* /*path*/) {
  return false;
}

}  // namespace quorin::web
