// All lines of a text file, read through the text-line reader, for tests
// that check what a file holds line by line.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "core/text_line_reader.h"

namespace testing_support {

inline std::vector<std::string> TextFileLines(const std::string& path) {
  TextLineReader reader;
  if (reader.Open(path) != 0) throw std::runtime_error("cannot open " + path);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.emplace_back(reader.ReadLine());
  if (reader.Failed()) throw std::runtime_error("cannot read " + path);
  return lines;
}

}  // namespace testing_support
