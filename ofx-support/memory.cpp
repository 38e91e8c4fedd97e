// Memory from the host: plain blocks through the memory suite, image memory through the
// image-effect suite.
#include "ofx-support/memory.h"

#include <new>

#include "ofx-support/api/ofx.h"
#include "ofx-support/exceptions.h"
#include "ofx-support/image_effect.h"
#include "ofx-support/image_memory.h"
#include "ofx-support/suites.h"

namespace OFX {
namespace Memory {

// The effect's handle crosses to the host as a plain void pointer, or as null when no effect is
// given.
void* allocate(std::size_t nBytes, ImageEffect* effect) {
  const OfxMemorySuiteV1& suite = Private::requireSuite(Private::memorySuite, kOfxMemorySuite);
  void* block = nullptr;
  // Any status but kOfxStatOK becomes std::bad_alloc, so callers can treat a refusal like a failed
  // new.
  if (suite.memoryAlloc(effect ? static_cast<void*>(effect->getHandle()) : nullptr, nBytes, &block) != kOfxStatOK)
    throw std::bad_alloc();
  return block;
}

void free(void* ptr) {
  if (!ptr) return;
  Private::requireSuite(Private::memorySuite, kOfxMemorySuite).memoryFree(ptr);
}

}  // namespace Memory

ImageMemory::ImageMemory(std::size_t nBytes, ImageEffect* effect) : handle_(nullptr) {
  OfxImageEffectHandle owner = effect ? effect->getHandle() : nullptr;
  // If this throws, the constructor has not finished and the destructor does not run.
  throwSuiteStatusException(Private::effectSuite().imageMemoryAlloc(owner, nBytes, &handle_));
}

ImageMemory::~ImageMemory() {
  const OfxImageEffectSuiteV1* suite = Private::imageEffectSuite;
  // The suite pointer is tested by hand and the status dropped, because an exception leaving a
  // destructor would end the program.
  if (handle_ && suite && suite->imageMemoryFree) suite->imageMemoryFree(handle_);
}

void* ImageMemory::lock() {
  void* pointer = nullptr;
  // The pointer starts null and is meant for use until the matching unlock.
  throwSuiteStatusException(Private::effectSuite().imageMemoryLock(handle_, &pointer));
  return pointer;
}

void ImageMemory::unlock() { throwSuiteStatusException(Private::effectSuite().imageMemoryUnlock(handle_)); }

}  // namespace OFX
