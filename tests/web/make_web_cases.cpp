// Writes seeded random working folders for comparing the web page's module with the command line:
// each holds a ROM, rom.gb, and in table/ none, one or both tables. The ROMs and tables are of the
// kinds the native tests make: banks of strings with control codes, pair codes and line breaks,
// runs of equal pointers and pointers into strings, bytes that end a bank, strings and codes that
// run to the window's end, ROMs that end early, ROMs of random bytes or of one byte; tables with
// byte-order and end-of-text marks, odd keys, spaces around '=', long and empty texts, CR or LF
// line ends, and tables saved in UTF-16 or UTF-32 or made of random bytes.
//
// Usage: make_web_cases COUNT SEED FOLDER   (writes FOLDER/case-000 ... FOLDER/case-<COUNT-1>)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "rom/bank_window.h"
#include "rom/game.h"
#include "rom/rom_check.h"
#include "tools/helper_rom.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

using namespace quorin;
using tools::kRomSize;

constexpr uint8_t kEndCodes[] = {kEndWithFourArgs, kEndWithTwoArgs, kEndOfString};
constexpr uint8_t kLineBreaks[] = {kLineBreakCode, kSecondLineBreakCode};
constexpr size_t kMaxPointers = 48;
constexpr size_t kMaxStringCodes = 40;

std::mt19937 g_random;

uint32_t below(uint32_t n) {
  return static_cast<uint32_t>(g_random() % n);
}

bool one_in(uint32_t n) {
  return below(n) == 0;
}

uint8_t random_byte() {
  return static_cast<uint8_t>(g_random());
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "make_web_cases: %s\n", what.c_str());
  std::exit(1);
}

void write_file(const fs::path& path, const Bytes& bytes) {
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  if (file == nullptr) fail("cannot create " + path.string());
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) fail("cannot write " + path.string());
}

// --- ROMs ---

// A control code (not an end code) with its argument bytes; sometimes a line break or a pair.
void put_control(Bytes& s) {
  const uint8_t code = static_cast<uint8_t>(kFirstControlCode + below(16));
  if (code == 0xF1 || code == 0xF2 || code == 0xFF) return;
  s.push_back(code);
  for (int arg = 0; arg < control_arg_count(code); ++arg)
    s.push_back(one_in(2) ? static_cast<uint8_t>(below(8)) : random_byte());
}

// A string: text bytes and control codes, then an end code with its arguments. With `invalid`,
// it may hold a byte that ends its bank; with `open`, it has no end code.
Bytes random_string(bool invalid, bool open) {
  Bytes s;
  const uint32_t codes = below(kMaxStringCodes);
  for (uint32_t i = 0; i < codes; ++i) {
    if (invalid && one_in(60)) {
      s.push_back(static_cast<uint8_t>(kFirstInvalidByte +
                                       below(kLastInvalidByte - kFirstInvalidByte + 1)));
    } else if (one_in(4)) {
      put_control(s);
    } else if (one_in(10)) {
      s.push_back(kLineBreaks[below(2)]);
    } else if (one_in(12)) {
      s.push_back(kPairHeads[below(2)]);
      s.push_back(static_cast<uint8_t>(below(6)));
    } else {
      s.push_back(static_cast<uint8_t>(below(kLastTextByte + 1)));
    }
  }
  if (open) return s;
  const uint8_t end = kEndCodes[below(3)];
  s.push_back(end);
  for (int arg = 0; arg < control_arg_count(end); ++arg)
    s.push_back(random_byte());
  return s;
}

void put(Bytes& rom, size_t at, const Bytes& bytes) {
  for (size_t i = 0; i < bytes.size() && at + i < rom.size(); ++i)
    rom[at + i] = bytes[i];
}

void put_word(Bytes& rom, size_t at, uint32_t word) {
  put(rom, at, {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)});
}

// A bank: a pointer table, then strings. Pointers repeat (runs of equal ones and earlier
// strings), point into strings, and now and then past the strings into whatever follows.
void fill_bank(Bytes& rom, uint32_t bank, bool invalid) {
  const uint32_t pointers = below(kMaxPointers);
  const uint32_t table_end = bank + 2 * pointers;
  std::vector<uint32_t> starts;
  uint32_t at = table_end;
  for (uint32_t i = 0; i < pointers; ++i) {
    starts.push_back(at);
    const Bytes s = random_string(invalid, false);
    put(rom, at, s);
    at += static_cast<uint32_t>(s.size());
  }
  uint32_t previous = table_end;
  for (uint32_t i = 0; i < pointers; ++i) {
    uint32_t target = starts[i];
    if (i > 0 && one_in(5)) {
      target = previous;  // a run of equal pointers
    } else if (i > 0 && one_in(6)) {
      target = starts[below(i)];  // an earlier string again
    } else if (one_in(8)) {
      target = starts[i] + below(6);  // into a string
    } else if (one_in(30)) {
      target = at + below(64);  // past the strings
    }
    previous = target;
    put_word(rom, bank + 2 * i, target - bank + kWindowBankStart);
  }
  // A pointer table is as long as its first pointer says; now and then the first one is off.
  if (one_in(12)) put_word(rom, bank, kWindowBankStart + 2 * below(4));
}

// A bank whose last string runs to the window's end, or ends in a control code whose arguments
// lie past it.
void fill_bank_to_window_end(Bytes& rom, uint32_t bank) {
  const uint32_t window_end = bank - kWindowBankStart + kWindowSize;
  const uint32_t string_start = window_end - 1 - below(300);
  put_word(rom, bank, string_start - bank + kWindowBankStart);
  Bytes tail = random_string(false, true);
  if (one_in(2)) tail.push_back(kEndCodes[below(2)]);  // F1 or F2, its arguments past the end
  const size_t room = window_end - string_start;
  if (tail.size() > room) tail.resize(room);
  for (size_t i = 0; i < room; ++i)
    if (string_start + i < rom.size())
      rom[string_start + i] = static_cast<uint8_t>(below(kLastTextByte + 1));
  put(rom, window_end - tail.size(), tail);
}

// The intro lines: text bytes, now and then one that ends its block.
void fill_intro(Bytes& rom, bool invalid) {
  for (const IntroBlock& block : kIntroBlocks) {
    const uint32_t size = static_cast<uint32_t>(block.characters_per_line * block.lines);
    for (uint32_t i = 0; i < size; ++i)
      if (block.address + i < rom.size())
        rom[block.address + i] = static_cast<uint8_t>(below(0x40));
    if (invalid && one_in(3))
      put(rom, block.address + below(size),
          {static_cast<uint8_t>(kFirstInvalidByte +
                                below(kLastInvalidByte - kFirstInvalidByte + 1))});
  }
}

enum class RomKind {
  kBanks,         // strings behind pointer tables, intro text
  kBanksInvalid,  // the same with bytes that end banks and blocks
  kWindowEnd,     // strings that run to the window's end
  kShort,         // ends early, anywhere
  kRandom,        // random bytes
  kRandomText,    // random bytes without those that end a bank
  kOneByte,       // every byte the same
  kCount
};

Bytes make_rom(RomKind kind) {
  const uint8_t fill = one_in(2) ? 0xFF : 0x00;
  Bytes rom(one_in(8) ? kRomSize + below(kRomSize) : kRomSize, fill);
  switch (kind) {
    case RomKind::kBanks:
    case RomKind::kBanksInvalid:
    case RomKind::kShort:
      for (uint32_t bank : kTextBanks)
        fill_bank(rom, bank, kind == RomKind::kBanksInvalid);
      fill_intro(rom, kind == RomKind::kBanksInvalid);
      if (kind == RomKind::kShort) rom.resize(below(kWholeRomSize + 1));
      break;
    case RomKind::kWindowEnd:
      for (uint32_t bank : kTextBanks) {
        if (one_in(2)) {
          fill_bank_to_window_end(rom, bank);
        } else {
          fill_bank(rom, bank, false);
        }
      }
      fill_intro(rom, false);
      break;
    case RomKind::kRandom:
    case RomKind::kRandomText:
      for (uint8_t& byte : rom) {
        byte = random_byte();
        while (kind == RomKind::kRandomText && byte >= kFirstInvalidByte &&
               byte <= kLastInvalidByte)
          byte = random_byte();
      }
      // Short pointer tables keep the scripts small.
      for (uint32_t bank : kTextBanks)
        put_word(rom, bank, kWindowBankStart + 2 * below(kMaxPointers));
      break;
    case RomKind::kOneByte:
      rom.assign(one_in(3) ? below(kWholeRomSize) : kRomSize, one_in(2) ? random_byte() : fill);
      break;
    case RomKind::kCount:
      break;
  }
  // The ROMs of strings carry a cartridge header that passes, as the game's does; random ROMs
  // now and then, the rest never: the page dumps the first and names what the others are.
  const bool made_of_strings =
      kind != RomKind::kRandom && kind != RomKind::kRandomText && kind != RomKind::kOneByte;
  if (rom.size() > kHeaderChecksumAt && (made_of_strings || one_in(2)))
    rom[kHeaderChecksumAt] = header_checksum(rom.data());
  return rom;
}

// --- Tables ---

std::string hex_key(uint32_t key, int digits, bool lower) {
  char text[16];
  std::snprintf(text, sizeof text, lower ? "%0*x" : "%0*X", digits, key);
  return text;
}

std::string random_letters(size_t n) {
  static const char* const kPieces[] = {"a",  "B", "z", " ", "=", "é", "ä",  "ー",
                                        "カ", "[", "]", "<", "$", ">", "\t", "x"};
  std::string text;
  while (text.size() < n)
    text += kPieces[below(sizeof kPieces / sizeof kPieces[0])];
  return text;
}

// One table line, mostly a good entry, now and then one of the mistakes a table can hold.
std::string random_line() {
  const uint32_t key = one_in(5) ? 0xF0 + below(16) : below(kLastTextByte + 1);
  const std::string value = random_letters(1 + below(one_in(10) ? 60 : 6));
  const std::string byte_key = hex_key(key, 2, false);
  std::string line;
  switch (below(24)) {
    case 0:
      line.append("// ").append(value);
      break;
    case 1:
      line.append("#").append(value);
      break;
    case 2:
      line.append(" ").append(byte_key).append("=").append(value);
      break;
    case 3:
      line.append(byte_key).append(" = ").append(value);
      break;
    case 4:
      line.append(hex_key(key, 2, true)).append("=").append(value);
      break;
    case 5:
      line.append(hex_key(key, 6, false)).append("=").append(value);
      break;
    case 6:
      line.append(hex_key(0x10000 + key, 8, false)).append("=").append(value);
      break;
    case 7:
      line.append("G").append(hex_key(key, 1, false)).append("=").append(value);
      break;
    case 8:
      line.append(hex_key(key, 1, false)).append("=").append(value);
      break;
    case 9:
      line.append(byte_key).append("=");
      break;
    case 10:
      line.append(hex_key(kPairHeads[below(2)] * 0x100 + below(6), 4, false))
          .append("=")
          .append(value);
      break;
    case 11:
      line.append(byte_key).append("=<$").append(byte_key).append(">");
      break;
    case 12:
      line.append(byte_key).append("=").append(value).append(1, '\0').append("tail");
      break;
    case 13:
      line.append(byte_key).append("=").append(70 + below(40), 'w');
      break;
    default:
      line.append(byte_key).append("=").append(value);
      break;
  }
  return line;
}

std::string widen(const std::string& text, size_t width, bool big_endian) {
  std::string wide;
  for (char c : text) {
    std::string unit(width, '\0');
    unit[big_endian ? width - 1 : 0] = c;
    wide += unit;
  }
  return wide;
}

std::string make_table() {
  std::string text;
  if (one_in(6)) text += "\xEF\xBB\xBF";
  if (one_in(30)) text += "\xEF\xBB";
  const char* const line_ends[] = {"\r\n", "\n", "\r"};
  const char* line_end = line_ends[one_in(8) ? below(3) : 0];
  const uint32_t lines = below(120);
  for (uint32_t i = 0; i < lines; ++i) {
    text += random_line();
    text += one_in(40) ? line_ends[below(3)] : line_end;
    if (one_in(400)) text += "\x1A";
  }
  if (one_in(4) && !text.empty()) text.pop_back();  // no line end after the last line
  switch (below(14)) {
    case 0:
      return widen(text, 2, false);
    case 1:
      return "\xFF\xFE" + widen(text, 2, false);
    case 2:
      return "\xFE\xFF" + widen(text, 2, true);
    case 3:
      return widen(text, 4, one_in(2));
    case 4: {
      std::string noise;
      for (uint32_t i = below(4096); i > 0; --i)
        noise += static_cast<char>(random_byte());
      return noise;
    }
    default:
      return text;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_web_cases COUNT SEED FOLDER\n");
    return 2;
  }
  const unsigned long count = std::strtoul(argv[1], nullptr, 10);
  const unsigned long seed = std::strtoul(argv[2], nullptr, 10);
  const fs::path folder = argv[3];
  for (unsigned long i = 0; i < count; ++i) {
    g_random.seed(static_cast<uint32_t>(seed + i));
    char name[32];
    std::snprintf(name, sizeof name, "case-%03lu", i);
    const fs::path dir = folder / name;
    fs::create_directories(dir / "table");
    const Bytes rom =
        make_rom(static_cast<RomKind>(i % static_cast<unsigned long>(RomKind::kCount)));
    write_file(dir / "rom.gb", rom);
    // What the file is, by the rule the page refuses a file that is no ROM by.
    const size_t head = rom.size() < kFileHeadSize ? rom.size() : kFileHeadSize;
    const std::string kind =
        std::to_string(static_cast<int>(file_kind(rom.data(), head, rom.size())));
    write_file(dir / "rom.kind", Bytes(kind.begin(), kind.end()));
    // Either table may be left out; the intro table most often, as in a first run.
    const std::string dump_table = make_table();
    const std::string intro_table = make_table();
    if (!one_in(5))
      write_file(dir / "table" / "table_dump.txt", Bytes(dump_table.begin(), dump_table.end()));
    if (!one_in(3))
      write_file(dir / "table" / "table_intro.txt", Bytes(intro_table.begin(), intro_table.end()));
  }
  return 0;
}
