// The table of real-world cases in cases.tsv: each input, prepared as the
// tool prepares text (inline codes not kept), gives the text beside it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "prepared_checks.h"

namespace {

struct table_case {
  std::string group;
  int line;
  std::string input, expected;
};

void PrintTo(const table_case &c, std::ostream *os) {
  *os << c.group << " line " << c.line << ": " << c.input;
}

std::vector<table_case> load_cases() {
  std::vector<table_case> cases;
  std::ifstream file(PREPARE_CASES_FILE);
  std::string line, group = "ungrouped";
  for (int number = 1; std::getline(file, line); ++number) {
    if (line.rfind("# ", 0) == 0) {
      group = line.substr(2);
      continue;
    }
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    cases.push_back({group, number, line.substr(0, tab), line.substr(tab + 1)});
  }
  return cases;
}

std::string case_name(const testing::TestParamInfo<table_case> &info) {
  std::string name;
  for (const char c : info.param.group)
    name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return name + "_line" + std::to_string(info.param.line);
}

class PreparedCase : public testing::TestWithParam<table_case> {};

TEST_P(PreparedCase, GivesTheTextBesideIt) {
  const table_case &c = GetParam();
  const parlanox::reader::prepared_text p = parlanox::reader::prepare_text(c.input, {});
  EXPECT_EQ(p.text, c.expected);
  prepare_test::expect_well_formed(p, c.input, false);
  prepare_test::expect_words_said_for_tokens(p, c.input);
}

INSTANTIATE_TEST_SUITE_P(Table, PreparedCase, testing::ValuesIn(load_cases()), case_name);

// A missing or unreadable table would leave the suite above empty.
TEST(CaseTable, IsRead) { EXPECT_FALSE(load_cases().empty()) << PREPARE_CASES_FILE; }

}  // namespace
