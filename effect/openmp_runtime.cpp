// The OpenMP runtime stays loaded for the life of the process.
//
// After a parallel region the runtime keeps its worker threads, parked inside the
// runtime. A host whose own code uses no OpenMP loads the runtime only with this
// module; unloading the module would unload the runtime too, under the parked threads,
// and crash the host. So when the module is loaded it pins the runtime (the module
// itself still unloads).
#include <omp.h>

#include "platform/windows.h"

namespace {

[[maybe_unused]] const bool runtimePinned = [] {
  HMODULE runtime = nullptr;
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                            reinterpret_cast<LPCWSTR>(&omp_get_max_threads), &runtime) != FALSE;
}();

}  // namespace
