/*
 * Backs the OFX memory suite with the C heap and keeps a map from each live block to its size and
 * the handle it was allocated for. Allocation adds an entry and freeing removes it, so the map's
 * size is the number of blocks not yet freed. The mutex guards the map alone.
 */
#include "tests/host/memory_suite.h"

#include <cstdlib>
#include <stdexcept>

namespace ofxtest {

struct MemorySuite::Functions {
  static OfxStatus memoryAlloc(void* handle, size_t nBytes, void** allocatedData) {
    MemorySuite& s = current();
    OfxStatus status;
    if (s.control_.shouldFail("memoryAlloc", status)) return status;
    if (!allocatedData) return kOfxStatErrBadHandle;
    // A request for 0 bytes allocates 1, so success gives a real block to use as a key, while the
    // recorded size stays 0.
    void* block = std::calloc(nBytes ? nBytes : 1, 1);
    if (!block) return kOfxStatErrMemory;
    std::lock_guard<std::mutex> lock(s.mutex_);
    s.blocks_[block] = Block{nBytes, handle};
    *allocatedData = block;
    return kOfxStatOK;
  }

  static OfxStatus memoryFree(void* allocatedData) {
    MemorySuite& s = current();
    OfxStatus status;
    // An injected failure leaves the block allocated and counted as live.
    if (s.control_.shouldFail("memoryFree", status)) return status;
    std::lock_guard<std::mutex> lock(s.mutex_);
    // Erasing first means that null, a foreign pointer or a second free of the same block answers
    // a bad handle and never reaches std::free.
    if (!s.blocks_.erase(allocatedData)) return kOfxStatErrBadHandle;
    std::free(allocatedData);
    return kOfxStatOK;
  }
};

MemorySuite::MemorySuite(TestHost& host) {
  table_.memoryAlloc = Functions::memoryAlloc;
  table_.memoryFree = Functions::memoryFree;
  host.provideSuite(kOfxMemorySuite, 1, &table_);
}

MemorySuite& MemorySuite::current() {
  TestHost* host = TestHost::current();
  if (!host) throw std::logic_error("no live test host");
  return host->extension<MemorySuite>();
}

int MemorySuite::liveBlocks() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return int(blocks_.size());
}

std::size_t MemorySuite::blockSize(const void* block) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = blocks_.find(block);
  // A result of 0 can also mean a live block that was requested with 0 bytes.
  return found == blocks_.end() ? 0 : found->second.size;
}

void* MemorySuite::blockOwner(const void* block) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = blocks_.find(block);
  // Null can also mean a live block that was allocated with a null handle.
  return found == blocks_.end() ? nullptr : found->second.owner;
}

}  // namespace ofxtest
