// Fuzz target: the whole DUMP_TEXT job in memory, from the start-up state every time.
//
// Input layout:
//   byte 0      length D of the main table text (table//table_dump.txt); 0xFF: no such file
//   byte 1      length I of the intro table text (table//table_intro.txt); 0xFF: no such file
//   byte 2      the ROM image: bit 7 chooses its fill byte (clear 0xFF, set 0x00); bits 0-6 its
//               size, 0 giving 512 KiB and any other value S giving (S - 1) * 4 KiB, so that the
//               ROM can end at every 4 KiB step below the full size, 0 bytes included
//   D bytes     the main table text, I bytes the intro table text (cut short where the input ends)
//   the rest    the ROM payload P
// The ROM image is 512 KiB of the fill byte with copies of P: its first 16 KiB at most at each
// text bank address (0x38000, 0x3C000, 0x4C000) and at the first intro block (0x10AF5), and its
// last 16 KiB at most so that they end where each bank's 64 KiB window ends (bank + 0xC000). So
// even a short input puts a pointer table at the head of every bank, bytes into the intro lines
// and into the last bytes of every window, which pointers up to 0xFFFF reach; the copies do not
// overlap. The image is then cut to its size, which may end it inside or before any window. A
// fill of 0xFF (erased padding) ends a string that runs into it at once; a fill of 0x00 is text,
// so such a string runs on to the window's end. The two filled images are made once; an input
// writes its copies into one of them and puts the fill back over them when it is done.
//
// The rules let a hostile bank write far more than its ROM bytes: every group of a pointer table
// of up to 24576 entries decodes its own copy of a string that may run to the window's end. Each
// script here takes kScriptBudget bytes at most; a write that would go past them fails as on a
// full disk, which the tool must report and stop on. The budget is far below the script buffer,
// so a script that outgrows it fails at the first flush, after at most one buffer of work; the
// intro script, whose blocks hold 500 bytes, always fits.
//
// Checked on every input: the bytes offered to each script begin with its header, and the
// console holds one line per bank and per block dumped (its range or its fault) plus one per
// missing table, each of a known form, after the line that names a ROM that is not whole; the run
// exits with 0, nothing on the error stream and no write refused, or, when a write to the main
// script was refused, with -1 and "ERROR - TEXT write failed" before the intro script is created.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

#include "driver/job.h"
#include "driver/run_context.h"
#include "driver/workspace.h"
#include "io/byte_io.h"
#include "rom/intro_dump.h"
#include "rom/pointer_dump.h"
#include "rom/string_cache.h"
#include "support/expected.h"
#include "support/expected_headers.h"
#include "table/character_table.h"

namespace {

using namespace quorin;

constexpr size_t kHeaderSize = 3;
constexpr uint8_t kAbsentTable = 0xFF;
constexpr uint8_t kFillBit = 0x80;
constexpr uint8_t kSizeBits = 0x7F;
constexpr size_t kFullRomSize = size_t{512} << 10;
constexpr size_t kRomSizeStep = size_t{4} << 10;
constexpr size_t kPayloadMax = size_t{16} << 10;
constexpr size_t kScriptBudget = size_t{64} << 10;
constexpr uint32_t kPayloadAddresses[] = {kTextBanks[0], kTextBanks[1], kTextBanks[2],
                                          kIntroBlocks[0].address};
constexpr size_t kMainSections = std::size(kTextBanks);
constexpr size_t kIntroSections = std::size(kIntroBlocks);
constexpr uint8_t kFills[] = {0xFF, 0x00};
// Eleven console lines of at most 80 bytes each.
constexpr size_t kConsoleMax = 1024;
constexpr size_t kHeadKept = sizeof test::kExpectedMainHeader;

static_assert(sizeof test::kExpectedIntroHeader <= kHeadKept);

void require(bool ok) {
  if (!ok) std::abort();
}

bool is(const uint8_t* bytes, size_t n, const char* text) {
  return n == std::strlen(text) && std::memcmp(bytes, text, n) == 0;
}

bool starts_with(const uint8_t* bytes, size_t n, const char* prefix) {
  const size_t length = std::strlen(prefix);
  return n >= length && std::memcmp(bytes, prefix, length) == 0;
}

// A script file: counts what it takes, refuses a write that would pass the budget, and keeps the
// first bytes it was offered, taken or not.
class BudgetSink final : public ByteSink {
 public:
  bool write(const uint8_t* data, size_t n) override {
    if (offered < kHeadKept) {
      const size_t part = n < kHeadKept - offered ? n : kHeadKept - offered;
      std::memcpy(head + offered, data, part);
    }
    offered += n;
    if (n > largest) largest = n;
    if (taken + n > kScriptBudget) {
      refused = true;
      return false;
    }
    taken += n;
    return true;
  }
  uint8_t head[kHeadKept] = {};
  size_t offered = 0;
  size_t taken = 0;
  size_t largest = 0;  // the largest write offered
  bool refused = false;
};

// The bytes offered to the script begin with its header.
bool offered_header(const BudgetSink& script, const char* header) {
  return starts_with(script.head, script.offered < kHeadKept ? script.offered : kHeadKept, header);
}

// The console or the error stream: a few short lines.
class LineSink final : public ByteSink {
 public:
  bool write(const uint8_t* data, size_t n) override {
    require(size + n <= kConsoleMax);
    std::memcpy(bytes + size, data, n);
    size += n;
    return true;
  }
  uint8_t bytes[kConsoleMax] = {};
  size_t size = 0;
};

// A table file's text, a slice of the input.
class SliceSource final : public ByteSource {
 public:
  SliceSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  long read(uint8_t* dst, size_t n) override {
    const size_t part = n < size_ - offset_ ? n : size_ - offset_;
    if (part > 0) std::memcpy(dst, data_ + offset_, part);
    offset_ += part;
    return static_cast<long>(part);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
};

// Both table files (either may be absent) and both scripts.
class FuzzWorkspace final : public Workspace {
 public:
  ByteSource* open_table(const char* path) override {
    const bool main = std::strcmp(path, kDumpTablePath) == 0;
    require(main || std::strcmp(path, kIntroTablePath) == 0);
    return main ? dump_table : intro_table;
  }
  void close_table() override {}
  TextFile* open_text(TextSlot /*slot*/, const char* /*path*/, bool* unreadable) override {
    *unreadable = false;
    return nullptr;
  }
  void close_text(TextSlot /*slot*/) override {}
  // Each script goes straight to its sink, as through a link: nothing is kept beside it.
  ByteSink* create_new(NewSlot slot, const char* path) override {
    const bool main = std::strcmp(path, kMainScriptPath) == 0;
    require(slot == kScriptNew && (main || std::strcmp(path, kIntroScriptPath) == 0));
    if (main) {
      main_created = true;
      return &main_script;
    }
    intro_created = true;
    return &intro_script;
  }
  bool written_in_place(NewSlot /*slot*/) override { return true; }
  bool finish_new(NewSlot /*slot*/, bool /*sync*/) override { return true; }
  TextFile* read_new(NewSlot /*slot*/) override { return nullptr; }
  bool new_same_as(NewSlot /*slot*/, const char* /*path*/) override { return false; }
  bool copy_new(NewSlot /*from*/, NewSlot /*to*/, const char* /*path*/) override { return false; }
  bool put_in_place(NewSlot /*slot*/, bool /*read_only*/) override { return true; }
  bool append_new(NewSlot /*slot*/, const char* /*path*/) override { return false; }
  void drop_new(NewSlot /*slot*/) override {}
  PathKind kind_of(const char* /*path*/) override { return PathKind::kAbsent; }
  bool same_files(const char* /*a*/, const char* /*b*/) override { return false; }
  bool keep_as(const char* /*path*/, const char* /*kept*/) override { return false; }
  uint32_t highest_kept_set(const char* const* /*paths*/, size_t /*count*/) override { return 0; }
  bool remove(const char* /*path*/) override { return false; }

  SliceSource* dump_table = nullptr;
  SliceSource* intro_table = nullptr;
  BudgetSink main_script;
  BudgetSink intro_script;
  bool main_created = false;
  bool intro_created = false;
};

// Takes the next table text from the input; returns false for an absent file.
bool take_table(uint8_t length, const uint8_t*& data, size_t& size, const uint8_t*& text,
                size_t& text_size) {
  if (length == kAbsentTable) return false;
  text = data;
  text_size = length < size ? length : size;
  data += text_size;
  size -= text_size;
  return true;
}

// Every console message starts with CR LF and is one the tool prints; checks each and returns how
// many report a section. A ROM of rom_size bytes that ends before the last text bank is named
// first, and only then; an earlier script is never kept here.
size_t count_section_lines(const LineSink& console, size_t rom_size) {
  const char* const end = reinterpret_cast<const char*>(console.bytes + console.size);
  const char* at = reinterpret_cast<const char*>(console.bytes);
  if (rom_size < kWholeRomSize) {
    const std::string first = test::not_whole_rom(static_cast<uint32_t>(rom_size));
    require(console.size >= first.size() && std::memcmp(at, first.data(), first.size()) == 0);
    at += first.size();
  }
  size_t sections = 0;
  while (at < end) {
    require(end - at >= 2 && at[0] == '\r' && at[1] == '\n');
    const char* line = at + 2;
    const char* next = line;
    while (next < end && !(next[0] == '\r' && next + 1 < end && next[1] == '\n'))
      ++next;
    const test::ConsoleLineKind kind =
        test::console_line_kind(line, static_cast<size_t>(next - line));
    require(kind == test::ConsoleLineKind::kSection ||
            kind == test::ConsoleLineKind::kTableNotFound);
    if (kind == test::ConsoleLineKind::kSection) ++sections;
    at = next;
  }
  return sections;
}

// The two filled images, made once.
struct Images {
  uint8_t bytes[std::size(kFills)][kFullRomSize];
  Images() {
    for (size_t i = 0; i < std::size(kFills); ++i)
      std::memset(bytes[i], kFills[i], kFullRomSize);
  }
};

// The window-end copy for a text bank ends here in the ROM.
size_t window_end(uint32_t bank) {
  return bank - static_cast<uint32_t>(kWindowBankStart) + kWindowSize;
}

// Writes the payload's copies into image, or with `payload` nullptr the fill back over them.
void place(uint8_t* image, uint8_t fill, const uint8_t* payload, const uint8_t* payload_end,
           size_t n) {
  for (uint32_t address : kPayloadAddresses) {
    if (payload != nullptr) {
      std::memcpy(image + address, payload, n);
    } else {
      std::memset(image + address, fill, n);
    }
  }
  for (uint32_t bank : kTextBanks) {
    uint8_t* to = image + window_end(bank) - n;
    if (payload != nullptr) {
      std::memcpy(to, payload_end - n, n);
    } else {
      std::memset(to, fill, n);
    }
  }
}

// A large array of the context that a run writes only a front part of.
struct Front {
  void* array;
  size_t size;
  size_t written;  // bytes from the start that a run can have written
};

// Puts the context back to its start-up state, all zero, without zeroing all of its megabytes
// (which would cost more than most runs): the table empties the slots that hold text; the script
// buffer and the kept strings, which are copies of script bytes, are zeroed up to `extent`; every
// other byte of the context, whatever its members, is zeroed.
void reset_context(RunContext& ctx, size_t extent) {
  table_clear(ctx.table);
  // The table's text, the script buffer and each kept string, in the order they stand.
  Front fronts[1 + 1 + kCachedStrings] = {{ctx.table.text, sizeof ctx.table.text, 0},
                                          {ctx.script.data, sizeof ctx.script.data, extent}};
  size_t count = 2;
  for (CachedString& entry : ctx.strings.entries)
    fronts[count++] = {entry.bytes, sizeof entry.bytes, extent};
  auto* at = reinterpret_cast<uint8_t*>(&ctx);
  const uint8_t* const end = at + sizeof ctx;
  for (const Front& front : fronts) {
    auto* const array = static_cast<uint8_t*>(front.array);
    require(array >= at && array + front.size <= end);
    std::memset(at, 0, static_cast<size_t>(array - at));
    std::memset(array, 0, front.written < front.size ? front.written : front.size);
    at = array + front.size;
  }
  std::memset(at, 0, static_cast<size_t>(end - at));
}

// How far into the script buffer a run can have written: a token's room past the largest block
// it handed to a script, or the whole buffer once a write failed, as the dump may fill the buffer
// again before it stops.
size_t script_extent(const FuzzWorkspace& workspace) {
  if (workspace.main_script.refused) return SIZE_MAX;
  const size_t largest = workspace.main_script.largest > workspace.intro_script.largest
                             ? workspace.main_script.largest
                             : workspace.intro_script.largest;
  return largest + kTokenRoom;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaderSize) return 0;
  const uint8_t dump_length = data[0];
  const uint8_t intro_length = data[1];
  const size_t fill_index = (data[2] & kFillBit) != 0 ? 1 : 0;
  const size_t size_code = data[2] & kSizeBits;
  data += kHeaderSize;
  size -= kHeaderSize;

  const uint8_t* dump_text = nullptr;
  size_t dump_size = 0;
  const bool has_dump_table = take_table(dump_length, data, size, dump_text, dump_size);
  const uint8_t* intro_text = nullptr;
  size_t intro_size = 0;
  const bool has_intro_table = take_table(intro_length, data, size, intro_text, intro_size);
  SliceSource dump_table(dump_text, dump_size);
  SliceSource intro_table(intro_text, intro_size);
  FuzzWorkspace workspace;
  workspace.dump_table = has_dump_table ? &dump_table : nullptr;
  workspace.intro_table = has_intro_table ? &intro_table : nullptr;

  static const auto images = std::make_unique<Images>();
  uint8_t* const image = images->bytes[fill_index];
  const uint8_t fill = kFills[fill_index];
  const size_t payload = size < kPayloadMax ? size : kPayloadMax;
  if (payload > 0) place(image, fill, data, data + size, payload);
  const size_t rom_size = size_code == 0 ? kFullRomSize : (size_code - 1) * kRomSizeStep;

  // The tool's context is static and zero at start-up; so is this one before every run: made
  // zero once, and put back after each.
  static const auto context = std::make_unique<RunContext>();
  RunContext& ctx = *context;
  MemoryRom rom(image, rom_size);
  LineSink console;
  LineSink errors;
  ctx.rom = &rom;
  ctx.console = &console;

  const int status = exit_status(run_dump_text(ctx, workspace, errors));
  if (payload > 0) place(image, fill, nullptr, nullptr, payload);
  reset_context(ctx, script_extent(workspace));

  const size_t sections = count_section_lines(console, rom_size);
  require(workspace.main_created &&
          offered_header(workspace.main_script, test::kExpectedMainHeader));
  if (status == kExitSuccess) {
    require(errors.size == 0);
    require(!workspace.main_script.refused);
    require(workspace.intro_created);
    require(offered_header(workspace.intro_script, test::kExpectedIntroHeader));
    require(!workspace.intro_script.refused);
    require(sections == kMainSections + kIntroSections);
    return 0;
  }
  require(status == kExitFailure);
  require(is(errors.bytes, errors.size, "ERROR - TEXT write failed\r\n"));
  // Only the main script can outgrow the budget.
  require(workspace.main_script.refused);
  require(!workspace.intro_created);
  require(sections <= kMainSections);
  return 0;
}
