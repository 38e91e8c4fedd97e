// The test host's memory suite: real blocks, counted while they live.
#pragma once

#include <map>
#include <mutex>

#include "ofx-support/api/ofx.h"
#include "tests/host/call_control.h"
#include "tests/host/test_host.h"

namespace ofxtest {

class MemorySuite : public TestHost::Extension {
 public:
  explicit MemorySuite(TestHost& host);
  static MemorySuite& current();

  OfxMemorySuiteV1& table() { return table_; }
  // Failures by function name ("memoryAlloc", "memoryFree").
  CallControl& control() { return control_; }

  int liveBlocks() const;
  // The size of a live block, and the handle it was allocated for; 0 / null if none.
  std::size_t blockSize(const void* block) const;
  void* blockOwner(const void* block) const;

 private:
  struct Functions;
  struct Block {
    std::size_t size;
    void* owner;
  };
  OfxMemorySuiteV1 table_;
  CallControl control_;
  mutable std::mutex mutex_;
  std::map<const void*, Block> blocks_;
};

}  // namespace ofxtest
