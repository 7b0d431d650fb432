// dump-rom.exe as Explorer starts it for a dropped file: from another folder, with the file's full
// path as its one argument, given unchanged on the Unicode command line.
#include "drop/drop_target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "driver/windows_api.h"
#include "rom/rom_check.h"
#include "support/cases.h"
#include "support/expected.h"
#include "support/tool_runner.h"
#include "support/whole_run.h"

namespace quorin::test {
namespace {

namespace fs = std::filesystem;

constexpr int kFailureStatus = 255;  // exit status -1 as a POSIX caller sees it
// The unpacked archive, below the folder the drop target is started from.
const std::string kPackage = "quorin dump 1.1";

// The UTF-8 name of a path, in Windows form.
std::string windows_name(const fs::path& path) {
  const std::u8string name = fs::path(path).make_preferred().u8string();
  return std::string(name.begin(), name.end());
}

// The files in a folder of the package and their bytes.
std::map<std::string, std::string> files_in(const ToolDirectory& dir, const std::string& folder) {
  std::map<std::string, std::string> files;
  const fs::path path = dir.path() / utf8_path(kPackage) / folder;
  if (!fs::exists(path)) return files;
  for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
    const std::u8string name = entry.path().filename().u8string();
    const std::string utf8(name.begin(), name.end());
    files[utf8] = dir.read_file(kPackage + "/" + folder + "/" + utf8);
  }
  return files;
}

// A folder as the archive unpacks, with dump-rom.exe, the whole-run tables and an empty text\,
// below the folder the drop target is started from (at `package`, a UTF-8 path below it).
class DropFolder {
 public:
  explicit DropFolder(const std::string& package = kPackage) : package_(package) {
    lay_out_whole_run(dir, "roms/whole.gb", package_);
    fs::copy_file(test_path("QUORIN_DROP_EXE"), this->package() / "dump-rom.exe");
  }
  fs::path package() const { return dir.path() / utf8_path(package_); }
  // A file's full Windows path, as Explorer passes it.
  std::string full(const std::string& relative) const {
    return windows_name(dir.path() / utf8_path(relative));
  }
  // Drops these paths onto dump-rom.exe, started from the folder above the package.
  ToolRun drop(const std::vector<std::string>& paths) const {
    return dir.run_program_once(windows_name(package() / "dump-rom.exe"), paths);
  }
  // The line that ends every dump, naming the package's folder.
  std::string folder_line() const {
    return "The folders table\\ and text\\ are those in " + windows_name(package()) + "\r\n";
  }
  ToolDirectory dir;

 private:
  std::string package_;
};

const std::string kWholeRunSummary =
    "\r\n\r\nBoth scripts are written, text\\script.txt and text\\script_intro.txt, but check "
    "them:\r\n"
    "- 2 banks or intro blocks stop early at a byte that cannot stand in the game's text (the "
    "[LAYER2] lines above), so part of the text is missing: check that the ROM is this game's."
    "\r\n";

// ROM names that Windows allows and the command processor would parse, each dumped whole.
TEST(DropTarget, DumpsARomOfAnyName) {
  for (const std::string name :
       {"R&D.gb", "a^b.gb", "a;b.gb", "a,b.gb", "a=b.gb", "100%.gb", "%PATH%.gb", "!x!.gb",
        "(x) [y].gb", "it's.gb", "two  spaces .gb", "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0.gb"}) {
    SCOPED_TRACE(name);
    DropFolder folder;
    fs::copy_file(folder.dir.path() / "roms" / "whole.gb",
                  folder.dir.path() / "roms" / utf8_path(name));
    const ToolRun run = folder.drop({folder.full("roms/" + name)});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, whole_run_console() + kWholeRunSummary + folder.folder_line());
    EXPECT_EQ(run.err, "");
    expect_whole_run_scripts(folder.dir, kPackage);
  }
}

// A ROM whose path is longer than the 260 characters Windows once allowed.
TEST(DropTarget, DumpsARomWithAPathLongerThan260Characters) {
  DropFolder folder;
  std::string relative = "roms";
  while (folder.full(relative).size() < 300)
    relative += "/a folder with a rather long name";
  const std::string rom = relative + "/the game.gb";
  // Made through the verbatim form, which any Windows takes at any length.
  const fs::path target = fs::path(L"\\\\?\\" + utf8_path(folder.full(rom)).wstring());
  fs::create_directories(target.parent_path());
  fs::copy_file(folder.dir.path() / "roms" / "whole.gb", target);
  ASSERT_GT(folder.full(rom).size(), 300u);
  const ToolRun run = folder.drop({folder.full(rom)});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, whole_run_console() + kWholeRunSummary + folder.folder_line());
  expect_whole_run_scripts(folder.dir, kPackage);
  // Removed here, deepest first, by their verbatim form, which the test folder's own cleanup
  // does not use.
  EXPECT_TRUE(DeleteFileW(target.c_str()));
  for (fs::path folder_path = target.parent_path(); folder_path.filename() != "roms";
       folder_path = folder_path.parent_path())
    EXPECT_TRUE(RemoveDirectoryW(folder_path.c_str())) << GetLastError();
}

// A ROM of zero bytes, `size` long, whose header passes the check or fails it.
std::string rom_of_size(size_t size, bool passes) {
  std::vector<uint8_t> rom(size, 0x00);
  put_valid_header(rom);
  if (!passes) ++rom[kHeaderChecksumAt];
  return std::string(rom.begin(), rom.end());
}

// A ZIP as large as the release archive, by its first bytes and its size.
std::string zip_file() {
  std::string zip(702 * 1024, '\0');
  zip.replace(0, 4, "PK\x03\x04");
  return zip;
}

// Drops that are refused before anything is written: text\ keeps exactly what it held.
struct RefusalCase : NamedCase {
  std::vector<std::string> dropped;               // relative to the folder above the package
  std::string said;                               // before "Nothing was written."; "" for the usage
  std::map<std::string, std::string> files = {};  // made first, relative to the same folder
};

class DropRefusal : public testing::TestWithParam<RefusalCase> {};

const std::string kOwnFile =
    "The dropped file is one of dump-rom.exe's own tables or scripts, not a ROM: ";
const std::string kOwnFileAdvice =
    "\r\nDrop the game's ROM file (its .gb file) onto dump-rom.exe instead. Tables are checked "
    "by dropping them onto quorin-table-check.exe.";

TEST_P(DropRefusal, WritesNothing) {
  const RefusalCase& c = GetParam();
  DropFolder folder;
  const std::map<std::string, std::string> earlier{{"script.txt", "my translation"},
                                                   {"script.1.txt", "older"}};
  for (const auto& [name, bytes] : earlier)
    folder.dir.write_file(kPackage + "/text/" + name, bytes);
  for (const auto& [name, bytes] : c.files)
    folder.dir.write_file(name, bytes);
  std::vector<std::string> paths;
  for (const std::string& relative : c.dropped)
    paths.push_back(folder.full(relative));
  const ToolRun run = folder.drop(paths);
  EXPECT_EQ(run.status, kDropRefused);
  std::string said = c.said;
  for (size_t at = said.find("@"); at != std::string::npos; at = said.find("@"))
    said.replace(at, 1, paths.at(0));
  const std::string usage =
      "dump-rom.exe, quorin-dump " QUORIN_VERSION
      "\r\n"
      "\r\n"
      "dump-rom.exe dumps the text of a Quorin ROM into text\\script.txt and\r\n"
      "text\\script_intro.txt, in the folder that holds dump-rom.exe, through the tables\r\n"
      "table\\table_dump.txt and table\\table_intro.txt there. When text\\ holds your\r\n"
      "translation of an earlier dump, it is carried into the new scripts.\r\n"
      "\r\n"
      "To use it, drag the ROM file (the game's .gb file) onto dump-rom.exe in Explorer.\r\n";
  EXPECT_EQ(run.out, c.said.empty() ? usage : said + "\r\nNothing was written.\r\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(files_in(folder.dir, "text"), earlier);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, DropRefusal,
    testing::Values(
        RefusalCase{"NothingDroppedShowsHowToUseIt", {}, ""},
        RefusalCase{"TwoFiles",
                    {"roms/whole.gb", "roms/whole.gb"},
                    "More than one file was dropped onto dump-rom.exe. Drop one ROM file at a "
                    "time: each dump writes the same two scripts."},
        RefusalCase{"AFolder",
                    {"roms"},
                    "A folder was dropped onto dump-rom.exe: @\r\nDrop the ROM file itself (the "
                    "game's .gb file), not its folder."},
        RefusalCase{
            "OwnTable", {kPackage + "/table/table_dump.txt"}, kOwnFile + "@" + kOwnFileAdvice},
        RefusalCase{"OwnScript", {kPackage + "/text/script.txt"}, kOwnFile + "@" + kOwnFileAdvice},
        RefusalCase{
            "OwnKeptScript", {kPackage + "/text/script.1.txt"}, kOwnFile + "@" + kOwnFileAdvice},
        // What is no ROM of the game is named as what it seems to be.
        RefusalCase{"AnEmptyFile",
                    {"game.gb"},
                    "The dropped file is empty (0 bytes), not a Game Boy ROM: @\r\nA download or "
                    "a copy may not have finished. Drop the game's ROM file (its .gb file).",
                    {{"game.gb", ""}}},
        RefusalCase{"TheReleaseZip",
                    {"quorin-dump-1.1.0-win64.zip"},
                    "The dropped file is a ZIP archive (or another compressed archive), not a "
                    "Game Boy ROM: @\r\nUnpack it first (a ZIP: right-click it, Extract All), then "
                    "drop the .gb file it holds onto dump-rom.exe.",
                    {{"quorin-dump-1.1.0-win64.zip", zip_file()}}},
        RefusalCase{"APicture",
                    {"cover.png"},
                    "The dropped file is a picture, not a Game Boy ROM: @\r\nDrop the game's ROM "
                    "file (its .gb file) onto dump-rom.exe.",
                    {{"cover.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16)}}},
        RefusalCase{"ACopyOfATable",
                    {"table_dump - Copy.txt"},
                    "The dropped file is a text file (a table, perhaps), not a Game Boy ROM: @\r\n"
                    "Drop the game's ROM file (its .gb file) onto dump-rom.exe. Tables are checked "
                    "by dropping them onto quorin-table-check.exe.",
                    {{"table_dump - Copy.txt", "// letters\r\n01=A\r\n02=B\r\n"}}},
        RefusalCase{"ATableSavedAsRichText",
                    {"table_dump.rtf"},
                    "The dropped file is a rich-text document (RTF: a table saved as rich text, "
                    "perhaps), not a Game Boy ROM: @\r\nDrop the game's ROM file (its .gb file) "
                    "onto dump-rom.exe. A table must be saved as plain text; check it by dropping "
                    "it onto quorin-table-check.exe.",
                    {{"table_dump.rtf", "{\\rtf1\\ansi\n\\f0 01=A\\\n02=B}"}}},
        RefusalCase{
            "AScriptElsewhere",
            {"backup/script.txt"},
            "The dropped file is a script, not a Game Boy ROM: @\r\ndump-rom.exe writes the "
            "scripts; drop the game's ROM file (its .gb file) onto it.",
            {{"backup/script.txt",
              "#VAR(Table, TABLE)\r\n#ADDTBL(\"quorin_table.txt\", "
              "Table)\r\n"}}},
        RefusalCase{"AnotherGameBoyRomTooShort",
                    {"other.gb"},
                    "The dropped file is a Game Boy ROM, but too short to be this game's: @\r\nIt "
                    "ends before the game's last text bank does: it is another game, or a download "
                    "or copy that was cut short. Drop the game's whole ROM file (its .gb file).",
                    {{"other.gb", rom_of_size(0x40000, true)}}},
        RefusalCase{"AFileWhoseHeaderFails",
                    {"game.bin"},
                    "The dropped file is not a Game Boy ROM: @\r\nIts cartridge header fails the "
                    "check every Game Boy makes when it is switched on. Drop the game's ROM file "
                    "(its .gb file), unpacked and whole.",
                    {{"game.bin", rom_of_size(0x80000, false)}}}),
    CaseName());

// The summary after a dump tells what happened, in the words of the console's lines.
TEST(DropTarget, SummaryOfEachOutcome) {
  struct Case {
    const char* name;
    std::function<void(const DropFolder&)> prepare;  // the ROM dropped is roms/whole.gb
    int status;
    std::string out;  // after the console lines of the whole run
    std::string err;
  };
  const Case cases[] = {
      {"TableNotFound",
       [](const DropFolder& f) { fs::remove(f.package() / "table" / "table_intro.txt"); }, 0,
       "\r\n\r\nBoth scripts are written, text\\script.txt and text\\script_intro.txt, but check "
       "them:\r\n"
       "- table\\table_intro.txt was not found, so the intro was written with "
       "table\\table_dump.txt.\r\n"
       "- 2 banks or intro blocks stop early at a byte that cannot stand in the game's text (the "
       "[LAYER2] lines above), so part of the text is missing: check that the ROM is this "
       "game's.\r\n",
       ""},
      {"EarlierScriptKept",
       [](const DropFolder& f) { f.dir.write_file(kPackage + "/text/script.txt", "my edits"); }, 0,
       kWholeRunSummary +
           "text\\script.txt had no base beside it to tell your changes by, so it is kept as "
           "text\\script.1.txt: it may hold your translation, which the new script does not.\r\n"
           "If the ROM and the tables are still those it was dumped with, put it back in place of "
           "the new script and drop the ROM onto dump-rom.exe again: the translation is then "
           "carried into a new dump. If not, see \"Upgrading from 1.0.0 or 1.1.0\" in "
           "README.md.\r\n",
       ""},
      {"TableErrorsAreNamed",
       [](const DropFolder& f) {
         f.dir.write_file(kPackage + "/table/table_intro.txt",
                          std::string("00=.\r\n01 = A\r\n02=\r\n02=B\r\n"));
       },
       0,
       kWholeRunSummary +
           "- table\\table_intro.txt has 1 error, entries the dump loses or damages, so the "
           "script shows their codes wrong or as codes such as <$41>:\r\n"
           "  - line 2: error: there is a space or tab between the key and '=', so the dump "
           "ignores this line; write the key and '=' with nothing between them, for example 41=A, "
           "not 41 = A\r\n"
           "  Drop it onto quorin-table-check.exe for the whole list.\r\n",
       ""},
      {"TableWarningsAfterTheChecks",
       [](const DropFolder& f) {
         f.dir.write_file(kPackage + "/table/table_intro.txt", std::string("00=.\r\n01= A\r\n"));
       },
       0,
       kWholeRunSummary +
           "table\\table_intro.txt has 1 warning: entries the dump keeps, but probably not as you "
           "meant them. Drop it onto quorin-table-check.exe for the whole list.\r\n",
       ""},
      {"NoTextFolder", [](const DropFolder& f) { fs::remove(f.package() / "text"); },
       kFailureStatus,
       "\r\n\r\nNothing new was written: text\\script.txt cannot be made. Check that the folder "
       "for the scripts is there and that you may write in it, and that the script in it is not "
       "read-only or a folder.\r\n",
       "ERROR - no TEXT dir\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DropFolder folder;
    c.prepare(folder);
    const ToolRun run = folder.drop({folder.full("roms/whole.gb")});
    EXPECT_EQ(run.status, c.status);
    // The console lines come first; only their end differs from case to case.
    const std::string& out = run.out;
    const std::string tail = c.out + folder.folder_line();
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_EQ(run.err, c.err);
  }
}

// A drop after the translator edited a script, and the tables changed, carries the translation
// into the new dump (UPDATE_TEXT): the string whose original changed is listed for review, the
// translator's script is kept as a set with its base, and the summary says so. A drop with
// nothing new carries the same translation again and keeps nothing.
TEST(DropTarget, CarriesATranslationIntoTheNewDump) {
  DropFolder folder;
  const std::string main = kPackage + "/text/script.txt";
  ASSERT_EQ(folder.drop({folder.full("roms/whole.gb")}).status, 0);
  const std::string dumped = folder.dir.read_file(main);
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  const std::string translated = replaced(dumped, "A[LINE]", "\xC3\x81[LINE]");
  folder.dir.write_file(main, translated);
  // The translated string's "B" and the untranslated "[Potion]" change with the tables.
  folder.dir.write_file(kPackage + "/table/table_dump.txt",
                        std::string("01=A\r\n02=b\r\nF0=[LINE]\r\nFA01=[Elixir]\r\n"));
  const std::string console = whole_run_console();
  const size_t intro_start = console.find("\r\n[FILE] 010AF5");
  const std::string faults =
      "- 2 banks or intro blocks stop early at a byte that cannot stand in the game's text (the "
      "[LAYER2] lines above), so part of the text is missing: check that the ROM is this "
      "game's.\r\n";
  ToolRun run = folder.drop({folder.full("roms/whole.gb")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            console.substr(0, intro_start) + kept_line("text//script.txt", "text//script.1.txt") +
                update_line("text//script.txt", false, {1, 1, 0, 0}, 1) +
                console.substr(intro_start) +
                update_line("text//script_intro.txt", true, {0, 0, 0, 0}, 0) +
                "\r\n\r\nYour translation is carried into new scripts, text\\script.txt and "
                "text\\script_intro.txt, but check them:\r\n"
                "- text\\script.txt: 1 translated string carried, 1 of them to review, 0 not "
                "placed; all listed in text\\script.review.txt.\r\n"
                "- text\\script_intro.txt: nothing translated to carry.\r\n" +
                faults +
                "- text\\script.txt has 1 error that the insertion would stumble on (the check of "
                "CHECK_TEXT):\r\n"
                "  text//script.txt:25: error: in the string of //[038006 = 0000], no entry of "
                "table//table_dump.txt writes \"\xC3\x81\", so the insertion cannot write this "
                "text; give the table an entry for it, or write the text with the table's "
                "letters\r\n"
                "  For the whole list, in a Command Prompt opened in this folder, run "
                "quorin-dump.exe CHECK_TEXT game.gb (your ROM's name or full path in place of "
                "game.gb).\r\n"
                "To review: a translation whose original text is not the same in the new dump. "
                "Not placed: a translation the new dump has no place for, to put in by hand.\r\n"
                "text//script.txt: 1 of 3 strings translated (33.3%), 1 to review, 1 error, 0 "
                "warnings; written back through table//table_dump.txt read the other way, as "
                "there is no insertion table\r\n"
                "text//script_intro.txt: 0 of 35 lines translated (0.0%), 0 to review, 0 errors, "
                "0 warnings; written back through table//table_intro.txt read the other way, as "
                "there is no insertion table\r\n"
                "Your text\\script.txt as it was is kept as text\\script.1.txt, with its base.\r\n"
                "To carry from it again: in a Command Prompt opened in this folder, run "
                "quorin-dump.exe UPDATE_TEXT game.gb 1 (your ROM's name or full path in place of "
                "game.gb).\r\n" +
                folder.folder_line());
  const std::string redumped =
      replaced(replaced(dumped, "B<CODE", "b<CODE"), "[Potion]", "[Elixir]");
  EXPECT_EQ(folder.dir.read_file(main), replaced(redumped, "A[LINE]\r\nb", "\xC3\x81[LINE]\r\nB"));
  EXPECT_EQ(folder.dir.read_file(kPackage + "/text/script.dump.txt"), redumped);
  EXPECT_EQ(folder.dir.read_file(kPackage + "/text/script.1.txt"), translated);
  EXPECT_EQ(folder.dir.read_file(kPackage + "/text/script.1.dump.txt"), dumped);
  EXPECT_TRUE(folder.dir.exists(kPackage + "/text/script.review.txt"));
  // Nothing new: the same translation carried, nothing to review, nothing kept.
  const std::string carried = folder.dir.read_file(main);
  run = folder.drop({folder.full("roms/whole.gb")});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("- text\\script.txt: 1 translated string carried, 0 of them to review, "
                         "0 not placed.\r\n- text\\script_intro.txt: nothing translated to "
                         "carry.\r\n" +
                         faults),
            std::string::npos);
  EXPECT_EQ(folder.dir.read_file(main), carried);
  EXPECT_FALSE(folder.dir.exists(kPackage + "/text/script.2.txt"));
}

// A translation that cannot be carried (its base is no dump of the tool's) stops the drop before
// anything is written: the ERROR line says why, and the summary says that nothing was written.
TEST(DropTarget, ACarryThatIsRefusedWritesNothing) {
  DropFolder folder;
  const std::map<std::string, std::string> text{{"script.txt", "my translation"},
                                                {"script.dump.txt", "not a dump"}};
  for (const auto& [name, bytes] : text)
    folder.dir.write_file(kPackage + "/text/" + name, bytes);
  const ToolRun run = folder.drop({folder.full("roms/whole.gb")});
  EXPECT_EQ(run.status, kFailureStatus);
  EXPECT_EQ(run.err.rfind("ERROR - text//script.dump.txt is not a dump of quorin-dump", 0), 0u)
      << run.err;
  EXPECT_EQ(run.out,
            "\r\n\r\nNothing was written: text\\ holds your translation, which is carried into "
            "every new dump, and this time it could not be: the ERROR line above says why and what "
            "to do. Then drop the ROM onto dump-rom.exe again. Your scripts are as they were.\r\n" +
                folder.folder_line());
  EXPECT_EQ(files_in(folder.dir, "text"), text);
}

// Files of the translator's in text\ are never removed, whatever their names: the names the tool
// once used for its unfinished files, in any letter case, and a file of theirs named as the
// tool's new files are named.
TEST(DropTarget, LeavesEveryFileOfTheTranslatorsAlone) {
  DropFolder folder;
  const std::map<std::string, std::string> theirs{
      {"script.unfinished.txt", "work in progress"},
      {"SCRIPT_INTRO.UNFINISHED.TXT", "more work"},
      {"script.txt.quorin-dump-new", "named as the tool names its new files"},
      {"notes.txt", "my notes"}};
  for (const auto& [name, bytes] : theirs)
    folder.dir.write_file(kPackage + "/text/" + name, bytes);
  for (int drop = 0; drop < 2; ++drop)
    ASSERT_EQ(folder.drop({folder.full("roms/whole.gb")}).status, 0);
  std::map<std::string, std::string> after = files_in(folder.dir, "text");
  for (const auto& [name, bytes] : theirs)
    EXPECT_EQ(after[name], bytes) << name;
  for (const char* own :
       {"script.txt", "script.dump.txt", "script_intro.txt", "script_intro.dump.txt"})
    after.erase(own);
  for (const auto& [name, bytes] : theirs)
    after.erase(name);
  EXPECT_TRUE(after.empty()) << after.begin()->first;
}

// A ROM of the game is dumped wherever it lies, in the drop target's own folders too.
TEST(DropTarget, DumpsARomInItsOwnFolders) {
  for (const std::string folder_name : {"table", "text"}) {
    SCOPED_TRACE(folder_name);
    DropFolder folder;
    fs::copy_file(folder.dir.path() / "roms" / "whole.gb",
                  folder.package() / folder_name / "game.gb");
    const ToolRun run = folder.drop({folder.full(kPackage + "/" + folder_name + "/game.gb")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, whole_run_console() + kWholeRunSummary + folder.folder_line());
    expect_whole_run_scripts(folder.dir, kPackage);
  }
}

// Started from inside the ZIP archive, as Explorer runs a program of a ZIP it shows: the program
// alone, in a folder named after the ZIP below the temporary folder, with no text\ beside it.
// Nothing is written; the user is told to unpack the ZIP.
TEST(DropTarget, StartedInsideTheZipSaysToUnpackIt) {
  const std::string inside = "Temp1_quorin-dump-1.1.0-win64.zip/quorin-dump-1.1.0-win64";
  ToolDirectory dir;
  lay_out_whole_run(dir, "roms/whole.gb");
  fs::create_directories(dir.path() / inside);
  fs::copy_file(test_path("QUORIN_DROP_EXE"), dir.path() / inside / "dump-rom.exe");
  const std::string program = windows_name(dir.path() / inside / "dump-rom.exe");
  const std::string said =
      "dump-rom.exe runs from a folder that Windows made while it shows the ZIP archive, not from "
      "the unpacked folder, and its text\\ folder is not there: " +
      windows_name(dir.path() / inside) +
      "\r\nUnpack the ZIP first (right-click it, Extract All), then drop the ROM onto dump-rom.exe "
      "in the unpacked folder.\r\nNothing was written.\r\n";
  for (const std::vector<std::string>& dropped :
       {std::vector<std::string>{}, {windows_name(dir.path() / "roms" / "whole.gb")}}) {
    const ToolRun run = dir.run_program_once(program, dropped);
    EXPECT_EQ(run.status, kDropRefused);
    EXPECT_EQ(run.out, said);
    EXPECT_FALSE(fs::exists(dir.path() / inside / "text"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / inside), fs::directory_iterator()),
              1);
  }
  // The same folder, unpacked, with its text\: dumped.
  fs::create_directory(dir.path() / inside / "text");
  EXPECT_EQ(dir.run_program_once(program, {windows_name(dir.path() / "roms" / "whole.gb")}).status,
            0);
}

// A program started in a console window of its own, as Explorer starts it: the window's text
// once it waits for a key, read back cell by cell, row by row.
struct OwnWindowRun {
  std::vector<std::wstring> rows;  // each as wide as the window
  std::wstring text;               // the rows one after the other, without their trailing spaces
  bool waited;                     // it waited for a key
  bool ended_by_key;               // a key ended it
};

// Reads the rows of the console window of the process `id` (the caller leaves its own console).
std::vector<std::wstring> window_rows(DWORD id) {
  std::vector<std::wstring> rows;
  FreeConsole();
  if (!AttachConsole(id)) return rows;
  HANDLE screen =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (screen != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(screen, &info)) {
    // The rows written so far: up to the cursor's.
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
      std::wstring row(static_cast<size_t>(info.dwSize.X), L' ');
      DWORD read = 0;
      ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()), COORD{0, y},
                                  &read);
      row.resize(read);
      rows.push_back(row);
    }
  }
  if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
  FreeConsole();
  return rows;
}

// Presses the space bar in the console window of the process `id`.
void press_a_key(DWORD id) {
  FreeConsole();
  if (!AttachConsole(id)) return;
  HANDLE keys = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  INPUT_RECORD key[2] = {};
  for (int i = 0; i < 2; ++i) {
    key[i].EventType = KEY_EVENT;
    key[i].Event.KeyEvent.bKeyDown = i == 0;
    key[i].Event.KeyEvent.wRepeatCount = 1;
    key[i].Event.KeyEvent.wVirtualKeyCode = VK_SPACE;
    key[i].Event.KeyEvent.uChar.UnicodeChar = L' ';
  }
  DWORD written = 0;
  WriteConsoleInputW(keys, key, 2, &written);
  CloseHandle(keys);
  FreeConsole();
}

// Starts program (with args, each one word) in folder in a console window of its own, waits until
// the window asks for a key, reads it, and presses a key.
OwnWindowRun run_in_own_window(const fs::path& program, const std::vector<std::string>& args,
                               const fs::path& folder) {
  std::wstring command = L"\"" + program.wstring() + L"\"";
  for (const std::string& arg : args)
    command += L" \"" + utf8_path(arg).wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  OwnWindowRun run{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                      folder.c_str(), &startup, &process)) {
    ADD_FAILURE() << "cannot start " << program << ": " << GetLastError();
    return run;
  }
  // The window is looked at only once the program has had time to ask whether the window is its
  // own: a process attached to read it makes the window no longer its own. Then the prompt is
  // awaited, up to a limit (a fresh window under wine takes a while).
  constexpr DWORD kBeforeLooking = 3000;
  constexpr int kLooks = 40;
  constexpr DWORD kBetweenLooks = 250;
  const bool ended = WaitForSingleObject(process.hProcess, kBeforeLooking) == WAIT_OBJECT_0;
  for (int look = 0; look < kLooks && !run.waited && !ended; ++look) {
    if (look > 0 && WaitForSingleObject(process.hProcess, kBetweenLooks) == WAIT_OBJECT_0) break;
    run.rows = window_rows(process.dwProcessId);
    run.text.clear();
    for (const std::wstring& row : run.rows)
      run.text += row.substr(0, row.find_last_not_of(L' ') + 1);
    run.waited = run.text.find(L"Press any key to close this window.") != std::wstring::npos;
  }
  if (run.waited) press_a_key(process.dwProcessId);
  run.ended_by_key = WaitForSingleObject(process.hProcess, 5000) == WAIT_OBJECT_0;
  TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return run;
}

// A window's row as UTF-8, for a failure's message.
std::string narrow(const std::wstring& row) {
  const std::u8string utf8 = fs::path(row).u8string();
  return std::string(utf8.begin(), utf8.end());
}

bool has_display() {
  return GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) != 0;
}

// Started from Explorer, each program has a console window of its own, which closes when it
// ends: it says how it is used where it was given nothing to do, and waits for a key.
TEST(OwnWindow, EachProgramWaitsForAKey) {
  struct Case {
    const char* name;
    std::string program;
    std::wstring shown;  // a part of the window's text
  };
  if (!has_display())
    GTEST_SKIP() << "a console window of its own needs a display: run under xvfb-run";
  DropFolder folder;
  fs::copy_file(test_path("QUORIN_DUMP_EXE"), folder.package() / "quorin-dump.exe");
  fs::copy_file(test_path("QUORIN_TABLE_CHECK_EXE"), folder.package() / "quorin-table-check.exe");
  const Case cases[] = {
      {"DropTarget", "dump-rom.exe", L"To use it, drag the ROM file"},
      {"Dump", "quorin-dump.exe", L"drop the ROM file onto dump-rom.exe instead"},
      {"TableCheck", "quorin-table-check.exe", L"drop table_dump.txt and table_intro.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OwnWindowRun run = run_in_own_window(folder.package() / c.program, {}, folder.package());
    EXPECT_TRUE(run.waited) << "it did not wait for a key";
    EXPECT_NE(run.text.find(c.shown), std::wstring::npos);
    EXPECT_TRUE(run.ended_by_key) << "a key did not end it";
  }
}

// Names in any script show as written in the window, whatever its code page: the folder the drop
// target works in, and the table the checker names. No line takes the window's last column, where
// the window would break it and show an empty line after it.
TEST(OwnWindow, ShowsEveryNameAsWritten) {
  if (!has_display())
    GTEST_SKIP() << "a console window of its own needs a display: run under xvfb-run";
  const std::string package =
      "Ana Mar\xC3\xAD"
      "a/Quorin traducci\xC3\xB3n \xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0";
  DropFolder folder(package);
  fs::copy_file(test_path("QUORIN_TABLE_CHECK_EXE"), folder.package() / "quorin-table-check.exe");
  folder.dir.write_file(package + "/table/table_dump.txt", std::string("41 = A\r\n"));
  const std::string table = windows_name(folder.package() / "table" / "table_dump.txt");
  const OwnWindowRun runs[] = {
      run_in_own_window(folder.package() / "dump-rom.exe", {folder.full("roms/whole.gb")},
                        folder.dir.path()),
      run_in_own_window(folder.package() / "quorin-table-check.exe", {table}, folder.dir.path()),
  };
  for (const OwnWindowRun& run : runs) {
    EXPECT_TRUE(run.waited && run.ended_by_key);
    for (const std::wstring name : {L"Mar\u00EDa", L"traducci\u00F3n", L"\u30B2\u30FC\u30E0"})
      EXPECT_NE(run.text.find(name), std::wstring::npos) << "the window lacks a name whole";
    for (const std::wstring& row : run.rows) {
      EXPECT_TRUE(row.empty() || row.back() == L' ')
          << "a line takes the last column: " << narrow(row);
    }
  }
}

// The checker's window shows each file's name once, then its summary line, then its errors before
// its warnings, so the errors are the first findings the window shows; a ROM dropped onto it is
// named as no table.
TEST(OwnWindow, TheCheckersErrorsComeFirst) {
  if (!has_display())
    GTEST_SKIP() << "a console window of its own needs a display: run under xvfb-run";
  DropFolder folder;
  fs::copy_file(test_path("QUORIN_TABLE_CHECK_EXE"), folder.package() / "quorin-table-check.exe");
  std::string table;
  for (int line = 0; line < 30; ++line)
    table += line == 0 ? "41=A\r\n" : "41=B\r\n";  // a key given again, 29 times
  table += "42 = C\r\n";
  folder.dir.write_file(kPackage + "/table/table_dump.txt", table);
  const std::string path = windows_name(folder.package() / "table" / "table_dump.txt");
  const OwnWindowRun run =
      run_in_own_window(folder.package() / "quorin-table-check.exe",
                        {path, folder.full("roms/whole.gb")}, folder.package());
  ASSERT_TRUE(run.waited && run.ended_by_key);
  const std::wstring name = utf8_path(path).wstring();
  const size_t heading = run.text.find(name);
  ASSERT_NE(heading, std::wstring::npos);
  const std::wstring summary = L"1 entry, 1 error, 29 warnings";
  EXPECT_EQ(run.text.find(summary, heading), heading + name.size());
  EXPECT_EQ(run.text.find(L"- line 31: error: there is a space or tab", heading),
            heading + name.size() + summary.size());
  EXPECT_NE(run.text.find(L"- error: this file is a Game Boy ROM, not a table"),
            std::wstring::npos);
}

}  // namespace
}  // namespace quorin::test
