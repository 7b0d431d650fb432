#include "rom/rom_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "rom/game.h"
#include "support/cases.h"

namespace quorin::test {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes_of(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// A ROM of `size` zero bytes with a valid header: the checksum of 25 zero bytes is 0 - 25 * 1.
Bytes rom_with_header(size_t size) {
  Bytes rom(size, 0x00);
  rom[kHeaderChecksumAt] = 0xE7;
  return rom;
}

TEST(HeaderChecksum, TakesEachByteAndOneMoreAway) {
  Bytes head(kFileHeadSize, 0x00);
  EXPECT_EQ(header_checksum(head.data()), 0xE7);
  head[kHeaderSumFirst] = 'A';  // 0xE7 - 0x41
  EXPECT_EQ(header_checksum(head.data()), 0xA6);
  head[kHeaderSumLast] = 0xFF;  // 0xA6 - 0xFF, modulo 256
  EXPECT_EQ(header_checksum(head.data()), 0xA7);
  // Bytes outside 0134-014C do not count.
  head[kHeaderSumFirst - 1] = 0x12;
  head[kHeaderChecksumAt] = 0x34;
  EXPECT_EQ(header_checksum(head.data()), 0xA7);
}

TEST(HeaderChecksum, PassesOnlyAWholeHeaderWithItsChecksum) {
  const Bytes rom = rom_with_header(kFileHeadSize);
  EXPECT_TRUE(header_passes(rom.data(), rom.size()));
  EXPECT_TRUE(header_passes(rom.data(), kHeaderChecksumAt + 1));
  EXPECT_FALSE(header_passes(rom.data(), kHeaderChecksumAt));
  Bytes wrong = rom;
  ++wrong[kHeaderChecksumAt];
  EXPECT_FALSE(header_passes(wrong.data(), wrong.size()));
}

struct KindCase : NamedCase {
  Bytes file;
  FileKind kind;
};

class FileKindOf : public testing::TestWithParam<KindCase> {};

TEST_P(FileKindOf, ItsFirstBytes) {
  const Bytes& file = GetParam().file;
  const size_t n = std::min(file.size(), kFileHeadSize);
  EXPECT_EQ(file_kind(file.data(), n, file.size()), GetParam().kind);
}

// A file of `size` bytes that starts with `start`, zero bytes after it.
Bytes starting_with(const std::string& start, size_t size) {
  Bytes file(size, 0x00);
  std::copy(start.begin(), start.end(), file.begin());
  return file;
}

// A ROM with a valid header whose first bytes are `start` (the checksum does not cover them).
Bytes rom_starting_with(const std::string& start) {
  Bytes rom = rom_with_header(kWholeRomSize);
  std::copy(start.begin(), start.end(), rom.begin());
  return rom;
}

// A table saved in rich-text mode: the format's header, then each line of the table ending in a
// backslash before its line end.
const std::string kRichTextTable =
    "{\\rtf1\\ansi\\ansicpg1252\n{\\fonttbl\\f0\\fswiss Helvetica;}\n\\f0\\fs24 41=A\\\n42=B}";
const std::string kScriptStart = "#VAR(Table, TABLE)\r\n#ADDTBL(\"quorin_table.txt\", Table)\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, FileKindOf,
    testing::Values(
        KindCase{"WholeRom", rom_with_header(kWholeRomSize), FileKind::kRom},
        KindCase{"LargerRom", rom_with_header(2 * kWholeRomSize), FileKind::kRom},
        KindCase{"RomWithAnyFirstBytes", rom_starting_with("\xC3\x50\x01"), FileKind::kRom},
        KindCase{"RomOneByteShort", rom_with_header(kWholeRomSize - 1), FileKind::kShortRom},
        KindCase{"HeaderOnly", rom_with_header(kFileHeadSize), FileKind::kShortRom},
        KindCase{"WrongChecksum",
                 [] {
                   Bytes rom = rom_with_header(kWholeRomSize);
                   rom[kHeaderChecksumAt] = 0xE6;
                   return rom;
                 }(),
                 FileKind::kUnknown},
        KindCase{"CutBeforeTheChecksum", Bytes(kHeaderChecksumAt, 0x00), FileKind::kUnknown},
        KindCase{"Empty", Bytes{}, FileKind::kEmpty},
        KindCase{"Zip", starting_with("PK\x03\x04\x14\x00", 702 * 1024), FileKind::kArchive},
        KindCase{"EmptyZip", starting_with(std::string("PK\x05\x06", 4), 22), FileKind::kArchive},
        KindCase{"StreamedZip", starting_with("PK\x07\x08", 100), FileKind::kArchive},
        KindCase{"SevenZip", starting_with("7z\xBC\xAF\x27\x1C", 100), FileKind::kArchive},
        KindCase{"Rar", starting_with("Rar!\x1A\x07\x01", 100), FileKind::kArchive},
        KindCase{"Gzip", starting_with("\x1F\x8B\x08", 100), FileKind::kArchive},
        // A ZIP larger than a ROM whose bytes pass the checksum by chance is still a ZIP.
        KindCase{"ZipThatPassesTheChecksum",
                 [] {
                   Bytes zip = rom_with_header(kWholeRomSize);
                   std::copy_n("PK\x03\x04", 4, zip.begin());
                   return zip;
                 }(),
                 FileKind::kArchive},
        KindCase{"Png", starting_with("\x89PNG\r\n\x1A\n", 2000), FileKind::kPicture},
        KindCase{"Jpeg", starting_with("\xFF\xD8\xFF\xE0", 2000), FileKind::kPicture},
        KindCase{"Gif87", starting_with("GIF87a", 2000), FileKind::kPicture},
        KindCase{"Gif89", starting_with("GIF89a", 2000), FileKind::kPicture},
        KindCase{"Bmp", starting_with(std::string("BM\xD0\x07\x00\x00", 6), 2000),
                 FileKind::kPicture},
        KindCase{"WebP", starting_with(std::string("RIFF\x10\x20\x00\x00WEBPVP8 ", 16), 2000),
                 FileKind::kPicture},
        // "BM" with another size is a text that starts so.
        KindCase{"TextStartingWithBM", bytes_of("BMX=a\r\n41=A\r\n"), FileKind::kText},
        KindCase{"Table", bytes_of("// letters\r\n41=A\r\n42=B\tb\r\n"), FileKind::kText},
        KindCase{"TableInUtf8", bytes_of("41=\xC3\xA9\r\n42=\xE3\x81\x82\n"), FileKind::kText},
        KindCase{"TableWithLfAndEndMark", bytes_of("41=A\n\x1A"), FileKind::kText},
        KindCase{"TableInUtf16",
                 bytes_of(std::string("\xFF\xFE"
                                      "4\x00"
                                      "1\x00",
                                      6)),
                 FileKind::kText},
        KindCase{"TableInUtf16BigEndian",
                 bytes_of(std::string("\xFE\xFF\x00"
                                      "4",
                                      4)),
                 FileKind::kText},
        KindCase{"TableInUtf32BigEndian", bytes_of(std::string("\x00\x00\xFE\xFF", 4)),
                 FileKind::kText},
        KindCase{"TextWithAControlByte", bytes_of("41=A\r\n42=\x01\r\n"), FileKind::kUnknown},
        KindCase{"Script", bytes_of(kScriptStart), FileKind::kScript},
        KindCase{"ScriptWithMark", bytes_of("\xEF\xBB\xBF" + kScriptStart), FileKind::kScript},
        KindCase{"ScriptWithLf", bytes_of("#VAR(Table, TABLE)\n"), FileKind::kScript},
        KindCase{"NotQuiteAScript", bytes_of("#VAR(Table, TABLE) x\r\n"), FileKind::kText},
        // A table saved in rich-text mode: RTF, whatever follows its mark.
        KindCase{"RichText", bytes_of(kRichTextTable), FileKind::kRichText},
        KindCase{"RichTextWithoutAVersion", bytes_of("{\\rtf}"), FileKind::kRichText},
        // A text that merely starts with a brace is text.
        KindCase{"TextStartingWithABrace", bytes_of("{rtf}\r\n41=A\r\n"), FileKind::kText},
        KindCase{"ReviewList", bytes_of("=== UPDATE_TEXT 2026-12-13 10:42: text//script.txt"),
                 FileKind::kText}),
    CaseName());

}  // namespace
}  // namespace quorin::test
