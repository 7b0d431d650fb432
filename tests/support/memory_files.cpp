/*
 * Keeps the workspace's files in memory: table texts and the files of text/ live in maps keyed by
 * path. A new file lives in one of the `new_` slots. `create_new` gives it a `StringSink`, and
 * `finish_new` moves the sink's bytes into the slot. After that, `read_new`, `new_same_as` and
 * `copy_new` work on those bytes, and `put_in_place` or `append_new` commits them into `scripts`.
 * Committing, copying over a slot and `drop_new` all reset the slot wholesale, so a slot holds at
 * most one new file at a time.
 */
#include "support/memory_files.h"

#include <algorithm>

#include "driver/script_names.h"

namespace quorin::test {

// One table source exists at a time: each open replaces `table_`. A path listed in `unreadable`
// yields a source whose every read returns -1.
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

TextFile* MemoryWorkspace::open_text(TextSlot slot, const char* path, bool* unreadable_text) {
  *unreadable_text = false;
  OpenText& text = texts_[slot];
  const auto found = scripts.find(path);
  if (found == scripts.end()) {
    text.reader.reset();
    return nullptr;
  }
  // The reader points into the slot's own copy, so later changes to `scripts` leave a text being
  // read unaffected.
  text.bytes = found->second;
  text.reader = std::make_unique<MemoryText>(reinterpret_cast<const uint8_t*>(text.bytes.data()),
                                             text.bytes.size());
  return text.reader.get();
}

void MemoryWorkspace::close_text(TextSlot slot) {
  texts_[slot].reader.reset();
}

ByteSink* MemoryWorkspace::create_new(NewSlot slot, const char* path) {
  // The slot is emptied even when creation is refused, so a refused path leaves no earlier new
  // file behind.
  drop_new(slot);
  if (std::find(uncreatable.begin(), uncreatable.end(), path) != uncreatable.end()) return nullptr;
  NewFile& file = new_[slot];
  file.sink = std::make_unique<StringSink>();
  file.sink->fail_after = script_fail_after;
  file.path = path;
  return file.sink.get();
}

bool MemoryWorkspace::written_in_place(NewSlot /*slot*/) {
  return false;
}

bool MemoryWorkspace::finish_new(NewSlot slot, bool /*sync*/) {
  NewFile& file = new_[slot];
  // A second finish succeeds again. A slot never created, or dropped, has no sink and fails.
  // `sync` plays no part.
  if (file.finished) return true;
  if (!file.sink) return false;
  // From here on, `read_new`, `copy_new`, `new_same_as` and placing all see these bytes. The sink
  // is gone.
  file.bytes = std::move(file.sink->bytes);
  file.sink.reset();
  file.finished = true;
  return true;
}

TextFile* MemoryWorkspace::read_new(NewSlot slot) {
  NewFile& file = new_[slot];
  // Null before finishing. Each call replaces the slot's previous reader.
  if (!file.finished) return nullptr;
  file.reader = std::make_unique<MemoryText>(reinterpret_cast<const uint8_t*>(file.bytes.data()),
                                             file.bytes.size());
  return file.reader.get();
}

bool MemoryWorkspace::new_same_as(NewSlot slot, const char* path) {
  const auto found = scripts.find(path);
  return new_[slot].finished && found != scripts.end() && found->second == new_[slot].bytes;
}

bool MemoryWorkspace::copy_new(NewSlot from, NewSlot to, const char* path) {
  // The target slot is dropped first, so a failed copy still leaves it empty. The copy counts as
  // finished without ever having a sink.
  drop_new(to);
  if (!new_[from].finished ||
      std::find(uncreatable.begin(), uncreatable.end(), path) != uncreatable.end())
    return false;
  new_[to].path = path;
  new_[to].bytes = new_[from].bytes;
  new_[to].finished = true;
  return true;
}

bool MemoryWorkspace::put_in_place(NewSlot slot, bool read_only_mark) {
  NewFile& file = new_[slot];
  // The slot is dropped on failure too, so a failed placing loses the new file.
  const bool ok = file.finished && !place_fails;
  if (ok) {
    scripts[file.path] = file.bytes;
    if (read_only_mark) {
      read_only.insert(file.path);
    } else {
      read_only.erase(file.path);
    }
  }
  drop_new(slot);
  return ok;
}

bool MemoryWorkspace::append_new(NewSlot slot, const char* path) {
  NewFile& file = new_[slot];
  const bool ok = file.finished && !place_fails;
  // `operator[]` makes an absent path an empty file first, so appending to a missing script
  // creates it.
  if (ok) scripts[path] += file.bytes;
  drop_new(slot);
  return ok;
}

void MemoryWorkspace::drop_new(NewSlot slot) {
  new_[slot] = NewFile{};
}

PathKind MemoryWorkspace::kind_of(const char* path) {
  // Only `scripts` is consulted, so table paths report `kAbsent`.
  return scripts.count(path) != 0 ? PathKind::kRegular : PathKind::kAbsent;
}

bool MemoryWorkspace::same_files(const char* a, const char* b) {
  const auto first = scripts.find(a);
  const auto second = scripts.find(b);
  return first != scripts.end() && second != scripts.end() && first->second == second->second;
}

bool MemoryWorkspace::keep_as(const char* path, const char* kept) {
  const auto found = scripts.find(path);
  // The earlier script stays where it was: it is copied, not moved. An existing `kept` name is
  // never overwritten.
  if (found == scripts.end() || scripts.count(kept) != 0) return false;
  scripts[kept] = found->second;
  return true;
}

uint32_t MemoryWorkspace::highest_kept_set(const char* const* script_paths, size_t count) {
  uint32_t highest = 0;
  for (const auto& [name, bytes] : scripts) {
    // With no slash, `rfind` gives `npos` and `npos + 1` wraps to 0, so the whole name is used.
    // For "text/a.txt", the name is read from index 5, "a.txt". The result is 0 when no name
    // yields a number.
    const size_t slash = name.rfind('/');
    for (size_t i = 0; i < count; ++i)
      highest = std::max(highest, kept_set_number(script_paths[i], name.c_str() + (slash + 1)));
  }
  return highest;
}

bool MemoryWorkspace::remove(const char* path) {
  return scripts.erase(path) != 0;
}

}  // namespace quorin::test
