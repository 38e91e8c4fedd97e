// Helpers shared by the list's source files (not exported).
#pragma once

#include "kernel/list.h"

namespace qvlist {

bool isLive(const tQVLIST* list);
bool threadSafe(const tQVLIST* list);
bool inPlace(const tQVLIST* list);
bool ownsItems(const tQVLIST* list);
// The owner-thread rule: a list without QVLIST_OPT_THREADSAFE or QVLIST_OPT_ANYTHREAD
// may be used only by its owner thread.
bool callerMayUse(const tQVLIST* list);

// Holds a thread-safe list's critical section for a scope.
class Lock {
 public:
  explicit Lock(tQVLIST* list) : list_(threadSafe(list) ? list : nullptr) {
    if (list_) EnterCriticalSection(&list_->lock);
  }
  ~Lock() {
    if (list_) LeaveCriticalSection(&list_->lock);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  tQVLIST* list_;
};

BYTE* slot(tQVLIST* list, INT32 index);
// The item as comparators and callbacks see it: the slot's address in place, the stored
// pointer otherwise.
const void* itemOf(tQVLIST* list, INT32 index);
// Exchanges two slots (4 bytes at a time; strides are multiples of 4).
void swapSlots(tQVLIST* list, INT32 a, INT32 b);

// A find's range: answers false when it is empty or starts at or past the end.
bool findRange(const tQVLIST* list, INT32* start, INT32* count);

}  // namespace qvlist
