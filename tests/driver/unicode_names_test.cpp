/*
 * Tests the conversions between UTF-16 units held in wchar_t and UTF-8, the packing of wide
 * command-line words into one UTF-8 block, opening files by UTF-8 names, and the forming of long
 * Windows paths. Each conversion writes a terminator and returns the length without it, or kNoFit
 * when the output has no room or the input is refused. The helpers here turn kNoFit into "(no
 * fit)" so that results compare as strings. Lone surrogates pass through as three-byte forms in
 * both directions, while malformed or overlong UTF-8 is refused.
 */
#include "driver/unicode_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/tool_runner.h"

namespace quorin::test {
namespace {

namespace fs = std::filesystem;

// UTF-16 units, each in a wchar_t as Windows holds them, with a terminator.
std::wstring units(std::initializer_list<unsigned> list) {
  std::wstring text;
  for (unsigned unit : list)
    text += static_cast<wchar_t>(unit);
  return text;
}

std::string utf8_of(const std::wstring& text) {
  // A single unit needs at most three bytes and a surrogate pair needs four for two units, so four
  // bytes a unit plus the terminator always fits.
  std::vector<char> buffer(4 * text.size() + 1);
  const size_t length = utf16_to_utf8(text.c_str(), buffer.data(), buffer.size());
  if (length == kNoFit) return "(no fit)";
  return std::string(buffer.data(), length);
}

std::wstring utf16_of(const std::string& text) {
  // Each UTF-8 byte yields at most one UTF-16 unit, so one unit a byte plus the terminator is
  // enough.
  std::vector<wchar_t> buffer(text.size() + 1);
  const size_t length = utf8_to_utf16(text.c_str(), buffer.data(), buffer.size());
  if (length == kNoFit) return L"(no fit)";
  return std::wstring(buffer.data(), length);
}

struct NameCase : NamedCase {
  std::wstring wide;
  std::string utf8;
};

class BothWays : public testing::TestWithParam<NameCase> {};

// Both directions are checked, so each case also proves that utf8_to_utf16 accepts the three-byte
// surrogate forms that utf16_to_utf8 writes.
TEST_P(BothWays, Utf16ToUtf8AndBack) {
  const NameCase& c = GetParam();
  EXPECT_EQ(utf8_of(c.wide), c.utf8);
  EXPECT_EQ(utf16_of(c.utf8), c.wide);
}

// Cases cover each edge of the one- to four-byte forms and surrogates that are unpaired or out of
// order. As an example, 0xD83C 0xDFAE combine into code point 0x1F3AE, which is written F0 9F 8E
// AE.
INSTANTIATE_TEST_SUITE_P(
    Names, BothWays,
    testing::Values(
        NameCase{"Empty", units({}), ""},
        NameCase{"Ascii", units({'g', 'a', 'm', 'e', '.', 'g', 'b'}), "game.gb"},
        NameCase{"Japanese", units({0x30B2, 0x30FC, 0x30E0, '.', 'g', 'b'}),
                 "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0.gb"},
        NameCase{"Polish", units({0x0142, 0x00F3, 'd', 0x017A}), "\xC5\x82\xC3\xB3\x64\xC5\xBA"},
        NameCase{"Russian", units({0x0418, 0x0433, 0x0440, 0x0430}),
                 "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0"},
        NameCase{"SurrogatePair", units({0xD83C, 0xDFAE}), "\xF0\x9F\x8E\xAE"},
        NameCase{"LoneHighSurrogate", units({0xD800, 'a'}),
                 "\xED\xA0\x80"
                 "a"},
        NameCase{"LoneLowSurrogate", units({0xDC00}), "\xED\xB0\x80"},
        NameCase{"PairInTheWrongOrder", units({0xDC00, 0xD800}), "\xED\xB0\x80\xED\xA0\x80"},
        NameCase{"HighSurrogateAtTheEnd", units({'a', 0xDBFF}), "a\xED\xAF\xBF"},
        NameCase{"LastOneByte", units({0x7F}), "\x7F"},
        NameCase{"FirstTwoBytes", units({0x80}), "\xC2\x80"},
        NameCase{"LastTwoBytes", units({0x7FF}), "\xDF\xBF"},
        NameCase{"FirstThreeBytes", units({0x800}), "\xE0\xA0\x80"},
        NameCase{"LastThreeBytes", units({0xFFFF}), "\xEF\xBF\xBF"},
        NameCase{"FirstFourBytes", units({0xD800, 0xDC00}), "\xF0\x90\x80\x80"},
        NameCase{"LastFourBytes", units({0xDBFF, 0xDFFF}), "\xF4\x8F\xBF\xBF"}),
    CaseName());

// Each input must make utf8_to_utf16 return kNoFit, including truncated sequences and overlong
// encodings.
TEST(Utf8ToUtf16, RefusesWhatIsNotUtf8) {
  for (const char* text : {"\x80",              // a trail byte alone
                           "a\xBF",             // a trail byte after a whole character
                           "\xC0\x80",          // overlong forms of 0
                           "\xC1\xBF",          // overlong 0x7F
                           "\xE0\x80\x80",      // overlong 0
                           "\xE0\x9F\xBF",      // overlong 0x7FF
                           "\xF0\x8F\xBF\xBF",  // overlong 0xFFFF
                           "\xF4\x90\x80\x80",  // past 0x10FFFF
                           "\xF5\x80\x80\x80",  // a lead byte no sequence has
                           "\xFF",              // likewise
                           "\xE3\x82",          // a sequence cut by the end
                           "\xC3"
                           "A",  // a lead byte followed by a character
                           "\xF0\x9F\x8E"
                           "a.gb"})  // a four-byte sequence cut short
    EXPECT_EQ(utf16_of(text), L"(no fit)") << testing::PrintToString(text);
}

// For each sample, an output one element longer than the text fits and ends in a terminator, while
// one element less returns kNoFit. A zero-sized output fails even for empty input.
TEST(Conversions, NeedRoomForTheTerminator) {
  struct Case {
    std::wstring wide;
    std::string utf8;
  };
  for (const Case& c : {Case{units({'a', 'b'}), "ab"}, Case{units({0xE9}), "\xC3\xA9"},
                        Case{units({0xD83C, 0xDFAE}), "\xF0\x9F\x8E\xAE"}}) {
    std::vector<char> bytes(c.utf8.size() + 1, 'x');
    EXPECT_EQ(utf16_to_utf8(c.wide.c_str(), bytes.data(), bytes.size()), c.utf8.size());
    EXPECT_EQ(bytes.back(), '\0');
    EXPECT_EQ(utf16_to_utf8(c.wide.c_str(), bytes.data(), bytes.size() - 1), kNoFit);
    std::vector<wchar_t> wide(c.wide.size() + 1, L'x');
    EXPECT_EQ(utf8_to_utf16(c.utf8.c_str(), wide.data(), wide.size()), c.wide.size());
    EXPECT_EQ(wide.back(), L'\0');
    EXPECT_EQ(utf8_to_utf16(c.utf8.c_str(), wide.data(), wide.size() - 1), kNoFit);
  }
  char byte = 'x';
  wchar_t unit = L'x';
  EXPECT_EQ(utf16_to_utf8(L"", &byte, 0), kNoFit);
  EXPECT_EQ(utf8_to_utf16("", &unit, 0), kNoFit);
}

TEST(Utf16ToUtf8, RefusesUnitsWiderThanSixteenBits) {
  // A unit above 0xFFFF can only be formed where wchar_t is wider than 16 bits, and there it must
  // be refused.
  if (sizeof(wchar_t) == 2) GTEST_SKIP() << "a wchar_t holds 16 bits here";
  EXPECT_EQ(utf8_of(std::wstring(1, static_cast<wchar_t>(0x10000))), "(no fit)");
}

// utf8_arguments converts every word into one shared block and returns how many it converted; an
// empty word and a lone surrogate still count.
TEST(Utf8Arguments, EveryWordInOneBlock) {
  auto args = std::make_unique<Utf8Arguments>();
  const std::wstring words[] = {units({'q', '.', 'e', 'x', 'e'}), units({}),
                                units({0x30B2, ' ', 0xD800})};
  const wchar_t* argv[] = {words[0].c_str(), words[1].c_str(), words[2].c_str()};
  ASSERT_EQ(utf8_arguments(3, argv, *args), 3);
  EXPECT_EQ(args->count, 3);
  EXPECT_STREQ(args->words[0], "q.exe");
  EXPECT_STREQ(args->words[1], "");
  EXPECT_STREQ(args->words[2], "\xE3\x82\xB2 \xED\xA0\x80");
}

TEST(Utf8Arguments, StopsBeforeTheFirstWordThatDoesNotFit) {
  auto args = std::make_unique<Utf8Arguments>();
  // Three bytes a unit: the first word leaves four bytes of the block, which the second fills to
  // the end with its terminator; the third finds no room.
  static_assert(kArgumentBytes % 3 == 2);
  // The static_assert makes kArgumentBytes - 5 divisible by 3, so the first word's bytes come to
  // exactly kArgumentBytes - 5, and its terminator brings them to kArgumentBytes - 4.
  const std::wstring first((kArgumentBytes - 4 - 1) / 3, static_cast<wchar_t>(0x30B2));
  const std::wstring second(1, static_cast<wchar_t>(0x30B2));
  const std::wstring third(1, L'a');
  const wchar_t* argv[] = {first.c_str(), second.c_str(), third.c_str()};
  // A word that does not fit is left out entirely and the count stops at 2.
  EXPECT_EQ(utf8_arguments(3, argv, *args), 2);
  EXPECT_EQ(std::string(args->words[0]).size(), 3 * first.size());
  EXPECT_STREQ(args->words[1], "\xE3\x82\xB2");
}

// Files by UTF-8 names: what open_file writes under a name, the file system shows under that name,
// and open_file reads it back.
TEST(OpenFile, WritesAndReadsFilesByTheirUtf8Names) {
  // The folder name is non-ASCII too, so every component of the path handed to open_file carries
  // UTF-8.
  ToolDirectory dir("\xE4\xBD\x9C\xE6\xA5\xAD");  // a folder named in Japanese
  for (const std::string name :
       {"\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0.gb", "\xC5\x82\xC3\xB3\x64\xC5\xBA.gb",
        "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0.gb", "my game \xF0\x9F\x8E\xAE.gb"}) {
    const std::u8string full = (dir.path() / utf8_path(name)).u8string();
    const std::string path(full.begin(), full.end());
    std::FILE* out = open_file(path.c_str(), "wb");
    ASSERT_NE(out, nullptr) << name;
    EXPECT_EQ(std::fwrite(name.data(), 1, name.size(), out), name.size());
    EXPECT_EQ(std::fclose(out), 0);
    EXPECT_EQ(dir.read_file(name), name);
    std::FILE* in = open_file(path.c_str(), "rb");
    ASSERT_NE(in, nullptr) << name;
    // One byte more than was written is asked for, so a count equal to the name's size shows the
    // file holds nothing extra.
    std::string back(name.size() + 1, '\0');
    EXPECT_EQ(std::fread(back.data(), 1, back.size(), in), name.size());
    EXPECT_EQ(std::fclose(in), 0);
    EXPECT_EQ(back.substr(0, name.size()), name);
  }
}

#ifdef _WIN32
// A short path is opened as it is; a long one by its full form behind the verbatim prefix, which
// Windows takes at any length.
TEST(WindowsPath, LongPathsTakeTheVerbatimForm) {
  static wchar_t name[kCommandLineUnits];
  // windows_path returns the number of units it wrote; a short relative path comes back unchanged
  // at 16 units.
  ASSERT_EQ(windows_path("text//script.txt", name, kCommandLineUnits), 16u);
  EXPECT_EQ(std::wstring(name), L"text//script.txt");
  const std::string folder(kLongPathUnits, 'a');
  const size_t units =
      windows_path(("C:\\" + folder + "\\.\\b/c.gb").c_str(), name, kCommandLineUnits);
  ASSERT_NE(units, kNoFit);
  EXPECT_EQ(std::wstring(name, units),
            L"\\\\?\\C:\\" + std::wstring(folder.begin(), folder.end()) + L"\\b\\c.gb");
  ASSERT_NE(windows_path(("\\\\server\\share\\" + folder).c_str(), name, kCommandLineUnits),
            kNoFit);
  EXPECT_EQ(std::wstring(name),
            L"\\\\?\\UNC\\server\\share\\" + std::wstring(folder.begin(), folder.end()));
  // A path already in verbatim form is copied as it is, with its '.' kept.
  const std::string verbatim = "\\\\?\\C:\\" + folder + "\\.";
  ASSERT_NE(windows_path(verbatim.c_str(), name, kCommandLineUnits), kNoFit);
  EXPECT_EQ(std::wstring(name), std::wstring(verbatim.begin(), verbatim.end()));
  // An output only kLongPathUnits long cannot hold the prefixed form, so the call returns kNoFit.
  EXPECT_EQ(windows_path(("C:\\" + folder).c_str(), name, kLongPathUnits), kNoFit);
}
#endif

}  // namespace
}  // namespace quorin::test
