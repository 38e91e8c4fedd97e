#include "ofx-support/memory.h"

#include <new>

#include "ofx-support/api/ofx.h"
#include "ofx-support/image_effect.h"
#include "ofx-support/suites.h"

namespace OFX {
namespace Memory {

void* allocate(std::size_t nBytes, ImageEffect* effect) {
  const OfxMemorySuiteV1& suite = Private::requireSuite(Private::memorySuite, kOfxMemorySuite);
  void* block = nullptr;
  if (suite.memoryAlloc(effect ? static_cast<void*>(effect->getHandle()) : nullptr, nBytes, &block) != kOfxStatOK)
    throw std::bad_alloc();
  return block;
}

void free(void* ptr) {
  if (!ptr) return;
  Private::requireSuite(Private::memorySuite, kOfxMemorySuite).memoryFree(ptr);
}

}  // namespace Memory
}  // namespace OFX
