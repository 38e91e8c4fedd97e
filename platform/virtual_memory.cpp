// VirtualQuery over dladdr and /proc/self/maps; IsDebuggerPresent over /proc/self/status.
#include "platform/virtual_memory.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Tests the strongest right first, as each combination has one constant: "rw-p" gives
// PAGE_READWRITE. Write or execute without read still maps to a constant that includes reading.
DWORD protectionOf(const char* perms) {
  const bool r = perms[0] == 'r', w = perms[1] == 'w', x = perms[2] == 'x';
  if (x) return w ? PAGE_EXECUTE_READWRITE : PAGE_EXECUTE_READ;
  if (w) return PAGE_READWRITE;
  return r ? PAGE_READONLY : PAGE_NOACCESS;
}

}  // namespace

// Scans the maps for the range that holds the address. info is written only after a match, so a
// result of 0 leaves it untouched.
SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length) {
  if (!info || length < sizeof(MEMORY_BASIC_INFORMATION)) return 0;
  const uintptr_t at = reinterpret_cast<uintptr_t>(address);
  FILE* maps = fopen("/proc/self/maps", "r");
  if (!maps) return 0;
  char line[512];
  bool found = false;
  uintptr_t start = 0, end = 0;
  char perms[8] = {};
  unsigned long long inode = 0;
  while (fgets(line, sizeof line, maps)) {
    unsigned long s, e;
    char p[8];
    unsigned long long offset, node;
    char device[16];
    // All six fields up to the inode must parse; the path after them is not needed. A line longer
    // than the buffer arrives in pieces, and a piece that does not parse is skipped.
    if (sscanf(line, "%lx-%lx %7s %llx %15s %llu", &s, &e, p, &offset, device, &node) != 6) continue;
    if (at >= s && at < e) {
      start = s, end = e, inode = node;
      std::memcpy(perms, p, sizeof perms);
      found = true;
      break;
    }
  }
  fclose(maps);
  if (!found) return 0;
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  std::memset(info, 0, sizeof *info);
  // With 4096-byte pages, 0x401234 rounds down to 0x401000; in a mapping that ends at 0x403000 the
  // region size is then 0x2000.
  info->BaseAddress = reinterpret_cast<PVOID>(at & ~(page - 1));
  info->AllocationBase = reinterpret_cast<PVOID>(start);
  info->RegionSize = end - (at & ~(page - 1));
  info->State = MEM_COMMIT;
  info->Protect = info->AllocationProtect = protectionOf(perms);
  info->Type = inode ? MEM_MAPPED : MEM_PRIVATE;
  Dl_info module;
  // Runs last because a loaded module overrides the base and type taken from the mapping.
  if (dladdr(address, &module) && module.dli_fbase) {
    info->AllocationBase = module.dli_fbase;
    info->Type = MEM_IMAGE;
  }
  return sizeof *info;
}

BOOL IsDebuggerPresent() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, 10, "TracerPid:") == 0) return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
  return FALSE;
}

namespace platform {

bool moduleFileAt(LPCVOID allocationBase, std::string& file) {
  Dl_info module;
  // dladdr accepts addresses anywhere in a module, so the comparison with dli_fbase is what limits
  // this to its start.
  if (!allocationBase || !dladdr(allocationBase, &module) || module.dli_fbase != allocationBase || !module.dli_fname)
    return false;
  file = module.dli_fname;
  if (file.empty()) {  // the program itself
    char self[4096];
    // readlink adds no terminator, so the string is built from the returned count.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return false;
    file.assign(self, size_t(n));
  }
  return true;
}

}  // namespace platform
