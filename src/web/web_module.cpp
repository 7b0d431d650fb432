// The entry points of the page's module. The page's script calls them one at a time; each runs to
// its end before the next. Everything they work with is static, as in the command line.
#include <emscripten/emscripten.h>

#include <csetjmp>
#include <cstring>
#include <type_traits>

#include "check/table_check.h"
#include "driver/check_command_line.h"
#include "driver/job.h"
#include "driver/run_context.h"
#include "driver/run_summary.h"
#include "io/byte_io.h"
#include "io/script_writer.h"
#include "io/text_line.h"
#include "web/web_front.h"
#include "web/web_workspace.h"

namespace quorin::web {

namespace {

// Table text goes to the checker in blocks of this size.
constexpr size_t kCheckReadSize = size_t{1} << 16;

// A run of the dump and a check each start from the all-zero state a new process starts from.
static_assert(std::is_trivially_copyable_v<RunContext>);
static_assert(std::is_trivially_copyable_v<TableCheck>);

// Static: the table, the window and the kept strings are far too large for the stack.
RunContext g_context;
bool g_context_used = false;  // a dump ran since g_context was last all zero
TableCheck g_check;
ScriptWriter g_findings;
uint8_t g_check_buffer[kCheckReadSize];
uint8_t g_rom_bytes[kMaxRomSize];
MemoryRom g_rom(g_rom_bytes, 0);
bool g_rom_chosen = false;
char g_name[kNameSize];
std::jmp_buf g_stop;

// Ends the dump under way at once: back to the setjmp in quorin_dump, which says why.
[[noreturn]] void stop_dump() {
  std::longjmp(g_stop, 1);
}

ChannelSink g_console(kConsoleChannel);
ChannelSink g_errors(kErrorsChannel);
ChannelSink g_summary(kSummaryChannel);
WebWorkspace g_workspace(stop_dump);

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

FindingsSink g_findings_sink;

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

void send(const Sentence& s, int channel) {
  quorin_output(channel, reinterpret_cast<const uint8_t*>(s.bytes), s.length);
}

// Brings the dump's state back to the all-zero state a new process starts in, unless it is.
void restore_start_state() {
  if (!g_context_used) return;
  std::memset(&g_context, 0, sizeof g_context);
  g_context_used = false;
}

// The name the page last put in g_name, made safe to use as a C string.
const char* chosen_name() {
  g_name[kNameSize - 1] = '\0';
  return g_name;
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
  return g_name;
}

// The room at quorin_name_buffer, its terminating zero included.
EMSCRIPTEN_KEEPALIVE uint32_t quorin_name_capacity() {
  return kNameSize;
}

// The role (a Role) of the file whose name is in the name buffer.
EMSCRIPTEN_KEEPALIVE int quorin_file_role() {
  return role_of_name(chosen_name());
}

// Takes the ROM of `size` bytes named in the name buffer in place of the one chosen before: returns
// where its bytes go, which the page fills before the next dump. A file too large to be a ROM of
// the game is refused: nullptr, no ROM chosen, and the reason on the notice channel.
EMSCRIPTEN_KEEPALIVE uint8_t* quorin_place_rom(double size) {
  if (!(size >= 0 && size <= static_cast<double>(kMaxRomSize))) {
    g_rom_chosen = false;
    static Sentence s;
    s.length = 0;
    line_text(s, chosen_name());
    line_text(s, " is not taken: at ");
    line_unsigned(s, static_cast<uint64_t>(size));
    line_text(s, " bytes it is too large to be a ROM of the game, which this page takes up to ");
    put_size(s, kMaxRomSize);
    line_text(s, ". Choose the game's ROM itself (unpacked, not a ZIP or a disc image).\n");
    send(s, kNoticeChannel);
    return nullptr;
  }
  g_rom = MemoryRom(g_rom_bytes, static_cast<size_t>(size));
  g_rom_chosen = true;
  return g_rom_bytes;
}

// Forgets the ROM chosen before.
EMSCRIPTEN_KEEPALIVE void quorin_forget_rom() {
  g_rom_chosen = false;
}

// Says whether a table is chosen for role (kDumpTableRole or kIntroTableRole); the page answers
// quorin_read_table for it from now on.
EMSCRIPTEN_KEEPALIVE void quorin_set_table(int role, int given) {
  g_workspace.set_table(role, given != 0);
}

// Checks the table chosen for role as quorin-table-check does, under the name in the name buffer:
// the findings and the summary line go to the findings channel. Returns quorin-table-check's exit
// status for it: kCheckClean or kCheckFindings; kCheckTrouble when the findings passed
// kMaxFindingsSize and the check stopped, which the notice channel then says.
EMSCRIPTEN_KEEPALIVE int quorin_check_table(int role) {
  std::memset(&g_check, 0, sizeof g_check);
  const char* name = chosen_name();
  g_findings_sink.open();
  script_begin(g_findings, g_findings_sink);
  check_begin(g_check, name, g_findings);
  TableSource source;
  source.open(role);
  long got = source.read(g_check_buffer, kCheckReadSize);
  while (got > 0 && !g_findings_sink.refused()) {
    check_feed(g_check, g_check_buffer, static_cast<size_t>(got));
    got = source.read(g_check_buffer, kCheckReadSize);
  }
  CheckCounts counts{};
  if (!g_findings_sink.refused()) counts = check_end(g_check);
  (void)script_flush(g_findings);
  if (g_findings_sink.refused()) {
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

// Runs DUMP_TEXT over the chosen ROM and tables as the command line does, from the state a new
// process starts in: console lines, the fatal error and both scripts go out on their channels, then
// the run in plain words on the summary channel. Returns the exit status (0 or -1), or kDumpStopped
// when a script grew past kMaxScriptSize: the dump then ended there, without summary, and the
// notice channel says why.
EMSCRIPTEN_KEEPALIVE int quorin_dump() {
  restore_start_state();
  g_context_used = true;
  if (!g_rom_chosen) return report_fatal(g_errors, kNoRomFileMessage);
  g_context.rom = &g_rom;
  g_context.console = &g_console;
  if (setjmp(g_stop) != 0) {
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
  const int status = run_dump_text(g_context, g_workspace, g_errors);
  (void)write_run_summary(g_context.report, kPageNames, g_summary);
  return status;
}

// Brings the dump's state back to the state a new process starts in, which the next quorin_dump
// would otherwise do first: the page calls it while it is idle after a dump.
EMSCRIPTEN_KEEPALIVE void quorin_rest() {
  restore_start_state();
}

// Whether the last dump wrote the script of job (0 the main script, 1 the intro's) whole; asked
// before quorin_rest.
EMSCRIPTEN_KEEPALIVE int quorin_script_written(int job) {
  if (job < 0 || job >= static_cast<int>(kJobCount)) return 0;
  return g_context.report.script_written[job] ? 1 : 0;
}

// The file name of the script of job, as the page offers it for download.
EMSCRIPTEN_KEEPALIVE const char* quorin_script_name(int job) {
  return job == 0 ? kPageNames.main_script : kPageNames.intro_script;
}

}  // extern "C"
