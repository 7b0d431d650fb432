// Writes a synthetic 512 KiB ROM with the game's text layout: a pointer table and strings in each
// of the three text banks, the five intro blocks, and a cartridge header that passes the check.
// examples/table/ maps its bytes to text.
//
// Usage: make_sample_rom OUTPUT.gb

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "helper_rom.h"
#include "rom/bank_window.h"

namespace {

using namespace quorin;
using namespace quorin::tools;
using Bytes = std::vector<uint8_t>;

// place_intro writes every intro block through one cursor that starts here and moves forward
// without gaps: first the long blocks, then the short ones.
constexpr uint32_t kIntroStart = kIntroBlocks[0].address;
// The two long intro blocks, which the short ones follow.
constexpr size_t kIntroLineWidth = kIntroBlocks[0].characters_per_line;
constexpr size_t kIntroLongLines = kIntroBlocks[0].lines;
// The long_lines array and the single line width in place_intro assume that both long blocks share
// one shape; the build fails here if they ever differ.
static_assert(kIntroBlocks[1].characters_per_line == kIntroBlocks[0].characters_per_line &&
              kIntroBlocks[1].lines == kIntroBlocks[0].lines);

// The sample encoding (examples/table/table_dump.txt): 0x00 space, 0x01-0x1A 'A'-'Z',
// 0x1B-0x34 'a'-'z', 0x35-0x3E '0'-'9', then punctuation.
uint8_t encode_char(char c) {
  // Each range maps by offset from its first code: 'C' gives 0x01 + 2 = 0x03, 'c' gives 0x1B + 2 =
  // 0x1D, and '7' gives 0x35 + 7 = 0x3C.
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(0x01 + (c - 'A'));
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(0x1B + (c - 'a'));
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(0x35 + (c - '0'));
  switch (c) {
    case '.':
      return 0x3F;
    case ',':
      return 0x40;
    case '!':
      return 0x41;
    case '?':
      return 0x42;
    case '\'':
      return 0x43;
    case '-':
      return 0x44;
    case ':':
      return 0x45;
    // Any other character, including a space, becomes 0x00, the space code, so unsupported
    // characters silently come out as spaces.
    default:
      return 0x00;
  }
}

// Appends only the encoded letters and no end code, so every string built here must be closed by a
// later codes() call.
void text(Bytes& out, const char* s) {
  for (; *s != '\0'; ++s)
    out.push_back(encode_char(*s));
}

void codes(Bytes& out, std::initializer_list<uint8_t> bytes) {
  out.insert(out.end(), bytes);
}

// The strings are laid out in the order they appear here. The table may name one index several
// times, which points several entries at one string, and every index must be below strings.size().
struct Bank {
  std::vector<Bytes> strings;
  std::vector<size_t> table;  // per pointer, the index of its string
};

Bank first_bank() {
  Bank bank;
  Bytes s;
  text(s, "Welcome to Quorin!");
  codes(s, {kLineBreakCode});
  text(s, "Your journey begins.");
  codes(s, {kEndOfString});
  bank.strings.push_back(s);
  s.clear();
  text(s, "You got ");
  codes(s, {kFirstPairCode, 0x01});
  text(s, "!");
  // The wait code is followed by its one argument byte, 0x10, before the end code.
  codes(s, {kWaitCode, 0x10, kEndOfString});
  bank.strings.push_back(s);
  s.clear();
  codes(s, {kSecondPairCode, 0x00});
  text(s, ": Let's go.");
  codes(s, {kSecondLineBreakCode});
  text(s, "The gate is open.");
  // This string ends with the four-argument end code and its four bytes instead of kEndOfString.
  codes(s, {kEndWithFourArgs, 0x12, 0x34, 0x56, 0x78});
  bank.strings.push_back(s);
  // Entries 1 and 2 share one string: one group with two #WRITE lines.
  bank.table = {0, 1, 1, 2};
  return bank;
}

Bank second_bank() {
  Bank bank;
  Bytes s;
  text(s, "Shop: 30 coins.");
  codes(s, {kLineBreakCode});
  text(s, "Buy it?");
  codes(s, {kEndWithTwoArgs, 0x02, 0x00});
  bank.strings.push_back(s);
  s.clear();
  // The sound code takes its two argument bytes here, at the very start of the string.
  codes(s, {kSoundCode, 0x07, 0x01});
  text(s, "Thank you!");
  codes(s, {kEndOfString});
  bank.strings.push_back(s);
  s.clear();
  text(s, "Found ");
  codes(s, {kFirstPairCode, 0x09});
  text(s, " in the chest.");
  codes(s, {kEndOfString});
  bank.strings.push_back(s);
  bank.table = {0, 1, 2};
  return bank;
}

Bank third_bank() {
  Bank bank;
  Bytes s;
  text(s, "The end?");
  codes(s, {kLineBreakCode});
  text(s, "Not yet, ");
  codes(s, {kSecondPairCode, 0x00});
  text(s, ".");
  codes(s, {kEndOfString});
  bank.strings.push_back(s);
  bank.table = {0};
  return bank;
}

// The pointer table takes the bank's first bytes, and the strings are packed directly behind it.
// Each pointer is a window address, kWindowBankStart plus the offset in the bank. In the first
// bank, four entries take 8 table bytes, so string 0 starts at kWindowBankStart + 8.
void place_bank(Bytes& rom, uint32_t address, const Bank& bank) {
  const size_t table_bytes = bank.table.size() * 2;
  std::vector<uint32_t> cpu_address;
  uint32_t next = kWindowBankStart + static_cast<uint32_t>(table_bytes);
  for (const Bytes& s : bank.strings) {
    cpu_address.push_back(next);
    std::memcpy(&rom[address + (next - kWindowBankStart)], s.data(), s.size());
    next += static_cast<uint32_t>(s.size());
  }
  for (size_t i = 0; i < bank.table.size(); ++i) {
    const uint32_t pointer = cpu_address[bank.table[i]];
    // Each pointer is stored low byte first, two bytes per entry.
    rom[address + 2 * i] = static_cast<uint8_t>(pointer & 0xFF);
    rom[address + 2 * i + 1] = static_cast<uint8_t>(pointer >> 8);
  }
}

// Fixed-width intro lines, padded with spaces; the three short blocks follow the two long ones.
void place_intro(Bytes& rom) {
  // Holds one string per line across both long blocks. An empty string yields a line made only of
  // space codes.
  const char* long_lines[2 * kIntroLongLines] = {"Long ago, the",
                                                 "land of Quorin",
                                                 "knew peace.",
                                                 "",
                                                 "Then the",
                                                 "storm came.",
                                                 "",
                                                 "Cities fell,",
                                                 "rivers dried,",
                                                 "and the old",
                                                 "songs faded.",
                                                 "",
                                                 "Only one",
                                                 "hope remained:",
                                                 "a child of the",
                                                 "mountain.",
                                                 "Her name was",
                                                 "lost to time,",
                                                 "but her deeds",
                                                 "were not.",
                                                 "",
                                                 "This is her",
                                                 "story.",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "Press START"};
  uint32_t at = kIntroStart;
  for (const char* line : long_lines) {
    const size_t n = std::strlen(line);
    // Characters past the line's length are padded with 0x00, the space code, so every line fills
    // exactly kIntroLineWidth bytes.
    for (size_t i = 0; i < kIntroLineWidth; ++i)
      rom[at + i] = i < n ? encode_char(line[i]) : 0x00;
    at += static_cast<uint32_t>(kIntroLineWidth);
  }
  // The short blocks are written back to back with no padding, each at its own length. The two
  // trailing spaces of "New Game  " are stored as 0x00 bytes.
  const char* short_blocks[] = {"Yes", "Options", "New Game  "};
  for (const char* block : short_blocks) {
    for (const char* p = block; *p != '\0'; ++p)
      rom[at++] = encode_char(*p);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_rom OUTPUT.gb\n");
    return 2;
  }
  Bytes rom(kRomSize, 0x00);
  // The banks are placed in the order of kTextBanks, and the static_assert keeps their counts
  // equal.
  const Bank banks[] = {first_bank(), second_bank(), third_bank()};
  static_assert(std::size(banks) == std::size(kTextBanks));
  for (size_t i = 0; i < std::size(banks); ++i)
    place_bank(rom, kTextBanks[i], banks[i]);
  place_intro(rom);
  // put_header writes the title and then the header checksum computed over the title bytes.
  put_header(rom, "QUORIN SAMPLE");

  // A wrong argument count returns 2, and a failure to create or write the file returns 1.
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "make_sample_rom: cannot create %s\n", argv[1]);
    return 1;
  }
  const bool written = std::fwrite(rom.data(), 1, rom.size(), out) == rom.size();
  // fclose is checked as well, because buffered bytes can still fail to reach the file when it
  // closes.
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    std::fprintf(stderr, "make_sample_rom: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
