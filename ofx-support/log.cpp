#include "ofx-support/log.h"

#include <cstdarg>
#include <cstdio>

namespace OFX {
namespace Log {
namespace {
// The log's process-wide state. The registry's exit-time teardown (which calls
// close) is registered only after every static of the module exists, so it runs
// while these texts are still alive. The file and the names change only while no
// action runs (tests, the teardown); actions on several threads only read them.
std::FILE* logFile = nullptr;
// The indentation is each thread's own: actions run on the host's threads at once,
// and each thread's lines are indented by its own nesting of actions.
thread_local int level = 0;
std::string prefix = "ofxLog_";
std::string name;
bool nameSet = false;
std::string directory;
bool directorySet = false;

// One line is written whole: another thread's line never starts inside it.
void writeLine(const char* tag, const char* format, std::va_list args) {
  flockfile(logFile);
  printIndent();
  if (tag) std::fputs(tag, logFile);
  std::vfprintf(logFile, format, args);
  std::fputc('\n', logFile);
  std::fflush(logFile);
  funlockfile(logFile);
}
}  // namespace

void setFileName(const std::string& value) {
  name = value;
  nameSet = true;
}

void setFolder(const std::string& value) {
  directory = value;
  directorySet = true;
}

bool isOpen() { return logFile != nullptr; }

void closeFile() {
  if (logFile) std::fclose(logFile);
  logFile = nullptr;
}

void close() {
  closeFile();
  prefix.clear();
}

void indent() { ++level; }
void outdent() { --level; }

void printIndent() {
  if (!logFile) return;
  for (int i = 0; i < level; ++i) std::fputs("    ", logFile);
}

void print(const char* format, ...) {
  if (!logFile) return;
  std::va_list args;
  va_start(args, format);
  writeLine(nullptr, format, args);
  va_end(args);
}

void warning(bool condition, const char* format, ...) {
  if (!condition || !logFile) return;
  std::va_list args;
  va_start(args, format);
  writeLine("WARNING : ", format, args);
  va_end(args);
}

void error(bool condition, const char* format, ...) {
  if (!condition || !logFile) return;
  std::va_list args;
  va_start(args, format);
  writeLine("ERROR : ", format, args);
  va_end(args);
}

bool openFile(const std::string& path) {
  closeFile();
  logFile = std::fopen(path.c_str(), "w");
  return logFile != nullptr;
}

const std::string& fileNamePrefix() { return prefix; }
const std::string& fileName() { return name; }
const std::string& folder() { return directory; }
int indentLevel() { return level; }

}  // namespace Log
}  // namespace OFX
