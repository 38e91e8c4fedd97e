/*
 * Wraps one host memory block: the constructor allocates it, lock and unlock bracket access to its
 * address, and the destructor frees it.
 */
#include "ofx-support/image_memory.h"

#include "ofx-support/exceptions.h"
#include "ofx-support/image_effect.h"
#include "ofx-support/suites.h"

namespace OFX {

ImageMemory::ImageMemory(std::size_t nBytes, ImageEffect* effect) : handle_(nullptr) {
  // A null owner is passed when no effect is given, leaving the block tied to no instance.
  OfxImageEffectHandle owner = effect ? effect->getHandle() : nullptr;
  throwSuiteStatusException(Private::effectSuite().imageMemoryAlloc(owner, nBytes, &handle_));
}

ImageMemory::~ImageMemory() {
  const OfxImageEffectSuiteV1* suite = Private::imageEffectSuite;
  // The raw suite pointer is tested here because a destructor must not throw, even when the suite
  // is already gone.
  if (handle_ && suite && suite->imageMemoryFree) suite->imageMemoryFree(handle_);
}

void* ImageMemory::lock() {
  void* pointer = nullptr;
  throwSuiteStatusException(Private::effectSuite().imageMemoryLock(handle_, &pointer));
  return pointer;
}

void ImageMemory::unlock() { throwSuiteStatusException(Private::effectSuite().imageMemoryUnlock(handle_)); }

}  // namespace OFX
