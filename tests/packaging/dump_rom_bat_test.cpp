// The drag-and-drop batch file of the Windows archive, run as Explorer runs it for a ROM dropped
// on it: from another folder, with the ROM's path as its one argument.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/tool_runner.h"
#include "support/whole_run.h"

namespace quorin::test {
namespace {

namespace fs = std::filesystem;

constexpr int kFailureStatus = 255;  // exit status -1 as a POSIX caller sees it
// The status expected both with no ROM and with more than one ROM.
constexpr int kUsageStatus = 1;

// The folder the archive was unpacked to, and the ROMs' folders, named with spaces and Japanese.
const std::string kPackage = "quorin dump \xE3\x83\x84\xE3\x83\xBC\xE3\x83\xAB";
// Written with backslashes because the batch file receives Windows paths. The folder name holds a
// space.
const std::string kJapaneseRom = "my roms\\\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0 1.gb";
const std::string kRussianRom = "roms\\\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0.gb";

// Every message the batch file ends with closes with this prompt, so each expected console ends
// with kWait.
const std::string kWait = "Press any key to close this window.\r\n";
const std::string kDone =
    "\r\nDone: the scripts are text\\script.txt and text\\script_intro.txt next to "
    "dump-rom.bat.\r\n" +
    kWait;
const std::string kStopped =
    "\r\nquorin-dump stopped: the line that starts with ERROR above says why.\r\n" + kWait;
const std::string kUsage =
    "To dump the text of a ROM, drop the ROM file onto dump-rom.bat, or run\r\n"
    "    dump-rom.bat path\\to\\game.gb\r\n"
    "The folder of dump-rom.bat must hold table\\table_dump.txt, table\\table_intro.txt and "
    "text\\.\r\n"
    "QUICKSTART.txt in that folder tells more.\r\n" +
    kWait;
const std::string kOneAtATime =
    "Drop one ROM at a time onto dump-rom.bat: each dump overwrites the scripts of the last.\r\n" +
    kWait;

// kAbsolute joins each ROM to the caller's folder, as Explorer passes a dropped file. kRelative
// passes the ROM path as written, relative to the caller's folder.
enum class Where { kRelative, kAbsolute };

// One run of the batch file: its arguments, its exit status, the whole console text, and whether
// both scripts must be written.
struct BatchCase {
  const char* name;
  std::vector<std::string> roms;  // below the caller's folder
  Where where;
  int status;
  std::string console;
  bool dumped;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const BatchCase& c, std::ostream* os) {
  *os << c.name;
}

class DumpRomBat : public testing::TestWithParam<BatchCase> {};

TEST_P(DumpRomBat, DumpsTheRomItIsGiven) {
  const BatchCase& c = GetParam();
  // The caller's folder is not the package's folder. The last check fails if the tool wrote its
  // text folder here.
  ToolDirectory dir("\xE4\xBD\x9C\xE6\xA5\xAD");  // the caller's folder, named in Japanese
  // A whole run is laid out for each ROM under one package folder, so either ROM can be the one
  // given.
  lay_out_whole_run(dir, kJapaneseRom, kPackage);
  lay_out_whole_run(dir, kRussianRom, kPackage);
  const fs::path package = dir.path() / utf8_path(kPackage);
  // The built program and batch file are copied under the names the archive gives them.
  fs::copy_file(QUORIN_DUMP_EXE, package / "quorin-dump.exe");
  fs::copy_file(QUORIN_DUMP_ROM_BAT, package / "dump-rom.bat");
  std::vector<std::string> args;
  for (const std::string& rom : c.roms) {
    // The caller's folder with backslash separators, its UTF-8 bytes kept unchanged in a
    // std::string.
    const std::u8string folder = dir.path().lexically_normal().make_preferred().u8string();
    args.push_back(
        c.where == Where::kAbsolute ? std::string(folder.begin(), folder.end()) + "\\" + rom : rom);
  }

  const ToolRun run = dir.run_batch(package / "dump-rom.bat", args);

  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.console, c.console);
  // A successful run must have written both scripts; any other run must have written neither.
  if (c.dumped) {
    expect_whole_run_scripts(dir, kPackage);
  } else {
    EXPECT_FALSE(dir.exists(kPackage + "/text/script.txt"));
    EXPECT_FALSE(dir.exists(kPackage + "/text/script_intro.txt"));
  }
  EXPECT_FALSE(dir.exists("text")) << "the tool ran in the caller's folder";
}

// The successful cases differ only in how the ROM path is written. A missing ROM ends with
// kFailureStatus, an ERROR line and kStopped. No ROM shows the usage text, and two ROMs are
// refused. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Roms, DumpRomBat,
    testing::Values(BatchCase{"DroppedPathWithSpacesAndJapanese",
                              {kJapaneseRom},
                              Where::kAbsolute,
                              0,
                              whole_run_console() + kDone,
                              true},
                    BatchCase{"DroppedPathWithoutSpaces",
                              {kRussianRom},
                              Where::kAbsolute,
                              0,
                              whole_run_console() + kDone,
                              true},
                    BatchCase{"PathRelativeToTheCaller",
                              {kJapaneseRom},
                              Where::kRelative,
                              0,
                              whole_run_console() + kDone,
                              true},
                    BatchCase{"MissingRom",
                              {"absent.gb"},
                              Where::kAbsolute,
                              kFailureStatus,
                              "ERROR - no ROM file\r\n" + kStopped,
                              false},
                    BatchCase{
                        "NoRomShowsHowToUseIt", {}, Where::kAbsolute, kUsageStatus, kUsage, false},
                    BatchCase{"TwoRoms",
                              {kJapaneseRom, kRussianRom},
                              Where::kAbsolute,
                              kUsageStatus,
                              kOneAtATime,
                              false}),
    [](const testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorin::test
