/*
 * Runs a command through popen and reads its output to the end before pclose waits, so the child
 * cannot stall on a full pipe.
 */
#include "tests/host/command_output.h"

#include <sys/wait.h>

#include <cstdio>

namespace ofxtest {

CommandOutcome runCommand(const std::string& command) {
  CommandOutcome result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char chunk[512];
  while (size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) result.output.append(chunk, n);
  const int raw = pclose(pipe);
  // A shell ended by a signal has no exit code and yields -1.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

}  // namespace ofxtest
