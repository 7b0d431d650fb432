// The entry points of the page's module. The page's script calls them one at a time; each runs to
// its end before the next. Everything they work with is static, as in the command line.
#include <emscripten/emscripten.h>

#include <cstring>
#include <type_traits>

#include "check/table_check.h"
#include "driver/check_command_line.h"
#include "driver/check_job.h"
#include "driver/commands.h"
#include "driver/job.h"
#include "driver/placement.h"
#include "driver/run_context.h"
#include "driver/run_summary.h"
#include "driver/script_names.h"
#include "driver/table_findings.h"
#include "io/byte_io.h"
#include "io/script_writer.h"
#include "io/text_line.h"
#include "rom/rom_check.h"
#include "web/web_front.h"
#include "web/web_workspace.h"

namespace quorin::web {

namespace {

// A run of the dump and a check each start from the all-zero state a new process starts from.
static_assert(std::is_trivially_copyable_v<RunContext>);
static_assert(std::is_trivially_copyable_v<TableCheck>);
static_assert(std::is_trivially_copyable_v<UpdateContext>);
static_assert(std::is_trivially_copyable_v<CheckContext>);

// Findings for the page, at most kMaxFindingsSize bytes; a write that would pass them is refused,
// and the writer then drops every later byte.
class FindingsSink final : public ByteSink {
 public:
  void open() {
    written_ = 0;
    refused_ = false;
  }
  bool write(const uint8_t* data, size_t n) override {
    if (n > kMaxFindingsSize - written_) {
      refused_ = true;
      return false;
    }
    quorin_output(kFindingsChannel, data, n);
    written_ += n;
    return true;
  }
  bool refused() const { return refused_; }

 private:
  uint64_t written_ = 0;
  bool refused_ = false;
};

// The fatal errors of a dump, on their channel; none once a script grew past the page's limit,
// where the page says why in a sentence of its own instead.
class DumpErrorsSink final : public ByteSink {
 public:
  explicit DumpErrorsSink(const WebWorkspace& workspace) : workspace_(workspace) {}
  bool write(const uint8_t* data, size_t n) override {
    if (!workspace_.script_stopped()) quorin_output(kErrorsChannel, data, n);
    return true;
  }

 private:
  const WebWorkspace& workspace_;
};

// Everything the module works with between the page's calls, which come one at a time: the
// module's own state, as a process has its own. Far too large for the stack.
struct Page {
  RunContext dump;
  UpdateContext update;
  CheckContext script_check;
  bool dump_used = false;   // a run began since its contexts were last all zero
  RunReport last_report{};  // what the last dump did
  TableCheck check;
  ScriptWriter findings;
  uint8_t check_block[kReadBlockSize];
  uint8_t rom_bytes[kMaxRomSize];
  MemoryRom rom{rom_bytes, 0};
  bool rom_chosen = false;
  char name[kNameSize];
  uint8_t drop_head[kFileHeadSize];  // the first bytes of a dropped file
  ChannelSink console{kConsoleChannel};
  ChannelSink summary{kSummaryChannel};
  TextBlocks blocks;
  WebWorkspace workspace{blocks};
  DumpErrorsSink errors{workspace};
  FindingsSink findings_sink;
  char file_names[kRoleCount][kNameSize];  // the name of each file chosen, by role
  TableFindingsContext table_check;
  TableFindings table_findings[kJobCount];
  uint8_t other_block[kReadBlockSize];
};

Page g_page;

// A sentence of the front end, put together before it goes out whole.
constexpr size_t kSentenceSize = kNameSize + 512;
using Sentence = Text<kSentenceSize>;

// "8 MiB (8388608 bytes)" for a size of whole mebibytes.
void put_size(Sentence& s, uint64_t bytes) {
  constexpr unsigned kMebibyteShift = 20;
  line_unsigned(s, bytes >> kMebibyteShift);
  line_text(s, " MiB (");
  line_unsigned(s, bytes);
  line_text(s, " bytes)");
}

// "9.0 MiB (9,437,184 bytes)": a size in mebibytes to a tenth, rounded, and in bytes.
void put_any_size(Sentence& s, uint64_t bytes) {
  constexpr unsigned kMebibyteShift = 20;
  constexpr uint64_t kTenths = 10;
  constexpr uint64_t kThousand = 1000;
  const uint64_t tenths =
      (bytes * kTenths + (uint64_t{1} << (kMebibyteShift - 1))) >> kMebibyteShift;
  line_unsigned(s, tenths / kTenths);
  line_text(s, ".");
  line_unsigned(s, tenths % kTenths);
  line_text(s, " MiB (");
  // The digits in groups of three, as the page shows a file's size.
  uint64_t group = 1;
  while (bytes / group >= kThousand)
    group *= kThousand;
  line_unsigned(s, bytes / group);
  for (group /= kThousand; group > 0; group /= kThousand) {
    const uint64_t part = bytes / group % kThousand;
    line_text(s, part < 10 ? ",00" : part < 100 ? ",0" : ",");
    line_unsigned(s, part);
  }
  line_text(s, " bytes)");
}

void send(const Sentence& s, int channel) {
  quorin_output(channel, reinterpret_cast<const uint8_t*>(s.bytes), s.length);
}

// What the page says of a file given as the ROM that is no ROM of the game, by what it seems to be:
// the words after its name, and what to do.
struct NoRom {
  FileKind kind;
  const char* words;
};
constexpr NoRom kNoRom[] = {
    {FileKind::kEmpty,
     " is empty (0 bytes), not a Game Boy ROM, so nothing was dumped. A download or a copy may not "
     "have finished. Choose the game's ROM file (its .gb file)."},
    {FileKind::kArchive,
     " is a ZIP archive (or another compressed archive), not a Game Boy ROM, so nothing was "
     "dumped. Unpack it first, then choose the .gb file it holds."},
    {FileKind::kPicture,
     " is a picture, not a Game Boy ROM, so nothing was dumped. Choose the game's ROM file (its "
     ".gb "
     "file)."},
    {FileKind::kScript,
     " is a script, not a Game Boy ROM, so nothing was dumped. This page writes the scripts; "
     "choose "
     "the game's ROM file (its .gb file)."},
    {FileKind::kRichText,
     " is a rich-text document (RTF: a table saved as rich text, perhaps), not a Game Boy ROM, so "
     "nothing was dumped. Choose the game's ROM file (its .gb file); a table must be saved as "
     "plain text."},
    {FileKind::kText,
     " is a text file (a table, perhaps), not a Game Boy ROM, so nothing was dumped. Choose the "
     "game's ROM file (its .gb file), and each table under its own name."},
    {FileKind::kUnknown,
     " is not a Game Boy ROM, so nothing was dumped: its cartridge header fails the check every "
     "Game Boy makes when it is switched on. Choose the game's ROM file (its .gb file), unpacked "
     "and whole."},
};

// Says on the notice channel why the chosen ROM is no ROM of the game and returns true, or returns
// false for a ROM (a short one too: the dump then says that it is not whole).
bool refuse_rom() {
  const uint64_t size = g_page.rom.size();
  const size_t head = size < kFileHeadSize ? static_cast<size_t>(size) : kFileHeadSize;
  const FileKind kind = file_kind(g_page.rom_bytes, head, size);
  if (kind == FileKind::kRom || kind == FileKind::kShortRom) return false;
  static Sentence s;
  s.length = 0;
  line_text(s, g_page.file_names[kRomRole]);
  for (const NoRom& no_rom : kNoRom) {
    if (no_rom.kind == kind) line_text(s, no_rom.words);
  }
  line_text(s, "\n");
  send(s, kNoticeChannel);
  return true;
}

// Whether the tables of both roles are given and hold the same bytes.
bool tables_alike() {
  TableSource first;
  TableSource second;
  first.open(kDumpTableRole);
  second.open(kIntroTableRole);
  for (;;) {
    // The page holds the whole files: their reads never fail.
    const long a = first.read(g_page.check_block, sizeof g_page.check_block);
    const long b = second.read(g_page.other_block, sizeof g_page.other_block);
    if (a != b) return false;
    if (a <= 0) return true;
    if (std::memcmp(g_page.check_block, g_page.other_block, static_cast<size_t>(a)) != 0)
      return false;
  }
}

// The page's own things to check in a run, each a line "- ...\r\n", zero-terminated: a table in
// the other table's place by its name, one file chosen for both.
const char* page_checks() {
  static Text<2 * kSentenceSize> s;
  s.length = 0;
  const char* dump_name = g_page.file_names[kDumpTableRole];
  const char* intro_name = g_page.file_names[kIntroTableRole];
  const bool both =
      g_page.workspace.given(kDumpTableRole) && g_page.workspace.given(kIntroTableRole);
  const bool one_file = both && std::strcmp(dump_name, intro_name) == 0 && tables_alike();
  if (one_file) {
    line_text(s, "- One file, ");
    line_text(s, dump_name);
    line_text(s,
              ", is chosen for both tables. Choose table_dump.txt as the table for script.txt and "
              "table_intro.txt as the table for script_intro.txt.\n");
  }
  for (const int role : {kDumpTableRole, kIntroTableRole}) {
    if (!g_page.workspace.given(role) || one_file) continue;
    const Role named = role_of_name(g_page.file_names[role]);
    if (named == kRomRole || named == role) continue;
    const bool dump_slot = role == kDumpTableRole;
    line_text(s, "- ");
    line_text(s, g_page.file_names[role]);
    line_text(s, dump_slot
                     ? " is chosen as the table for script.txt, whose table is table_dump.txt. "
                     : " is chosen as the table for script_intro.txt, whose table is "
                       "table_intro.txt. ");
    line_text(s, dump_slot ? "Choose it as the table for script_intro.txt instead, and "
                             "table_dump.txt here; then press Dump again.\n"
                           : "Choose it as the table for script.txt instead, and table_intro.txt "
                             "here; then press Dump again.\n");
  }
  line_bytes(s, "", 1);
  return s.bytes;
}

// Whether `name` holds `part` (ASCII letters in any case).
bool name_holds(const char* name, const char* part) {
  const auto folded = [](char c) {
    constexpr char kCaseBit = 'a' - 'A';
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + kCaseBit) : c;
  };
  const size_t n = std::strlen(part);
  for (const char* at = name; std::strlen(at) >= n; ++at) {
    size_t i = 0;
    while (i < n && folded(at[i]) == folded(part[i]))
      ++i;
    if (i == n) return true;
  }
  return false;
}

// Whether `name` ends as a table's name may: the endings the page's table inputs take.
bool table_ending(const char* name) {
  const size_t length = std::strlen(name);
  for (const char* ending : {".txt", ".tbl"}) {
    const size_t n = std::strlen(ending);
    if (length >= n && name_holds(name + length - n, ending)) return true;
  }
  return false;
}

// Where a dropped file goes, by what its first bytes say it is and by its name; says where it
// went on the notice channel when its name did not decide it. A Game Boy ROM goes to the ROM
// whatever its name; text (a table, rich text, a script, or a file named as a table whose bytes
// are no ROM) never does: it goes to the table its name gives, else to the intro's table when its
// name holds "intro", else to the table for script.txt. Anything else (empty, an archive, a
// picture) goes where its name says, which is the ROM unless it is named as a table: the dump then
// names what it is.
Role drop_role(const char* name, const uint8_t* head, size_t n, uint64_t size) {
  const Role named = role_of_name(name);
  const FileKind kind = file_kind(head, n, size);
  static Sentence s;
  s.length = 0;
  line_text(s, name);
  if (kind == FileKind::kRom || kind == FileKind::kShortRom) {
    if (named == kRomRole) return kRomRole;
    line_text(s, " is a Game Boy ROM, so it is taken as the ROM, whatever its name says.\n");
    send(s, kNoticeChannel);
    return kRomRole;
  }
  const bool text = kind == FileKind::kText || kind == FileKind::kRichText ||
                    kind == FileKind::kScript || (kind == FileKind::kUnknown && table_ending(name));
  if (!text || named != kRomRole) return named;
  const Role role = name_holds(name, "intro") ? kIntroTableRole : kDumpTableRole;
  line_text(s, role == kIntroTableRole
                   ? " is a text file, not a ROM, and its name holds \"intro\": it is taken as the "
                     "table for script_intro.txt. If it is the table for script.txt, choose it "
                     "there.\n"
                   : " is a text file, not a ROM: it is taken as the table for script.txt. If it "
                     "is the table for script_intro.txt, choose it there.\n");
  send(s, kNoticeChannel);
  return role;
}

// Brings the dump's state back to the all-zero state a new process starts in, unless it is.
void restore_start_state() {
  if (!g_page.dump_used) return;
  std::memset(&g_page.dump, 0, sizeof g_page.dump);
  std::memset(&g_page.update, 0, sizeof g_page.update);
  std::memset(&g_page.script_check, 0, sizeof g_page.script_check);
  g_page.dump_used = false;
}

// The name the page last put in the name buffer, made safe to use as a C string.
const char* chosen_name() {
  g_page.name[kNameSize - 1] = '\0';
  return g_page.name;
}

// The place in the page's folder of a file called `name`: a file of text/ the jobs read by that
// name, or an insertion table in table/; "" for any other name.
const char* text_place(const char* name) {
  static char place[kFilePathSize];
  constexpr const char* kInsertionTables[] = {"quorin_table.txt", "quorin_intro.txt"};
  constexpr char kTableFolder[] = "table//";
  for (const char* table : kInsertionTables) {
    if (std::strcmp(name, table) != 0) continue;
    Text<kFilePathSize> path;
    line_text(path, kTableFolder);
    line_text(path, table);
    std::memcpy(place, path.bytes, path.length);
    place[path.length] = '\0';
    return place;
  }
  for (const char* script : {kMainScriptPath, kIntroScriptPath}) {
    char base[kFilePathSize];
    char review[kFilePathSize];
    if (!base_path(script, base, sizeof base) || !review_path(script, review, sizeof review))
      continue;
    const char* script_name = file_name_of(script);
    const bool its_own =
        std::strcmp(name, script_name) == 0 || std::strcmp(name, file_name_of(base)) == 0 ||
        std::strcmp(name, file_name_of(review)) == 0 || kept_set_number(script, name) != 0;
    const auto folder = static_cast<size_t>(script_name - script);
    const size_t length = std::strlen(name);
    if (!its_own || folder + length >= sizeof place) continue;
    std::memcpy(place, script, folder);
    std::memcpy(place + folder, name, length + 1);
    return place;
  }
  return "";
}

// The folders of the working folder a run reads from: the folder itself, table/ and text/, by the
// folder part of the job sequence's paths.
constexpr size_t kWorkFolders = 3;

// The folder of path: its part before the file's name, without the slashes that end it.
size_t folder_length(const char* path) {
  auto n = static_cast<size_t>(file_name_of(path) - path);
  while (n > 0 && path[n - 1] == '/')
    --n;
  return n;
}

// The name of work folder number `folder` (kWorkFolders of them; "" for the folder itself).
const char* work_folder(int folder, char (&name)[kFilePathSize]) {
  const char* path = folder == 1 ? kDumpTablePath : kMainScriptPath;
  const size_t n =
      folder <= 0 || folder >= static_cast<int>(kWorkFolders) ? 0 : folder_length(path);
  std::memcpy(name, path, n);
  name[n] = '\0';
  return name;
}

// The path a run reads or writes for the file called name in the work folder `folder`: a table, an
// insertion table, or a file of text/ (text_place); "" for a file no run reads there.
const char* folder_place(int folder, const char* name) {
  char folder_name[kFilePathSize];
  work_folder(folder, folder_name);
  const auto in_folder = [&](const char* path) {
    const size_t n = folder_length(path);
    return path[0] != '\0' && std::strlen(folder_name) == n &&
           std::strncmp(path, folder_name, n) == 0 && std::strcmp(file_name_of(path), name) == 0;
  };
  for (const char* path : {kDumpTablePath, kIntroTablePath}) {
    if (in_folder(path)) return path;
  }
  for (const auto& paths : kInsertionTablePaths) {
    for (const char* path : paths) {
      if (in_folder(path)) return path;
    }
  }
  const char* place = text_place(name);
  return in_folder(place) ? place : "";
}

}  // namespace

Role role_of_name(const char* name) {
  const auto same = [](const char* a, const char* b) {
    constexpr char kCaseBit = 'a' - 'A';
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
      const char ca = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + kCaseBit) : *a;
      const char cb = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + kCaseBit) : *b;
      if (ca != cb) return false;
    }
    return *a == *b;
  };
  if (same(name, kPageNames.dump_table)) return kDumpTableRole;
  if (same(name, kPageNames.intro_table)) return kIntroTableRole;
  return kRomRole;
}

}  // namespace quorin::web

using namespace quorin;
using namespace quorin::web;

extern "C" {

// Where the page puts a file's name (UTF-8, zero-terminated) before a call that takes one.
EMSCRIPTEN_KEEPALIVE char* quorin_name_buffer() {
  return g_page.name;
}

// The room at quorin_name_buffer, its terminating zero included.
EMSCRIPTEN_KEEPALIVE uint32_t quorin_name_capacity() {
  return kNameSize;
}

// Where the page puts the first bytes of a dropped file before quorin_drop_role.
EMSCRIPTEN_KEEPALIVE uint8_t* quorin_head_buffer() {
  return g_page.drop_head;
}

// The room at quorin_head_buffer: the bytes that tell what a file is.
EMSCRIPTEN_KEEPALIVE uint32_t quorin_head_capacity() {
  return kFileHeadSize;
}

// The role (a Role) a dropped file of `size` bytes goes to: named in the name buffer, its first
// head_size bytes (those of the file, up to quorin_head_capacity) in the head buffer, or by its
// name alone when head_size is negative (its bytes could not be read). Says on the notice channel
// where it went when its name did not decide it.
EMSCRIPTEN_KEEPALIVE int quorin_drop_role(double size, int head_size) {
  if (head_size < 0 || !(size >= 0)) return role_of_name(chosen_name());
  const size_t n = static_cast<size_t>(head_size) < kFileHeadSize ? static_cast<size_t>(head_size)
                                                                  : kFileHeadSize;
  return drop_role(chosen_name(), g_page.drop_head, n, static_cast<uint64_t>(size));
}

// Takes the ROM of `size` bytes named in the name buffer in place of the one chosen before: returns
// where its bytes go, which the page fills before the next dump. A file too large to be a ROM of
// the game is refused: nullptr, no ROM chosen, and the reason on the notice channel.
EMSCRIPTEN_KEEPALIVE uint8_t* quorin_place_rom(double size) {
  if (!(size >= 0 && size <= static_cast<double>(kMaxRomSize))) {
    g_page.rom_chosen = false;
    static Sentence s;
    s.length = 0;
    line_text(s, chosen_name());
    line_text(s, " is not taken: at ");
    put_any_size(s, static_cast<uint64_t>(size));
    line_text(s, " it is too large to be a ROM of the game, which this page takes up to ");
    put_size(s, kMaxRomSize);
    line_text(s, ". Choose the game's ROM itself (unpacked, not a ZIP or a disc image).\n");
    send(s, kNoticeChannel);
    return nullptr;
  }
  g_page.rom = MemoryRom(g_page.rom_bytes, static_cast<size_t>(size));
  g_page.rom_chosen = true;
  std::memcpy(g_page.file_names[kRomRole], chosen_name(), kNameSize);
  return g_page.rom_bytes;
}

// Forgets the ROM chosen before.
EMSCRIPTEN_KEEPALIVE void quorin_forget_rom() {
  g_page.rom_chosen = false;
}

// Says whether a table is chosen for role (kDumpTableRole or kIntroTableRole); the page answers
// quorin_read_table for it from now on.
EMSCRIPTEN_KEEPALIVE void quorin_set_table(int role, int given) {
  g_page.workspace.set_table(role, given != 0);
}

// Checks the table chosen for role as quorin-table-check does, under the name in the name buffer:
// the findings and the summary line go to the findings channel. Returns quorin-table-check's exit
// status for it: kCheckClean or kCheckFindings; kCheckTrouble when the findings passed
// kMaxFindingsSize and the check stopped, which the notice channel then says.
EMSCRIPTEN_KEEPALIVE int quorin_check_table(int role) {
  std::memset(&g_page.check, 0, sizeof g_page.check);
  const char* name = chosen_name();
  if (role == kDumpTableRole || role == kIntroTableRole)
    std::memcpy(g_page.file_names[role], name, kNameSize);
  FindingsSink& sink = g_page.findings_sink;
  sink.open();
  script_begin(g_page.findings, sink);
  check_begin(g_page.check, name, g_page.findings);
  TableSource source;
  source.open(role);
  // The page holds the whole file: its reads never fail.
  (void)feed_blocks(source, g_page.check_block, [&](const uint8_t* bytes, size_t n) {
    check_feed(g_page.check, bytes, n);
    return !sink.refused();
  });
  CheckCounts counts{};
  if (!sink.refused()) counts = check_end(g_page.check);
  (void)script_flush(g_page.findings);
  if (sink.refused()) {
    static Sentence s;
    s.length = 0;
    line_text(s, "The check of ");
    line_text(s, name);
    line_text(s, " stopped once its findings passed ");
    put_size(s, kMaxFindingsSize);
    line_text(
        s,
        ", the most this page shows: the file is hardly a table. quorin-table-check on the command "
        "line shows every finding.\n");
    send(s, kNoticeChannel);
    return kCheckTrouble;
  }
  return check_status(counts);
}

// Runs a command of quorin-dump (a Command by its number: 0 DUMP_TEXT, 1 UPDATE_TEXT, 2 BASE_TEXT,
// 3 CHECK_TEXT; set: UPDATE_TEXT's kept set, 0 for none) over the chosen ROM and tables and the
// page's folder as the command line runs it, from the state a new process starts in: console
// lines and the fatal error go out on their channels and the files it writes into the folder, then
// the run in plain words on the summary channel (for CHECK_TEXT, where its findings are). Returns
// the exit status (0, 1 for CHECK_TEXT's findings, or -1), or kDumpStopped when a file grew past
// kMaxScriptSize: the run then stopped there, without summary or fatal error, and the notice
// channel says why.
EMSCRIPTEN_KEEPALIVE int quorin_run(int command, uint32_t set) {
  restore_start_state();
  g_page.dump_used = true;
  g_page.last_report = RunReport{};
  g_page.workspace.reset_script_stop();
  if (!g_page.rom_chosen) {
    g_page.last_report.fatal = Fatal::kNoRomFile;
    return report_fatal(g_page.errors, Fatal::kNoRomFile);
  }
  if (refuse_rom()) return kDumpRefused;
  constexpr Command kCommands[] = {Command::kDumpText, Command::kUpdateText, Command::kBaseText,
                                   Command::kCheckText};
  const Command which = command >= 0 && command < static_cast<int>(std::size(kCommands))
                            ? kCommands[command]
                            : Command::kDumpText;
  g_page.last_report = run_command(g_page.dump, g_page.update, g_page.script_check, which, set,
                                   g_page.rom, g_page.workspace, g_page.console, g_page.errors);
  if (g_page.workspace.script_stopped()) {
    static Sentence s;
    s.length = 0;
    line_text(s, "The dump stopped: a script grew past ");
    put_size(s, kMaxScriptSize);
    line_text(
        s,
        ", the most this page writes, so no script is offered. A script that large comes from a "
        "damaged ROM or from another file; quorin-dump on the command line writes it whole.\n");
    send(s, kNoticeChannel);
    return kDumpStopped;
  }
  if (which == Command::kCheckText) {
    static Sentence s;
    s.length = 0;
    line_text(s, exit_status(g_page.last_report) == kExitSuccess
                     ? "The check found nothing. Its line of progress for each script is in the "
                       "console above.\n"
                     : "The check's findings are in the console above, each at its line of the "
                       "script with the fix, then a line of progress for each script. The check "
                       "wrote nothing.\n");
    send(s, kSummaryChannel);
    return exit_status(g_page.last_report);
  }
  SummaryExtras extras = page_extras(which);
  if (which == Command::kUpdateText) extras.checked = &g_page.script_check.digest;
  if (g_page.last_report.fatal == Fatal::kNone) {
    // Each table the dump read is checked: an entry it lost shows in the scripts.
    for (size_t i = 0; i < kJobCount; ++i) {
      if (g_page.last_report.table_missing[i]) continue;
      TableSource source;
      source.open(static_cast<int>(i) + kDumpTableRole);
      find_source_errors(g_page.table_check, source, g_page.table_findings[i]);
      extras.tables[i] = &g_page.table_findings[i];
    }
    extras.front_end_checks = page_checks();
  }
  (void)write_run_summary(g_page.last_report, kPageNames, g_page.summary, &extras);
  return exit_status(g_page.last_report);
}

// Brings the dump's state back to the state a new process starts in, which the next quorin_run
// would otherwise do first: the page calls it while it is idle after a dump.
EMSCRIPTEN_KEEPALIVE void quorin_rest() {
  restore_start_state();
}

// Whether the last dump wrote the script of job (0 the main script, 1 the intro's) whole; asked
// before quorin_rest.
EMSCRIPTEN_KEEPALIVE int quorin_script_written(int job) {
  if (job < 0 || job >= static_cast<int>(kJobCount)) return 0;
  return g_page.last_report.script_written[job] ? 1 : 0;
}

// The file name of the script of job, as the page offers it for download.
EMSCRIPTEN_KEEPALIVE const char* quorin_script_name(int job) {
  return job == 0 ? kPageNames.main_script : kPageNames.intro_script;
}

// The path of the script of job in the page's folder.
EMSCRIPTEN_KEEPALIVE const char* quorin_script_path(int job) {
  return job == 0 ? kMainScriptPath : kIntroScriptPath;
}

// The path in the page's folder that a run writes the script of job to before it puts it in place:
// what a stopped run wrote of it is there.
EMSCRIPTEN_KEEPALIVE const char* quorin_new_script_path(int job) {
  static char path[kFilePathSize];
  if (!new_file_path(quorin_script_path(job), path, sizeof path)) return "";
  return path;
}

// The place in the page's folder of a file called as the name in the name buffer, when it is one of
// the working folder's files besides the ROM and the dump's tables (a script, a base, a review
// list, a kept set, an insertion table); "" when it is none.
EMSCRIPTEN_KEEPALIVE const char* quorin_text_place() {
  return text_place(chosen_name());
}

// The name of the working folder's folder number `folder`, from 0: "" (the folder itself), then
// its folders that a run reads from (table, text); nullptr past the last.
EMSCRIPTEN_KEEPALIVE const char* quorin_work_folder(int folder) {
  static char name[kFilePathSize];
  if (folder < 0 || folder >= static_cast<int>(kWorkFolders)) return nullptr;
  return work_folder(folder, name);
}

// The path a run reads or writes for the file called as the name in the name buffer in the working
// folder's folder number `folder` (quorin_work_folder): a table, an insertion table or a file of
// text/; "" for a file no run reads there.
EMSCRIPTEN_KEEPALIVE const char* quorin_folder_place(int folder) {
  return folder_place(folder, chosen_name());
}

// The path of the table for role (kDumpTableRole or kIntroTableRole); "" for another role.
EMSCRIPTEN_KEEPALIVE const char* quorin_table_path(int role) {
  return role == kDumpTableRole ? kDumpTablePath : role == kIntroTableRole ? kIntroTablePath : "";
}

// Takes the file of `size` bytes named in the name buffer into the page's folder: returns its place
// there, which the page then holds it under, or nullptr with the reason on the notice channel (not
// a file of the working folder, or larger than a script may be).
EMSCRIPTEN_KEEPALIVE const char* quorin_take_text(double size) {
  const char* name = chosen_name();
  const char* place = text_place(name);
  static Sentence s;
  s.length = 0;
  line_text(s, name);
  if (place[0] == '\0') {
    line_text(s,
              " is not taken: besides the ROM and the tables, this page takes the files of "
              "text/ by their names (script.txt, script_intro.txt, their bases script.dump.txt "
              "and script_intro.dump.txt, their review lists and kept sets) and the insertion "
              "tables quorin_table.txt and quorin_intro.txt.");
    for (const char* p = name; *p != '\0'; ++p) {
      if (*p != '(') continue;
      line_text(s,
                " A name such as script(1).txt is the browser's: it saved the file beside an "
                "older one of that name. Give it its own name again (move the older one away "
                "first), then choose it.");
      break;
    }
    line_text(s, "\n");
    send(s, kNoticeChannel);
    return nullptr;
  }
  if (!(size >= 0 && size <= static_cast<double>(kMaxScriptSize))) {
    line_text(s, " is not taken: at ");
    put_any_size(s, static_cast<uint64_t>(size));
    line_text(s, " it is larger than the ");
    put_size(s, kMaxScriptSize);
    line_text(s,
              " this page takes for a script. quorin-dump on the command line reads it whole: run "
              "UPDATE_TEXT or CHECK_TEXT there (the README tells how).\n");
    send(s, kNoticeChannel);
    return nullptr;
  }
  return place;
}

// The file name of the base of the script of job ("" when it cannot be made). A dump without a
// translation to carry gives each script a base of the same bytes, so the page offers the script's
// bytes under this name too.
EMSCRIPTEN_KEEPALIVE const char* quorin_base_name(int job) {
  static char base[kFilePathSize];
  if (!base_path(job == 0 ? kMainScriptPath : kIntroScriptPath, base, sizeof base)) return "";
  return file_name_of(base);
}

}  // extern "C"
