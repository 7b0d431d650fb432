/*
 * Gives the jobs a workspace whose files live in the page's script: chosen tables are read by role
 * through quorin_read_table, and every other file by path through the quorin_folder_* calls. A new
 * file goes to its beside path through a NewFileSink capped at kMaxScriptSize. Until put_in_place
 * moves it to its path, it can be read, compared, copied, appended or dropped. quorin_folder_size
 * serves as the test for a path: kFolderSize means a folder, zero or more means a file, and any
 * other value means absent. same_bytes and append_new share the compare_ blocks.
 */
#include "web/web_workspace.h"

#include <cstring>

#include "driver/script_names.h"

namespace quorin::web {

namespace {

// The role of a table path of the job sequence; kRomRole for any other path.
int role_of_table_path(const char* path) {
  // Paths are matched whole, byte for byte; any other path falls to kRomRole, and open_table then
  // looks for it among the folder's files.
  if (std::strcmp(path, kDumpTablePath) == 0) return kDumpTableRole;
  if (std::strcmp(path, kIntroTablePath) == 0) return kIntroTableRole;
  return kRomRole;
}

// Copies path into out; false when it does not fit.
bool copy_path(const char* path, char (&out)[kFilePathSize]) {
  const size_t length = std::strlen(path);
  // A length equal to the buffer size leaves no room for the terminator, so a path fits only with
  // at most kFilePathSize - 1 bytes.
  if (length >= sizeof out) return false;
  std::memcpy(out, path, length + 1);
  return true;
}

// What quorin_folder_size says of a folder.
constexpr double kFolderSize = -2;

bool exists(const char* path) {
  // Only a file counts: a folder reports kFolderSize, which is below zero.
  return quorin_folder_size(path) >= 0;
}

// Whether the folder path is in is there (a path without a folder is in the working folder).
bool folder_there(const char* path) {
  char folder[kFilePathSize];
  // n is the length before the file name; trailing slashes are trimmed, so for "a//b" the folder
  // checked is "a", and for "/b" n reaches 0 and it counts as the working folder.
  auto n = static_cast<size_t>(file_name_of(path) - path);
  while (n > 0 && path[n - 1] == '/')
    --n;
  if (n == 0) return true;
  if (n >= sizeof folder) return false;
  std::memcpy(folder, path, n);
  folder[n] = '\0';
  // Only a folder passes; a file at that path does not.
  return quorin_folder_size(folder) == kFolderSize;
}

}  // namespace

bool ChannelSink::write(const uint8_t* data, size_t n) {
  // Reports success whatever becomes of the bytes.
  quorin_output(channel_, data, n);
  return true;
}

void TableSource::open(int role) {
  role_ = role;
  offset_ = 0;
}

long TableSource::read(uint8_t* dst, size_t n) {
  const size_t got = quorin_read_table(role_, offset_, dst, n);
  // The offset advances by the count read, so each read continues where the last stopped; at the
  // end it stays put.
  offset_ += static_cast<double>(got);
  return static_cast<long>(got);
}

void FolderFile::open(const char* path) {
  path_ = path;
  offset_ = 0;
}

long FolderFile::read(uint8_t* dst, size_t n) {
  const size_t got = quorin_folder_read(path_, offset_, dst, n);
  offset_ += static_cast<double>(got);
  return static_cast<long>(got);
}

long FolderFile::read_at(uint64_t offset, uint8_t* dst, size_t n) {
  // Leaves offset_ alone, so read and read_at can be mixed.
  return static_cast<long>(quorin_folder_read(path_, static_cast<double>(offset), dst, n));
}

void NewFileSink::open(const char* path) {
  path_ = path;
  written_ = 0;
  // The file is created at once, so it is there even if nothing is written.
  quorin_folder_create(path);
}

bool NewFileSink::write(const uint8_t* data, size_t n) {
  // Written as n > limit_ - written_ so that written_ + n cannot overflow; written_ never passes
  // limit_. With limit 100 and 90 written, a write of 11 is refused. Once refused, every write is
  // refused until reset, which open does not do.
  if (stopped_ || n > limit_ - written_) {
    stopped_ = true;
    return false;
  }
  quorin_folder_write(path_, data, n);
  written_ += n;
  return true;
}

WebWorkspace::WebWorkspace(TextBlocks& blocks) {
  for (size_t slot = 0; slot < kTextSlots; ++slot)
    texts_[slot].through = BlockText(blocks.open[slot]);
  for (size_t slot = 0; slot < kNewSlots; ++slot)
    new_[slot].through = BlockText(blocks.fresh[slot]);
}

void WebWorkspace::set_table(int role, bool given) {
  // Any other role is ignored.
  if (role == kDumpTableRole || role == kIntroTableRole) given_[role] = given;
}

bool WebWorkspace::script_stopped() const {
  // A refusal in any slot counts as the run stopping.
  for (const NewFileSink& sink : sinks_) {
    if (sink.stopped()) return true;
  }
  return false;
}

void WebWorkspace::reset_script_stop() {
  for (NewFileSink& sink : sinks_)
    sink.reset();
}

ByteSource* WebWorkspace::open_table(const char* path) {
  const int role = role_of_table_path(path);
  if (role != kRomRole) {
    if (!given_[role]) return nullptr;
    table_.open(role);
    return &table_;
  }
  // An insertion table: a file of the folder.
  if (!copy_path(path, table_path_) || !exists(table_path_)) return nullptr;
  folder_table_.open(table_path_);
  return &folder_table_;
}

// Nothing to release: the sources hold only a path and an offset.
void WebWorkspace::close_table() {}

TextFile* WebWorkspace::open_text(TextSlot slot, const char* path, bool* unreadable) {
  // Detaching first leaves the slot empty when the open below fails.
  close_text(slot);
  // The page holds its files whole: one that is there can be read.
  *unreadable = false;
  Open& text = texts_[slot];
  if (!copy_path(path, text.path) || !exists(text.path)) return nullptr;
  text.file.open(text.path);
  text.through.attach(&text.file);
  return &text.through;
}

void WebWorkspace::close_text(TextSlot slot) {
  texts_[slot].through.attach(nullptr);
}

ByteSink* WebWorkspace::create_new(NewSlot slot, const char* path) {
  drop_new(slot);
  // drop_new removes any earlier beside file of the slot; if any check below fails, started stays
  // false and nothing is created.
  New& file = new_[slot];
  // A folder that is not there takes no new file, as on the command line.
  if (!folder_there(path) || !copy_path(path, file.path) ||
      !new_file_path(path, file.beside, sizeof file.beside))
    return nullptr;
  file.started = true;
  // The sink writes to beside, never to path; put_in_place moves it there.
  sinks_[slot].open(file.beside);
  return &sinks_[slot];
}

bool WebWorkspace::written_in_place(NewSlot /*slot*/) {
  // The page's folder holds files only: no link, no device.
  return false;
}

bool WebWorkspace::finish_new(NewSlot slot, bool /*sync*/) {
  // Every write reached the page's script at once; one refused stopped the run.
  return new_[slot].started && !sinks_[slot].stopped();
}

TextFile* WebWorkspace::read_new(NewSlot slot) {
  New& file = new_[slot];
  if (!file.started) return nullptr;
  // Each call starts again from the first byte of the beside file.
  file.file.open(file.beside);
  file.through.attach(&file.file);
  return &file.through;
}

bool WebWorkspace::new_same_as(NewSlot slot, const char* path) {
  return new_[slot].started && same_bytes(new_[slot].beside, path);
}

bool WebWorkspace::copy_new(NewSlot from, NewSlot to, const char* path) {
  drop_new(to);
  New& source = new_[from];
  New& copy = new_[to];
  if (!source.started || !copy_path(path, copy.path) ||
      !new_file_path(path, copy.beside, sizeof copy.beside))
    return false;
  // The copy gets its own beside path, so moving or dropping one leaves the other.
  quorin_folder_copy(source.beside, copy.beside);
  copy.started = true;
  return true;
}

bool WebWorkspace::put_in_place(NewSlot slot, bool read_only) {
  New& file = new_[slot];
  if (!file.started) return false;
  // The reader is detached before the move so none is left on the old beside path.
  new_[slot].through.attach(nullptr);
  quorin_folder_move(file.beside, file.path);
  if (read_only) quorin_folder_mark_read_only(file.path);
  // Cleared so drop_new will not remove the file now in place.
  file.started = false;
  return true;
}

bool WebWorkspace::append_new(NewSlot slot, const char* path) {
  New& file = new_[slot];
  if (!file.started) return false;
  if (!exists(path)) quorin_folder_create(path);
  // compare_[0] is borrowed as the block, so same_bytes must not run during the loop.
  uint8_t* block = compare_[0];
  FolderFile section;
  section.open(file.beside);
  for (;;) {
    const long got = section.read(block, kReadBlockSize);
    if (got <= 0) break;
    quorin_folder_write(path, block, static_cast<size_t>(got));
  }
  drop_new(slot);
  return true;
}

void WebWorkspace::drop_new(NewSlot slot) {
  New& file = new_[slot];
  file.through.attach(nullptr);
  // started is the only record that beside holds a file; an unstarted slot removes nothing.
  if (file.started) quorin_folder_remove(file.beside);
  file.started = false;
}

PathKind WebWorkspace::kind_of(const char* path) {
  const double size = quorin_folder_size(path);
  if (size == kFolderSize) return PathKind::kDirectory;
  return size >= 0 ? PathKind::kRegular : PathKind::kAbsent;
}

bool WebWorkspace::same_files(const char* a, const char* b) {
  return same_bytes(a, b);
}

bool WebWorkspace::same_bytes(const char* a, const char* b) {
  const double size = quorin_folder_size(a);
  // A missing a fails here; a missing b has a negative size that differs. Two empty files give
  // reads of 0 and 0 and so match.
  if (size < 0 || size != quorin_folder_size(b)) return false;
  FolderFile first;
  FolderFile second;
  first.open(a);
  second.open(b);
  for (;;) {
    const long got = first.read(compare_[0], kReadBlockSize);
    if (got != second.read(compare_[1], kReadBlockSize)) return false;
    if (got <= 0) return true;
    if (std::memcmp(compare_[0], compare_[1], static_cast<size_t>(got)) != 0) return false;
  }
}

bool WebWorkspace::keep_as(const char* path, const char* kept) {
  // Never overwrites: false when kept is already there or path is not.
  if (!exists(path) || exists(kept)) return false;
  quorin_folder_copy(path, kept);
  return true;
}

uint32_t WebWorkspace::highest_kept_set(const char* const* script_paths, size_t count) {
  uint32_t highest = 0;
  char name[kFilePathSize];
  for (uint32_t index = 0;; ++index) {
    // Names are taken by index until the script returns a negative length.
    const int length = quorin_folder_name(index, name, sizeof name);
    if (length < 0) break;
    // A path too long to be the tool's is no kept set's.
    if (static_cast<size_t>(length) >= sizeof name) continue;
    const char* file = file_name_of(name);
    for (size_t i = 0; i < count; ++i) {
      // Only a file in the script's own folder.
      const char* folder_end = file_name_of(script_paths[i]);
      const auto folder = static_cast<size_t>(folder_end - script_paths[i]);
      // The name's folder part must equal the script's exactly: for "s/a.txt", "s/a.1" passes,
      // while "t/a.1" and "s/x/a.1" do not.
      if (static_cast<size_t>(file - name) != folder ||
          std::strncmp(name, script_paths[i], folder) != 0)
        continue;
      const uint32_t set = kept_set_number(script_paths[i], file);
      if (set > highest) highest = set;
    }
  }
  return highest;
}

bool WebWorkspace::remove(const char* path) {
  // Reports success whether or not the path was there.
  quorin_folder_remove(path);
  return true;
}

}  // namespace quorin::web
