// The test seam of the allocators: a per-thread allowance of allocations that succeed
// before every later one fails.
#pragma once

namespace platform {
namespace detail {
// allowance: -1 for no injected failures, else how many more allocations may succeed.
// Answers true when this allocation is to fail.
inline bool failThisAllocation(long& allowance) {
  if (allowance < 0) return false;
  if (allowance == 0) return true;
  --allowance;
  return false;
}
}  // namespace detail
}  // namespace platform
