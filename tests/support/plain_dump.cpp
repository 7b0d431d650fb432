/*
 * Rebuilds bank 0x38000's dump directly from the format rules, for comparison with the tool's
 * dump. Alongside it are helpers that report where two outputs differ and that make distinct or
 * random tables and random string bytes. `plain_dump_bank` copies a 64 KiB window of the ROM and
 * reads the pointer table at the start of the bank. Each run of equal pointers becomes one entry
 * group, and each string is decoded until an end code or a fault. The section text and console
 * lines come from expected.h.
 */
#include "support/plain_dump.h"

#include <algorithm>
#include <cstdio>

#include "support/expected.h"

namespace quorin::test {

namespace {

// Window offset o is ROM offset 0x34000 + o, and the bank starts at window offset 0x4000. The
// window therefore ends at ROM 0x44000, the least size the ROM may have.
constexpr uint32_t kWindowEnd = 0x10000;

}  // namespace

PlainDump plain_dump_bank(const std::vector<uint8_t>& rom, const CharacterTable& table) {
  constexpr uint32_t kBase = kPlainBank - 0x4000;
  static constexpr int kArgBytes[16] = {0, 4, 2, 0, 1, 0, 0, 0, 0, 2, 1, 0, 1, 1, 0, 0};
  std::vector<uint8_t> window(kWindowEnd);
  std::copy(rom.begin() + kBase, rom.begin() + kBase + kWindowEnd, window.begin());
  const auto word = [&](uint32_t at) -> uint32_t {
    // Little-endian. A word whose high byte would fall past the window reads as 0xFFFF.
    return at + 1 < kWindowEnd ? window[at] | window[at + 1] << 8 : 0xFFFF;
  };
  const auto slot = [&](uint32_t key) { return std::string(table.text[key], table.length[key]); };
  const auto raw = [](uint32_t value) { return "<$" + hex(value, 2) + ">"; };

  PlainDump out;
  // The first pointer marks where the pointer table ends. Ending at 0x4006 gives (6 + 1) / 2 = 3
  // entries; ending at 0x4007 gives 4. With an end at or below 0x4000 there are no groups, and the
  // trailer's range is 0x38000-0x38000.
  const uint32_t end = word(0x4000);
  int pending = end > 0x4000 ? static_cast<int>(end - 0x4000 + 1) / 2 : 0;
  uint32_t entry = 0;
  uint32_t cursor = 0x4000;
  for (uint32_t pos = 0x4000; pos < end;) {
    const uint32_t pointer = word(pos);
    const uint32_t first_entry = entry;
    size_t writes = 0;
    // Equal neighbouring pointers share one group with one #WRITE line each. This run can step
    // past the table's end, which drives `pending` below zero.
    do {
      ++writes;
      --pending;
      ++entry;
      pos += 2;
    } while (pos + 1 < kWindowEnd && word(pos) == pointer);
    std::string body;
    // The cursor is left where the last string ended, which gives the trailer's end.
    cursor = pointer;
    // The byte at the cursor, 0xFF from the window's end on, where the cursor stays.
    const auto next = [&]() -> uint32_t { return cursor < kWindowEnd ? window[cursor++] : 0xFF; };
    for (bool more = true; more;) {
      const uint32_t c = next();
      if (c <= 0xC2) {
        body += table.length[c] != 0 ? slot(c) : raw(c);
      } else if (c <= 0xEF) {
        // The string's group stays as far as the fault, and the bank ends there.
        out.script += group_head(kBase + pointer, first_entry, writes) + body;
        out.console += crash_line(c, cursor + kBase - 2);
        return out;
      } else if (c == 0xFA || c == 0xFD) {
        const uint32_t arg = next();
        // For example, 0xFA then 0x02 looks up the pair key 0xFA02. Without that key, the code's
        // own text or "<FA>" is followed by the argument shown raw.
        const uint32_t key = c * 256 + arg;
        if (table.length[key] != 0) {
          body += slot(key);
        } else {
          // Appended piece by piece: GCC 12 misreads a sum of a literal and a temporary string
          // as an overlapping copy.
          if (table.length[c] != 0) {
            body += slot(c);
          } else {
            body += '<';
            body += hex(c, 2);
            body += '>';
          }
          body += raw(arg);
        }
      } else {
        body += table.length[c] != 0 ? slot(c) : "<CODE " + hex(c, 2) + ">";
        // For example, 0xF1 takes four argument bytes. These are shown raw, and each reads as 0x00
        // past the window while the cursor still advances.
        for (int i = 0; i < kArgBytes[c - 0xF0]; ++i, ++cursor)
          body += raw(cursor < kWindowEnd ? window[cursor] : 0x00);
        if (c == 0xF0 || c == 0xFE) body += "\r\n";
        more = c != 0xF1 && c != 0xF2 && c != 0xFF;
      }
    }
    out.script += group(kBase + pointer, first_entry, writes, body);
  }
  // A table overrun gives only the count line: the section gets no trailer.
  if (pending != 0) {
    out.console += bad_count_line(pending);
  } else {
    out.script += trailer(kPlainBank, kBase + cursor);
    out.console += file_line(kPlainBank, kBase + cursor);
  }
  return out;
}

::testing::AssertionResult same_bytes(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  // The comparison runs over the common length only. When one output is a prefix of the other,
  // `at` is the shorter output's size and its excerpt is empty.
  const auto at = static_cast<size_t>(
      std::mismatch(got.begin(),
                    got.begin() + static_cast<std::ptrdiff_t>(std::min(got.size(), want.size())),
                    want.begin())
          .first -
      got.begin());
  return ::testing::AssertionFailure()
         << "sizes " << got.size() << " and " << want.size() << ", first difference at " << at
         << ": got \"" << got.substr(at, 40) << "\", want \"" << want.substr(at, 40) << "\"";
}

std::string distinct_table() {
  std::string text;
  for (int code = 0; code < 0x100; ++code) {
    char line[16];
    // For example, code 0x3A gives "3A={3a}" and a line break: 9 characters and a terminator,
    // within the 16 bytes.
    std::snprintf(line, sizeof line, "%02X={%02x}\r\n", code, code);
    text += line;
  }
  return text;
}

std::string random_table(std::mt19937& random) {
  std::string text;
  const auto entry = [&](uint32_t key, int digits) {
    text += hex(key, digits) + "=";
    const uint32_t length = 1 + random() % 39;
    for (uint32_t i = 0; i < length; ++i)
      text += static_cast<char>('a' + random() % 26);
    text += "\r\n";
  };
  for (uint32_t code = 0; code <= 0xFF; ++code) {
    // Text bytes 0x00–0xC2 get an entry with a 7-in-10 chance and the other codes with a 3-in-10
    // chance. Then eight pair keys 0xFA00–0xFA03 or 0xFD00–0xFD03 are added, and these may repeat.
    if (random() % 10 < (code <= 0xC2 ? 7u : 3u)) entry(code, 2);
  }
  for (int i = 0; i < 8; ++i)
    entry((random() % 2 == 0 ? 0xFA00 : 0xFD00) + random() % 4, 4);
  return text;
}

std::vector<uint8_t> random_string_bytes(std::mt19937& random, size_t codes) {
  static constexpr uint8_t kControls[] = {0xF0, 0xF3, 0xF4, 0xF5, 0xF9,
                                          0xFA, 0xFB, 0xFC, 0xFD, 0xFE};
  static constexpr uint8_t kEnds[] = {0xF1, 0xF2, 0xFF};
  // The same argument counts as `plain_dump_bank` uses, so both consume arguments alike. 0xFA and
  // 0xFD take one byte, matching the decoder's single argument.
  static constexpr int kArgBytes[16] = {0, 4, 2, 0, 1, 0, 0, 0, 0, 2, 1, 0, 1, 1, 0, 0};
  std::vector<uint8_t> s;
  const auto code_with_args = [&](uint8_t code) {
    s.push_back(code);
    for (int i = 0; i < kArgBytes[code - 0xF0]; ++i)
      s.push_back(static_cast<uint8_t>(random() % 5));
  };
  for (size_t i = 0; i < codes; ++i) {
    // About one code in twelve is a control. The rest are text bytes 0x00–0xC2, never fault bytes.
    if (random() % 12 == 0) {
      code_with_args(kControls[random() % sizeof kControls]);
    } else {
      s.push_back(static_cast<uint8_t>(random() % 0xC3));
    }
  }
  // Each string closes with exactly one of the three end codes.
  code_with_args(kEnds[random() % sizeof kEnds]);
  return s;
}

}  // namespace quorin::test
