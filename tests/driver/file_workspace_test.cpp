// The scripts of the working directory, end to end through the built tool: each is put in place
// whole, an earlier one with other bytes is kept under a numbered name, and nothing a run stops in
// (a full disk, a kill) leaves a script cut short.
#include "driver/file_workspace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "driver/script_names.h"
#include "support/cases.h"
#include "support/expected.h"
#include "support/expected_headers.h"
#include "support/memory_sinks.h"
#include "support/tool_runner.h"
#include "support/whole_run.h"

#ifdef _WIN32
#include "driver/windows_api.h"
#else
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#endif

namespace quorin::test {
namespace {

namespace fs = std::filesystem;

constexpr int kFailureStatus = 255;  // exit status -1 as the shell sees it
const std::string kMainScript = "text//script.txt";
const std::string kIntroScript = "text//script_intro.txt";

// File names in text/ and their bytes.
using Files = std::map<std::string, std::string>;

Files text_files(const ToolDirectory& dir) {
  Files files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path() / "text")) {
    const std::u8string name = entry.path().filename().u8string();
    const std::string utf8(name.begin(), name.end());
    files[utf8] = dir.read_file("text/" + utf8);
  }
  return files;
}

void put_text_files(const ToolDirectory& dir, const Files& files) {
  fs::create_directories(dir.path() / "text");
  for (const auto& [name, bytes] : files)
    dir.write_file("text/" + name, bytes);
}

// The console of a run over zero_rom() without tables, with a kept line after each script whose
// kept name is given.
std::string console_keeping(const std::string& main_kept, const std::string& intro_kept) {
  std::string out = table_not_found("table//table_dump.txt") + empty_banks_console();
  if (!main_kept.empty()) out += kept_line(kMainScript, main_kept);
  out += table_not_found("table//table_intro.txt") + intro_console();
  if (!intro_kept.empty()) out += kept_line(kIntroScript, intro_kept);
  return out;
}

struct KeepCase : NamedCase {
  Files before;                // text/ before the run
  Files after;                 // every file of text/ after it
  std::string main_kept = "";  // the name the main script is kept under, or ""
  std::string intro_kept = "";
};

class ScriptKeeping : public testing::TestWithParam<KeepCase> {};

TEST_P(ScriptKeeping, FilesAndConsole) {
  const KeepCase& c = GetParam();
  ToolDirectory dir;
  dir.write_file("game.gb", zero_rom());
  put_text_files(dir, c.before);
  const ToolRun run = dir.run_once({"DUMP_TEXT", "game.gb"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, console_keeping(c.main_kept, c.intro_kept));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(text_files(dir), c.after);
}

const std::string kMain = zero_rom_main_script();
const std::string kIntro = zero_rom_intro_script();

// text/ after a run over zero_rom(): both scripts with their bases, and the files in `also`.
Files dumped(const Files& also = {}) {
  Files files{{"script.txt", kMain},
              {"script.dump.txt", kMain},
              {"script_intro.txt", kIntro},
              {"script_intro.dump.txt", kIntro}};
  for (const auto& [name, bytes] : also)
    files[name] = bytes;
  return files;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptKeeping,
    testing::Values(
        KeepCase{"FirstRunKeepsNothing", {}, dumped()},
        // A translator of an earlier version has no bases: they are made, nothing is kept.
        KeepCase{"SameBytesAgainKeepNothing",
                 {{"script.txt", kMain}, {"script_intro.txt", kIntro}},
                 dumped()},
        KeepCase{"EditedScriptWithoutBaseIsKept",
                 {{"script.txt", "my translation\r\n"}, {"script_intro.txt", kIntro}},
                 dumped({{"script.1.txt", "my translation\r\n"}}),
                 "text//script.1.txt"},
        KeepCase{
            "EditedScriptIsKeptWithItsBase",
            {{"script.txt", "my translation"},
             {"script.dump.txt", "the old dump"},
             {"script_intro.txt", kIntro},
             {"script_intro.dump.txt", kIntro}},
            dumped({{"script.1.txt", "my translation"}, {"script.1.dump.txt", "the old dump"}}),
            "text//script.1.txt"},
        // A script that holds exactly its base's bytes is the tool's own output: replaced without
        // a copy and without a word.
        KeepCase{"UneditedScriptIsReplacedWithoutAKeptCopy",
                 {{"script.txt", "the old dump"},
                  {"script.dump.txt", "the old dump"},
                  {"script_intro.txt", "the old intro"},
                  {"script_intro.dump.txt", "the old intro"}},
                 dumped()},
        KeepCase{"BothEditedScriptsAreKeptUnderOneNumber",
                 {{"script.txt", "main"}, {"script_intro.txt", ""}, {"script_intro.2.txt", "old"}},
                 dumped({{"script_intro.2.txt", "old"},
                         {"script.3.txt", "main"},
                         {"script_intro.3.txt", ""}}),
                 "text//script.3.txt",
                 "text//script_intro.3.txt"},
        // One number above the highest of any kept script or base of either script, whatever else
        // the folder holds.
        KeepCase{"NumberedOneAboveTheHighestSetOfEitherScript",
                 {{"script.txt", "third"},
                  {"script.1.txt", "first"},
                  {"script.3.txt", "second"},
                  {"script_intro.7.dump.txt", "intro"},
                  {"script.x.txt", "x"},
                  {"script.0.txt", "zero"},
                  {"script.9.review.txt", "not a set"}},
                 dumped({{"script.1.txt", "first"},
                         {"script.3.txt", "second"},
                         {"script.8.txt", "third"},
                         {"script_intro.7.dump.txt", "intro"},
                         {"script.x.txt", "x"},
                         {"script.0.txt", "zero"},
                         {"script.9.review.txt", "not a set"}}),
                 "text//script.8.txt"},
        // What a stopped run left is removed when it is provably the tool's own (empty, or the
        // start of a script); a file of the translator's by any name stays.
        KeepCase{"LeftoversOfAStoppedRunAreCleanedUpAndNothingElse",
                 {{"script.txt.quorin-dump-new", "#VAR(Tab"},
                  {"script_intro.txt.quorin-dump-new", ""},
                  {"script.dump.txt.quorin-dump-new", kMain.substr(0, 40)},
                  {"script.unfinished.txt", "my work in progress"},
                  {"Script_Intro.Unfinished.txt", "more of it"}},
                 dumped({{"script.unfinished.txt", "my work in progress"},
                         {"Script_Intro.Unfinished.txt", "more of it"}})},
        KeepCase{"LeftoverThatIsNotTheToolsOwnStays",
                 {{"script_intro.txt.quorin-dump-new", "my notes"}},
                 dumped({{"script_intro.txt.quorin-dump-new", "my notes"}})}),
    CaseName());

// Run after run, as a translator edits: each differing script gets the next number, and a run
// that writes what is already there keeps nothing and says nothing.
TEST(ScriptKeeping, EachDifferingRunKeepsTheNextNumber) {
  ToolDirectory dir;
  dir.write_file("game.gb", zero_rom());
  put_text_files(dir, {{"script.txt", "edit 1"}});
  EXPECT_EQ(dir.run_once({"DUMP_TEXT", "game.gb"}).out, console_keeping("text//script.1.txt", ""));
  dir.write_file("text/script.txt", std::string("edit 2"));
  EXPECT_EQ(dir.run_once({"DUMP_TEXT", "game.gb"}).out, console_keeping("text//script.2.txt", ""));
  EXPECT_EQ(dir.run_once({"DUMP_TEXT", "game.gb"}).out, console_keeping("", ""));
  EXPECT_EQ(text_files(dir), dumped({{"script.1.txt", "edit 1"},
                                     {"script.2.dump.txt", kMain},
                                     {"script.2.txt", "edit 2"}}));
}

// A ROM whose first bank has `pointers` entries alternating between two strings of 0x01 that run
// to the window's end, each its own group. With one pointer the main script is some 240 KB, with
// kLongPointers some 24 MB, long enough to be stopped anywhere in it.
constexpr uint32_t kLongPointers = 100;
constexpr uint32_t kBankBase = 0x38000 - 0x4000;  // the ROM offset of window index 0

constexpr uint32_t long_first_string(uint32_t pointers) {
  return 0x4000 + 2 * pointers;
}

std::vector<uint8_t> long_dump_rom(uint32_t pointers) {
  std::vector<uint8_t> rom = zero_rom();
  for (uint32_t i = 0; i < pointers; ++i) {
    const uint32_t pointer = long_first_string(pointers) + i % 2;
    put_bytes(rom, 0x38000 + 2 * i,
              {static_cast<uint8_t>(pointer), static_cast<uint8_t>(pointer >> 8)});
  }
  // The run of 0x01 covers bank 0x3C000's first pointer too (0x0101: an empty table).
  std::fill(rom.begin() + kBankBase + long_first_string(pointers),
            rom.begin() + kBankBase + 0x10000, 0x01);
  return rom;
}

std::string long_dump_main(uint32_t pointers) {
  std::string out = kExpectedMainHeader;
  for (uint32_t i = 0; i < pointers; ++i) {
    const uint32_t pointer = long_first_string(pointers) + i % 2;
    out += group(kBankBase + pointer, i, 1, repeat("<$01>", 0x10000 - pointer) + "<CODE FF>");
  }
  return out + trailer(0x38000, kBankBase + 0x10000) + trailer(0x3C000, 0x3C000) +
         trailer(0x4C000, 0x4C000);
}

// An earlier script as long as the new one, which differs from it in one byte only, anywhere: in
// the first block compared, past it, or in the last block, which is shorter than the others. Only
// a comparison of every block tells it from the new script and keeps it.
TEST(ScriptKeeping, ScriptThatDiffersInOneLateByteIsKept) {
  const std::string main = long_dump_main(1);
  constexpr size_t kCompareBlock = size_t{1} << 16;
  ASSERT_GT(main.size(), 3 * kCompareBlock);
  ASSERT_NE(main.size() % kCompareBlock, 0u) << "the last block must be a short one";
  for (const size_t at : {size_t{100}, size_t{70000}, 2 * kCompareBlock, main.size() - 2}) {
    SCOPED_TRACE("the byte at " + std::to_string(at) + " of " + std::to_string(main.size()));
    ToolDirectory dir;
    dir.write_file("game.gb", long_dump_rom(1));
    std::string edited = main;
    edited[at] = edited[at] == 'x' ? 'y' : 'x';
    put_text_files(dir, {{"script.txt", edited}, {"script_intro.txt", kIntro}});
    const ToolRun run = dir.run_once({"DUMP_TEXT", "game.gb"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(kept_line(kMainScript, "text//script.1.txt")), std::string::npos)
        << run.out;
    const Files after = text_files(dir);
    EXPECT_EQ(after.size(), 5u);
    EXPECT_TRUE(after.at("script.txt") == main);
    EXPECT_TRUE(after.count("script.1.txt") == 1 && after.at("script.1.txt") == edited);
  }
}

// A run killed at any moment (before its scripts are begun, while one is written, while it is
// put in place) leaves each script whole, with its earlier bytes or its new ones, and never
// without a file even for a moment. The earlier bytes of a replaced script are kept; a kept copy
// or a new file may stay beside its place (the new base too), and the next run cleans up the new
// files.
TEST(ScriptKeeping, KilledAtAnyMomentLeavesEachScriptWholeOldOrNew) {
#ifdef _WIN32
  constexpr int kKills = 8;
#else
  constexpr int kKills = 30;
#endif
  ToolDirectory dir;
  dir.write_file("game.gb", long_dump_rom(kLongPointers));
  const Files earlier{{"script.txt", "earlier main"}, {"script_intro.txt", "earlier intro"}};
  const std::string main = long_dump_main(kLongPointers);
  put_text_files(dir, earlier);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(dir.run_once({"DUMP_TEXT", "game.gb"}).status, 0);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  ASSERT_TRUE(dir.read_file("text/script.txt") == main) << "the whole run's main script";

  std::mt19937 random(20261212);
  std::uniform_int_distribution<int64_t> moment(0, whole.count() * 6 / 5);
  int killed = 0;
  for (int i = 0; i < kKills; ++i) {
    dir.remove("text");
    put_text_files(dir, earlier);
    std::atomic<bool> running{true};
    std::atomic<bool> missing{false};
    std::thread watcher([&] {
      while (running) {
        if (!fs::exists(dir.path() / "text" / "script.txt") ||
            !fs::exists(dir.path() / "text" / "script_intro.txt"))
          missing = true;
      }
    });
    const auto delay = std::chrono::microseconds(moment(random));
    killed += dir.run_killed({"DUMP_TEXT", "game.gb"}, delay) ? 1 : 0;
    running = false;
    watcher.join();
    SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " us");
    EXPECT_FALSE(missing) << "a script was without a file for a moment";
    const Files after = text_files(dir);
    const std::string main_now = after.at("script.txt");
    const std::string intro_now = after.at("script_intro.txt");
    EXPECT_TRUE(main_now == "earlier main" || main_now == main) << main_now.size() << " bytes";
    EXPECT_TRUE(intro_now == "earlier intro" || intro_now == kIntro) << intro_now.size();
    bool main_kept = false;
    bool intro_kept = false;
    for (const auto& [name, bytes] : after) {
      const bool new_file = name.size() > std::strlen(kNewFileSuffix) &&
                            name.compare(name.size() - std::strlen(kNewFileSuffix),
                                         std::string::npos, kNewFileSuffix) == 0;
      if (name == "script.txt" || name == "script_intro.txt" || new_file) continue;
      // A base is the new dump's, whole, once it has its name.
      if (name == "script.dump.txt" || name == "script_intro.dump.txt") {
        EXPECT_TRUE(bytes == (name == "script.dump.txt" ? main : kIntro)) << name;
        continue;
      }
      if (name == "script.1.txt" && bytes == "earlier main") {
        main_kept = true;
      } else if (name == "script_intro.1.txt" && bytes == "earlier intro") {
        intro_kept = true;
      } else {
        ADD_FAILURE() << "unexpected file " << name;
      }
    }
    EXPECT_TRUE(main_now == "earlier main" || main_kept) << "the earlier main script is lost";
    EXPECT_TRUE(intro_now == "earlier intro" || intro_kept) << "the earlier intro is lost";
  }
  // Kills land at random moments of about the time a whole run took; on a loaded machine many
  // runs may end first, but some must be stopped part-way for the test to mean anything.
  EXPECT_GE(killed, 3) << "too few runs were stopped before their end";
  // The next run finds what the last one left and cleans up its new files.
  EXPECT_EQ(dir.run_once({"DUMP_TEXT", "game.gb"}).status, 0);
  for (const auto& [name, bytes] : text_files(dir))
    EXPECT_EQ(name.find(kNewFileSuffix), std::string::npos) << name;
}

#ifdef _WIN32

// Another program holds the earlier script open without letting it be deleted, as an editor may
// (and without letting it be written, as an office program does): the new script cannot be put in
// place. The run stops with the write error and leaves the earlier script as it was and nothing
// else: no kept copy, which could not be taken back while the script is held.
TEST(ScriptKeeping, ScriptHeldOpenByAnotherProgramStaysAsItWas) {
  for (const DWORD sharing : {DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}, DWORD{FILE_SHARE_READ}}) {
    SCOPED_TRACE(sharing);
    ToolDirectory dir;
    dir.write_file("game.gb", zero_rom());
    put_text_files(dir, {{"script.txt", "held"}});
    HANDLE held = CreateFileW((dir.path() / "text" / "script.txt").c_str(), GENERIC_READ, sharing,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const ToolRun run = dir.run_once({"DUMP_TEXT", "game.gb"});
    CloseHandle(held);
    EXPECT_EQ(run.status, kFailureStatus);
    EXPECT_EQ(run.out, table_not_found("table//table_dump.txt") + empty_banks_console());
    EXPECT_EQ(run.err, "ERROR - TEXT write failed\r\n");
    EXPECT_EQ(text_files(dir), (Files{{"script.txt", "held"}}));
  }
}

#else

// text/ on a full disk: files stop growing at the limit. The main script (600 bytes) and its base
// fit in 1024 and its earlier bytes are kept; the intro script (about 9 KiB) does not, and stays as
// it was. With 512, neither fits.
TEST(ScriptKeeping, FullDiskLeavesTheEarlierScripts) {
  struct Case {
    uint64_t limit;
    std::string out;
    Files after;
  };
  const std::string kEarlier(20000, 'x');
  const Case cases[] = {
      {512,
       table_not_found("table//table_dump.txt") + empty_banks_console(),
       {{"script.txt", kEarlier}, {"script_intro.txt", kEarlier}}},
      {1024,
       table_not_found("table//table_dump.txt") + empty_banks_console() +
           kept_line(kMainScript, "text//script.1.txt") +
           table_not_found("table//table_intro.txt") + intro_console(),
       {{"script.txt", kMain},
        {"script.1.txt", kEarlier},
        {"script.dump.txt", kMain},
        {"script_intro.txt", kEarlier}}},
  };
  for (const Case& c : cases) {
    ToolDirectory dir;
    dir.write_file("game.gb", zero_rom());
    put_text_files(dir, {{"script.txt", kEarlier}, {"script_intro.txt", kEarlier}});
    RunLimits limits;
    limits.file_size = c.limit;
    const ToolRun run = dir.run_once({"DUMP_TEXT", "game.gb"}, limits);
    EXPECT_EQ(run.status, kFailureStatus) << c.limit;
    EXPECT_EQ(run.out, c.out) << c.limit;
    EXPECT_EQ(run.err, "ERROR - TEXT write failed\r\n") << c.limit;
    EXPECT_EQ(text_files(dir), c.after) << c.limit;
  }
}

// A replaced script keeps the permissions the translator gave the earlier one, whatever they are,
// rather than those a new file is made with.
TEST(ScriptKeeping, ReplacedScriptKeepsTheEarlierOnesPermissions) {
  for (const fs::perms mode :
       {fs::perms::owner_read | fs::perms::owner_write,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
            fs::perms::group_write | fs::perms::others_read}) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)));
    ToolDirectory dir;
    dir.write_file("game.gb", zero_rom());
    put_text_files(dir, {{"script.txt", "my translation"}});
    fs::permissions(dir.path() / "text" / "script.txt", mode);
    ASSERT_EQ(dir.run_once({"DUMP_TEXT", "game.gb"}).status, 0);
    EXPECT_EQ(dir.read_file("text/script.txt"), kMain);
    EXPECT_EQ(fs::status(dir.path() / "text" / "script.txt").permissions(), mode);
    EXPECT_EQ(dir.read_file("text/script.1.txt"), "my translation");
  }
}

// Links, devices and permissions, run as a user who is not root: a link or a device is written
// through in place as it always was, with nothing kept; an earlier script that cannot be written
// stops the run where its script is created; a folder that takes no new file gets its scripts
// written in place.
struct PlaceCase : NamedCase {
  std::function<void(const ToolDirectory&)> prepare;  // after the ROM and an open text/
  int status;
  std::string out;
  std::string err;
  Files after;  // every file of text/ afterwards (links read through)
  std::function<void(const ToolDirectory&)> check;  // anything else to check, or empty
};

class ScriptPlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(ScriptPlaces, ConsoleStatusAndFiles) {
  const PlaceCase& c = GetParam();
  ToolDirectory dir;
  dir.write_file("game.gb", zero_rom());
  fs::create_directories(dir.path() / "text");
  fs::permissions(dir.path() / "text", fs::perms::all);
  c.prepare(dir);
  RunLimits limits;
  limits.unprivileged = true;
  const ToolRun run = dir.run_once({"DUMP_TEXT", "game.gb"}, limits);
  fs::permissions(dir.path() / "text", fs::perms::all);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(text_files(dir), c.after);
  if (c.check) c.check(dir);
}

// An earlier script anybody may write.
void writable_script(const ToolDirectory& dir, const std::string& name, const std::string& bytes) {
  dir.write_file("text/" + name, bytes);
  fs::permissions(dir.path() / "text" / name, fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::group_read | fs::perms::group_write |
                                                  fs::perms::others_read | fs::perms::others_write);
}

const std::string kBothConsole = console_keeping("", "");
const std::string kMainConsole = table_not_found("table//table_dump.txt") + empty_banks_console();

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptPlaces,
    testing::Values(
        PlaceCase{"LinkIsWrittenThroughAndNothingIsKept",
                  [](const ToolDirectory& dir) {
                    writable_script(dir, "../mine.txt", "my translation");
                    fs::create_symlink("../mine.txt", dir.path() / "text" / "script.txt");
                  },
                  0,
                  kBothConsole,
                  "",
                  {{"script.txt", kMain},
                   {"script_intro.txt", kIntro},
                   {"script_intro.dump.txt", kIntro}},
                  [](const ToolDirectory& dir) {
                    EXPECT_TRUE(fs::is_symlink(dir.path() / "text" / "script.txt"));
                    EXPECT_EQ(dir.read_file("mine.txt"), kMain);
                  }},
        PlaceCase{
            "DevNullTakesTheScript",
            [](const ToolDirectory& dir) {
              fs::create_symlink("/dev/null", dir.path() / "text" / "script.txt");
            },
            0,
            kBothConsole,
            "",
            {{"script.txt", ""}, {"script_intro.txt", kIntro}, {"script_intro.dump.txt", kIntro}},
            {}},
        PlaceCase{"ReadOnlyScriptStopsWhereItIsCreated",
                  [](const ToolDirectory& dir) {
                    dir.write_file("text/script.txt", std::string("my translation"));
                    fs::permissions(dir.path() / "text" / "script.txt", fs::perms::owner_read |
                                                                            fs::perms::group_read |
                                                                            fs::perms::others_read);
                  },
                  kFailureStatus,
                  table_not_found("table//table_dump.txt"),
                  "ERROR - no TEXT dir\r\n",
                  {{"script.txt", "my translation"}},
                  {}},
        PlaceCase{
            "ReadOnlyIntroScriptStopsWhereItIsCreated",
            [](const ToolDirectory& dir) {
              dir.write_file("text/script_intro.txt", std::string("my intro"));
              fs::permissions(dir.path() / "text" / "script_intro.txt", fs::perms::owner_read |
                                                                            fs::perms::group_read |
                                                                            fs::perms::others_read);
            },
            kFailureStatus,
            kMainConsole + table_not_found("table//table_intro.txt"),
            "ERROR - no TEXT dir\r\n",
            {{"script.txt", kMain}, {"script.dump.txt", kMain}, {"script_intro.txt", "my intro"}},
            {}},
        // A base is the tool's own: replaced whatever its mark, and marked read-only so
        // that an editor warns before saving over it.
        PlaceCase{"ReadOnlyBaseIsReplacedAndMarkedReadOnly",
                  [](const ToolDirectory& dir) {
                    writable_script(dir, "script.txt", "the old dump");
                    dir.write_file("text/script.dump.txt", std::string("the old dump"));
                    fs::permissions(
                        dir.path() / "text" / "script.dump.txt",
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                  },
                  0, kBothConsole, "", dumped(),
                  [](const ToolDirectory& dir) {
                    for (const char* base : {"script.dump.txt", "script_intro.dump.txt"}) {
                      const fs::perms mode = fs::status(dir.path() / "text" / base).permissions();
                      EXPECT_EQ(mode & (fs::perms::owner_write | fs::perms::group_write |
                                        fs::perms::others_write),
                                fs::perms::none)
                          << base;
                    }
                  }},
        PlaceCase{"FolderThatTakesNoNewFileGetsScriptsWrittenInPlace",
                  [](const ToolDirectory& dir) {
                    writable_script(dir, "script.txt", "my translation");
                    writable_script(dir, "script_intro.txt", "my intro");
                    fs::permissions(dir.path() / "text",
                                    fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
                  },
                  0,
                  kBothConsole,
                  "",
                  {{"script.txt", kMain}, {"script_intro.txt", kIntro}},
                  {}},
        PlaceCase{"FolderThatTakesNoNewFileAndHasNoScript",
                  [](const ToolDirectory& dir) {
                    fs::permissions(dir.path() / "text",
                                    fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
                  },
                  kFailureStatus,
                  table_not_found("table//table_dump.txt"),
                  "ERROR - no TEXT dir\r\n",
                  {},
                  {}}),
    CaseName());

// A pipe as the script is written through: what comes out of it is the script.
TEST(ScriptPlaces, PipeTakesTheScript) {
  ToolDirectory dir;
  dir.write_file("game.gb", zero_rom());
  fs::create_directories(dir.path() / "text");
  const fs::path fifo = dir.path() / "text" / "script.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string taken;
  std::thread reader([&] {
    std::ifstream in(fifo, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    taken = bytes.str();
  });
  const ToolRun run = dir.run_once({"DUMP_TEXT", "game.gb"});
  reader.join();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kBothConsole);
  EXPECT_EQ(taken, kMain);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(dir.read_file("text/script_intro.txt"), kIntro);
}

#endif

}  // namespace
}  // namespace quorin::test
