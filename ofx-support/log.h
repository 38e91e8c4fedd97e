// The layer's trace log: an indented trace of actions, property traffic, warnings
// and errors, written to one log file while one is open.
//
// The module itself opens no file, so in the shipped plug-in every write finds no
// file and the trace is silent; only the indentation level and the stored names
// change. Callers always pass their own printf format with its arguments, never a
// text to be printed as the format.
#pragma once

#include <string>

namespace OFX {
namespace Log {

void setFileName(const std::string& name);
void setFolder(const std::string& folder);
bool isOpen();
void closeFile();
// closeFile, and clears the file-name prefix (the process-exit teardown calls it).
void close();

// The indentation level is the calling thread's own (0 in a new thread).
void indent();
void outdent();
// Four blanks per indentation level above 0 of the calling thread, when a file is open.
void printIndent();

// Each writes, when a file is open (and the condition holds): the indentation, the
// formatted text (after "WARNING : " or "ERROR : "), a line feed, then flushes.
void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void warning(bool condition, const char* format, ...) __attribute__((format(printf, 2, 3)));
void error(bool condition, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Test seam: opens (truncating) the trace file at this path, so that tests can read
// the exact lines. Nothing in the module calls it. Returns whether it opened.
bool openFile(const std::string& path);

// The stored state, for tests.
const std::string& fileNamePrefix();
const std::string& fileName();
const std::string& folder();
int indentLevel();  // the calling thread's

}  // namespace Log
}  // namespace OFX
