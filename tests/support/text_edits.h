// The edits the tests make to scripts as a translator or an editor would: a text replaced, line
// ends saved as LF.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace quorin::test {

// Replaces the first `from` in text with `to`; the test fails when there is none.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The text with every CR taken out: CR LF line ends saved as LF.
inline std::string with_lf(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

}  // namespace quorin::test
