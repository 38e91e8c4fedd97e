// A block of image memory from the host, owned for the wrapper's lifetime.
#pragma once

#include <cstddef>

#include "ofx-support/api/ofx_image_effect.h"

namespace OFX {

class ImageEffect;

class ImageMemory {
 public:
  // Asks the host for nBytes, on behalf of the effect when one is given. Exhausted
  // host memory throws std::bad_alloc, other failures Exception::Suite.
  explicit ImageMemory(std::size_t nBytes, ImageEffect* effect = nullptr);
  // Gives the block back to the host (its answer is not checked).
  ~ImageMemory();
  ImageMemory(const ImageMemory&) = delete;
  ImageMemory& operator=(const ImageMemory&) = delete;

  // The block's address, valid until as many unlocks as locks.
  void* lock();
  void unlock();

 private:
  OfxImageMemoryHandle handle_;
};

}  // namespace OFX
