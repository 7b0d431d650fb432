// The version resource of both Windows programs, read back as Windows reads it for a file's
// properties.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/tool_runner.h"

namespace quorin::test {
namespace {

namespace fs = std::filesystem;

// The value every valid VS_FIXEDFILEINFO carries in dwSignature; checking it shows the root block
// really holds fixed version info.
constexpr DWORD kFixedInfoSignature = 0xFEEF04BD;

struct Program : NamedCase {
  // The first field comes from NamedCase and names the test case; the case name given with
  // CaseName() in the suite's instantiation is built from it.
  const char* path_name;  // the name test_path knows its path by
};

// The version resource of file; empty when it has none.
std::vector<char> version_info(const fs::path& file) {
  DWORD ignored = 0;
  // Returns 0 when the file has no version resource or cannot be read, which the caller sees as an
  // empty vector.
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return {};
  std::vector<char> info(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, info.data())) return {};
  return info;
}

// A text of the U.S. English, Unicode string table; "(none)" when it is not there.
std::wstring text_of(std::vector<char>& info, const wchar_t* key) {
  // Only this one language and code page block is queried, so strings stored under any other
  // translation read as "(none)".
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + key;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || value == nullptr)
    return L"(none)";
  // The length counts the terminator.
  return std::wstring(static_cast<const wchar_t*>(value), length > 0 ? length - 1 : 0);
}

class VersionResource : public testing::TestWithParam<Program> {};

TEST_P(VersionResource, CarriesTheProjectVersionAndNames) {
  const fs::path file = test_path(GetParam().path_name);
  std::vector<char> info = version_info(file);
  ASSERT_FALSE(info.empty()) << "no version resource";

  void* value = nullptr;
  UINT length = 0;
  // The root path "\\" yields the fixed block; the size check comes before the cast so the fields
  // read below lie inside the returned data.
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &value, &length));
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, kFixedInfoSignature);
  // MAKELONG(low, high) puts major in the high word and minor in the low word; the fourth version
  // field is always 0. For 1.2.3, the MS value is 0x00010002 and the LS value is 0x00030000.
  const DWORD high = MAKELONG(QUORIN_VERSION_MINOR, QUORIN_VERSION_MAJOR);
  const DWORD low = MAKELONG(0, QUORIN_VERSION_PATCH);
  EXPECT_EQ(fixed->dwFileVersionMS, high);
  EXPECT_EQ(fixed->dwFileVersionLS, low);
  EXPECT_EQ(fixed->dwProductVersionMS, high);
  EXPECT_EQ(fixed->dwProductVersionLS, low);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  // The stem drops ".exe", so InternalName is the bare file name and OriginalFilename adds the
  // extension back.
  const std::wstring name = file.stem().wstring();
  EXPECT_EQ(text_of(info, L"FileVersion"), QUORIN_VERSION_W);
  EXPECT_EQ(text_of(info, L"ProductVersion"), QUORIN_VERSION_W);
  EXPECT_EQ(text_of(info, L"ProductName"), L"quorin-dump");
  EXPECT_EQ(text_of(info, L"InternalName"), name);
  EXPECT_EQ(text_of(info, L"OriginalFilename"), name + L".exe");
  // The wording is not pinned down here; only its presence is checked, and the test below checks
  // that each program's is different.
  const std::wstring description = text_of(info, L"FileDescription");
  EXPECT_NE(description, L"(none)");
  EXPECT_FALSE(description.empty());
}

INSTANTIATE_TEST_SUITE_P(Programs, VersionResource,
                         testing::Values(Program{"Dump", "QUORIN_DUMP_EXE"},
                                         Program{"TableCheck", "QUORIN_TABLE_CHECK_EXE"},
                                         Program{"DropTarget", "QUORIN_DROP_EXE"}),
                         CaseName());

TEST(VersionResource, DescriptionsTellTheProgramsApart) {
  std::vector<char> dump = version_info(test_path("QUORIN_DUMP_EXE"));
  std::vector<char> check = version_info(test_path("QUORIN_TABLE_CHECK_EXE"));
  std::vector<char> drop = version_info(test_path("QUORIN_DROP_EXE"));
  ASSERT_FALSE(dump.empty());
  ASSERT_FALSE(check.empty());
  ASSERT_FALSE(drop.empty());
  EXPECT_NE(text_of(dump, L"FileDescription"), text_of(check, L"FileDescription"));
  EXPECT_NE(text_of(dump, L"FileDescription"), text_of(drop, L"FileDescription"));
  EXPECT_NE(text_of(check, L"FileDescription"), text_of(drop, L"FileDescription"));
}

}  // namespace
}  // namespace quorin::test
