#include "check/script_lines.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace quorin::test {
namespace {

// What an editor shows of a text: its lines, each ended by CR LF, LF or a lone CR; and the text as
// the tool writes it, every line end CR LF.
struct Lines {
  std::vector<std::string> texts;
  std::vector<LineEnd> ends;
  std::string normalized;
};

Lines split(const std::string& text) {
  Lines lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    LineEnd end = c == '\n' ? LineEnd::kLf : LineEnd::kCr;
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      end = LineEnd::kCrLf;
      ++i;
    }
    lines.texts.push_back(line);
    lines.ends.push_back(end);
    lines.normalized += line + "\r\n";
    line.clear();
  }
  if (!line.empty()) {
    lines.texts.push_back(line);
    lines.ends.push_back(LineEnd::kNone);
    lines.normalized += line;
  }
  return lines;
}

// Text of lines short and long (longer than a read block), plain and with UTF-8 letters, ended
// every way an editor ends them.
std::string random_text(std::mt19937& random) {
  static const char* const kPieces[] = {"a", "Hola", "<$4A>", "\xC3\xB3", "\xE3\x81\x82", " ", "#"};
  static const char* const kEnds[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\r"};
  std::string text;
  const int lines = 1 + static_cast<int>(random() % 40);
  for (int i = 0; i < lines; ++i) {
    const size_t length = random() % 8 == 0 ? kReadBlockSize + random() % 5000 : random() % 90;
    const size_t start = text.size();
    while (text.size() - start < length)
      text += kPieces[random() % std::size(kPieces)];
    text += kEnds[random() % std::size(kEnds)];
  }
  if (random() % 2 == 0) text += "no line end";
  return text;
}

// Every line is found where the editor has it, with its end, its size and its first bytes; a span
// of the whole text reads back as the tool writes it, whatever the room it is read into.
TEST(ScriptLines, LinesAndSpansOfRandomTexts) {
  std::mt19937 random(20261213);
  auto reader = std::make_unique<LineReader>();
  auto spans = std::make_unique<SpanReader>();
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string text = random_text(random);
    const Lines want = split(text);
    MemoryText file(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    lines_begin(*reader, file);
    ScriptLine line{};
    size_t count = 0;
    while (next_line(*reader, line)) {
      ASSERT_LT(count, want.texts.size());
      const std::string& expected = want.texts[count];
      EXPECT_EQ(line.number, count + 1);
      EXPECT_EQ(line.ending, want.ends[count]) << "line " << count + 1;
      EXPECT_EQ(line.size, expected.size()) << "line " << count + 1;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(line.head), line.head_size),
                expected.substr(0, kLineHead));
      EXPECT_TRUE(line.utf8);
      ++count;
    }
    EXPECT_EQ(count, want.texts.size());
    EXPECT_FALSE(reader->failed);

    const TextSpan whole{&file, TextEncoding::kUtf8, 0, text.size()};
    for (const size_t room : {size_t{8}, size_t{9}, size_t{300}, size_t{1} << 20}) {
      std::vector<uint8_t> out(room);
      std::string got;
      span_begin(*spans, whole);
      for (size_t made; (made = span_read(*spans, out.data(), room)) > 0;)
        got.append(reinterpret_cast<const char*>(out.data()), made);
      EXPECT_EQ(got, want.normalized) << "room " << room;
    }
    // A span against itself saved with other line ends is the same text.
    std::string lf = want.normalized;
    for (size_t at; (at = lf.find("\r\n")) != std::string::npos;)
      lf.replace(at, 2, "\n");
    MemoryText other(reinterpret_cast<const uint8_t*>(lf.data()), lf.size());
    auto second = std::make_unique<SpanReader>();
    EXPECT_TRUE(same_span_text(*spans, whole, *second,
                               TextSpan{&other, TextEncoding::kUtf8, 0, lf.size()}));
  }
}

// A byte that is no UTF-8 marks its line, however far into a long line it stands.
TEST(ScriptLines, NotUtf8FarIntoALongLine) {
  std::string text = "ok\r\n" + std::string(kReadBlockSize + 10, 'a') + "\xE9" + "\r\nok";
  MemoryText file(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  auto reader = std::make_unique<LineReader>();
  lines_begin(*reader, file);
  ScriptLine line{};
  std::vector<bool> utf8;
  while (next_line(*reader, line))
    utf8.push_back(line.utf8);
  EXPECT_EQ(utf8, (std::vector<bool>{true, false, true}));
}

}  // namespace
}  // namespace quorin::test
