// What every table of cases shares: a case derives from NamedCase, prints as its name in a failure
// and names its test by it (CaseName, the last argument of INSTANTIATE_TEST_SUITE_P).
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

namespace quorin::test {

struct NamedCase {
  // Not explicit: a case's name stands first in its braces, as in KeepCase{"Name", ...}. (With a
  // base that is itself an aggregate, clang would ask for braces of its own around the name.)
  constexpr NamedCase(const char* case_name) : name(case_name) {}
  const char* name;  // a test name: letters and digits only
};

// Found by argument-dependent lookup for every case type, and chosen over GoogleTest's printer.
template <class Case>
requires std::derived_from<Case, NamedCase>
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

struct CaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

}  // namespace quorin::test
