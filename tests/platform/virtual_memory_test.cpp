// VirtualQuery over the process's own mappings, the module files at their load
// addresses, and the debugger test.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "platform/virtual_memory.h"

namespace {

// Its address stands for a place in this program's own code.
void probe() {}

TEST(VirtualMemory, ModulesHaveTheirLoadAddressAsBase) {
  Dl_info self;
  // The dynamic linker gives an independent answer for the load address, with which VirtualQuery
  // must agree.
  ASSERT_NE(0, dladdr(reinterpret_cast<void*>(&probe), &self));
  MEMORY_BASIC_INFORMATION info;
  ASSERT_EQ(sizeof info, VirtualQuery(reinterpret_cast<void*>(&probe), &info, sizeof info));
  EXPECT_EQ(self.dli_fbase, info.AllocationBase);
  EXPECT_EQ(DWORD(MEM_IMAGE), info.Type);
  EXPECT_EQ(DWORD(PAGE_EXECUTE_READ), info.Protect);
  std::string file;
  ASSERT_TRUE(platform::moduleFileAt(info.AllocationBase, file));
  EXPECT_EQ("test_platform", file.substr(file.find_last_of('/') + 1));
  // The lookup wants the exact base; an address one byte into the module does not count.
  EXPECT_FALSE(platform::moduleFileAt(reinterpret_cast<const char*>(info.AllocationBase) + 1, file));
  EXPECT_FALSE(platform::moduleFileAt(nullptr, file));
}

TEST(VirtualMemory, OtherMappingsAndHoles) {
  const long page = sysconf(_SC_PAGESIZE);
  char* pages = static_cast<char*>(mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(MAP_FAILED, pages);
  // The pages around the middle one keep it a mapping of its own.
  mprotect(pages, page, PROT_NONE);
  // Equal neighbouring mappings can be merged by the kernel. With both neighbours set to
  // PROT_NONE, the middle region is exactly one page long.
  mprotect(pages + 2 * page, page, PROT_NONE);
  MEMORY_BASIC_INFORMATION info;
  ASSERT_EQ(sizeof info, VirtualQuery(pages + page + 5, &info, sizeof info));
  // The query asked 5 bytes into the page, and the answer is rounded down to the region's start.
  EXPECT_EQ(pages + page, info.BaseAddress);
  EXPECT_EQ(DWORD(PAGE_READWRITE), info.Protect);
  EXPECT_EQ(pages + page, info.AllocationBase);
  EXPECT_EQ(SIZE_T(page), info.RegionSize);
  std::string file;
  EXPECT_FALSE(platform::moduleFileAt(info.AllocationBase, file));
  munmap(pages, 3 * page);
  EXPECT_EQ(0u, VirtualQuery(pages, &info, sizeof info));
  EXPECT_EQ(0u, VirtualQuery(reinterpret_cast<void*>(0x10), &info, sizeof info));
  // A buffer one byte too small is refused, although the address itself is mapped.
  EXPECT_EQ(0u, VirtualQuery(&info, &info, sizeof info - 1));
}

TEST(VirtualMemory, NoDebuggerUnderTheTests) { EXPECT_FALSE(IsDebuggerPresent()); }

}  // namespace
