// Opens the layer's trace log on a temporary file for one test and reads it back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ofx-support/log.h"

class TraceFile {
 public:
  TraceFile() {
    static int serial = 0;
    // The process id separates test programs running at once, and the serial number separates
    // traces within one program.
    path_ = testing::TempDir() + "ofx_trace_" + std::to_string(getpid()) + "_" + std::to_string(++serial) + ".log";
    EXPECT_TRUE(OFX::Log::openFile(path_));
  }
  ~TraceFile() {
    OFX::Log::closeFile();
    std::remove(path_.c_str());
  }
  // A copy would close the log and remove the file a second time.
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  // Reads through a separate stream while the log may still be open, so it sees only what has
  // reached the file.
  std::string text() const {
    std::ifstream in(path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    std::istringstream in(text());
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

 private:
  std::string path_;
};
