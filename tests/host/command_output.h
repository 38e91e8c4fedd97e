// Runs a shell command the test itself writes and collects what it prints.
#pragma once

#include <string>

namespace ofxtest {

struct CommandOutcome {
  int status = -1;     // the exit status; -1 when the command did not run or did not exit
  std::string output;  // what it wrote to its standard output
};

CommandOutcome runCommand(const std::string& command);

}  // namespace ofxtest
