// The text files of the Windows archive as Windows reads them: Notepad shows QUICKSTART.txt and
// the command processor reads dump-rom.bat, both in whatever code page the system has.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "driver/job.h"

namespace quorin::test {
namespace {

struct ShippedFile {
  const char* name;
  const char* path;
};

void PrintTo(const ShippedFile& f, std::ostream* os) {
  *os << f.name;
}

std::string bytes_of(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class ShippedText : public testing::TestWithParam<ShippedFile> {};

TEST_P(ShippedText, IsAsciiWithCrLfLineEnds) {
  const std::string text = bytes_of(GetParam().path);
  ASSERT_FALSE(text.empty()) << GetParam().path;
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << "the last line ends too";
  size_t line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    EXPECT_TRUE(byte == '\r' || byte == '\n' || (byte >= 0x20 && byte < 0x7F))
        << "line " << line << ": byte " << static_cast<int>(byte);
    if (byte == '\r') {
      EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "line " << line;
    }
    if (byte == '\n') {
      EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "line " << line;
      ++line;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Archive, ShippedText,
                         testing::Values(ShippedFile{"QuickStart", QUORIN_QUICKSTART_TXT},
                                         ShippedFile{"DumpRomBat", QUORIN_DUMP_ROM_BAT}),
                         [](const testing::TestParamInfo<ShippedFile>& info) {
                           return std::string(info.param.name);
                         });

TEST(QuickStart, ExplainsEveryFatalErrorByItsOwnWords) {
  const std::string text = bytes_of(QUORIN_QUICKSTART_TXT);
  for (const char* message :
       {kNoRomArgsMessage, kNoRomFileMessage, kNoTextDirMessage, kWriteFailedMessage}) {
    const std::string line(message, std::string(message).find('\n'));
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace quorin::test
