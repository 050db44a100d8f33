// KvLoadProblem: what every reader of a data file reports of a line it
// skipped or of a file it could not read.
#pragma once

#include <string>

namespace horavel {

struct KvLoadProblem {
  std::string File;  // as the reader names the file: "europe", "VSOP87D.ear", a path
  int Line = 0;      // 1 for the first line; 0 for the file as a whole
  std::string What;
};

}  // namespace horavel
