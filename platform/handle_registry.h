// The live objects of one kind of handle: each record is owned here and its handle is
// its address, so a handle stays valid until its object is destroyed and a stale or
// foreign handle is simply not found. One registry per (handle, record) pair, made on
// first use and never destroyed, since handles may be destroyed during exit.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

template <class Handle, class Record>
class HandleRegistry {
 public:
  static HandleRegistry& live() {
    static HandleRegistry* r = new HandleRegistry;
    return *r;
  }

  Handle add(std::unique_ptr<Record> record) {
    std::lock_guard<std::mutex> guard(lock_);
    Handle handle = reinterpret_cast<Handle>(record.get());
    records_[handle] = std::move(record);
    return handle;
  }

  // The record of handle, taken out of the registry; null when it is not live.
  std::unique_ptr<Record> take(Handle handle) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = records_.find(handle);
    if (it == records_.end()) return nullptr;
    std::unique_ptr<Record> record = std::move(it->second);
    records_.erase(it);
    return record;
  }

  // Calls read(record) under the registry's lock; false when handle is not live.
  template <class Read>
  bool read(Handle handle, Read read) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = records_.find(handle);
    if (it == records_.end()) return false;
    read(static_cast<const Record&>(*it->second));
    return true;
  }

  // A copy of handle's record into *copy (which may be null); false when it is not live.
  bool copy(Handle handle, Record* copy) {
    return read(handle, [&](const Record& r) {
      if (copy) *copy = r;
    });
  }

  size_t size() {
    std::lock_guard<std::mutex> guard(lock_);
    return records_.size();
  }

 private:
  std::mutex lock_;
  std::map<Handle, std::unique_ptr<Record>> records_;
};

}  // namespace platform
