// Memory from the host's memory suite.
#pragma once

#include <cstddef>

namespace OFX {

class ImageEffect;

namespace Memory {

// nBytes from the host, on behalf of the effect when one is given; any failure of
// the host throws std::bad_alloc.
void* allocate(std::size_t nBytes, ImageEffect* effect = nullptr);
// Gives a block back to the host; null does nothing; the host's answer is not checked.
void free(void* ptr);

}  // namespace Memory
}  // namespace OFX
