// What the peer tests' tools read alike: a whole file, a row of numbers
// and xgrow's arrayfile. Each tool defines Fail, which says what went wrong
// under its own name and ends the run.
#ifndef BRICKWEAVE_TESTS_PEERS_PEER_FILES_H_
#define BRICKWEAVE_TESTS_PEERS_PEER_FILES_H_

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

[[noreturn]] void Fail(const std::string& message);

namespace peer_files {

using Grid = std::vector<std::vector<std::uint32_t>>;

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::uint32_t> Numbers(const std::string& line) {
  std::vector<std::uint32_t> numbers;
  std::istringstream words(line);
  for (std::string word; words >> word;) {
    if (word == "...") continue;
    numbers.push_back(static_cast<std::uint32_t>(std::stoul(word)));
  }
  return numbers;
}

// xgrow's arrayfile: "flake{1}={ ...", a row of statistics, a row of
// concentrations, then the board in brackets, rows ended by "; ...".
inline Grid ReadXgrowArray(const std::string& path) {
  const std::string text = ReadAll(path);
  std::size_t at = 0;
  for (int skip = 0; skip < 2; ++skip) {
    at = text.find("],...", at);
    if (at == std::string::npos) Fail(path + " is no xgrow arrayfile");
    at += 5;
  }
  const std::size_t open = text.find('[', at);
  const std::size_t close = text.find(']', open);
  if (open == std::string::npos || close == std::string::npos) Fail(path + " has no board");
  Grid grid;
  std::istringstream rows(text.substr(open + 1, close - open - 1));
  for (std::string row; std::getline(rows, row, ';');) {
    std::vector<std::uint32_t> numbers = Numbers(row);
    if (!numbers.empty()) grid.push_back(std::move(numbers));
  }
  return grid;
}

// A board of one row per line; brickweave-sim's starts with "# ROWS COLS X0 Y0".
inline Grid ReadRows(const std::string& path, std::int64_t* x0, std::int64_t* y0) {
  std::istringstream lines(ReadAll(path));
  Grid grid;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("#")) {
      std::istringstream head(line.substr(1));
      std::int64_t rows = 0, columns = 0;
      if (!(head >> rows >> columns >> *x0 >> *y0)) Fail(path + ": bad first line");
      continue;
    }
    grid.push_back(Numbers(line));
  }
  return grid;
}

// The "machine" column of brickweave-sim's CSV table, by value.
inline std::vector<std::string> ReadMachineAnswers(const std::string& path) {
  std::istringstream lines(ReadAll(path));
  std::string header;
  std::getline(lines, header);
  std::vector<std::string> columns;
  std::istringstream heads(header);
  for (std::string column; std::getline(heads, column, ',');) columns.push_back(column);
  std::size_t machine = 0;
  while (machine < columns.size() && columns[machine] != "machine") ++machine;
  if (machine == columns.size()) Fail(path + " has no machine column");
  std::vector<std::string> answers;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string field;
    for (std::size_t k = 0; k <= machine && std::getline(fields, field, ','); ++k) {
    }
    answers.push_back(field);
  }
  return answers;
}

}  // namespace peer_files

#endif  // BRICKWEAVE_TESTS_PEERS_PEER_FILES_H_
