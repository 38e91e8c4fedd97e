// Processes and file mappings against a forked owner: opening it, reading and writing
// its memory with short transfers reported, bringing its descriptors in, mapping its
// memfd, and the refusals (rights a handle lacks, a process that ended, one this
// process may not debug, descriptors that are no shared memory, views past the end).
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "platform/file_mapping.h"
#include "platform/last_error.h"
#include "tests/platform/memory_owner.h"

using platformtest::blockByte;
using platformtest::memfdByte;
using platformtest::MemoryOwner;

namespace {
const DWORD kMemoryRights = PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE;
void* at(uint64_t address, size_t plus = 0) { return (void*)(uintptr_t)(address + plus); }

// A pid that names no process: one of a child that has been reaped.
DWORD endedPid() {
  MemoryOwner gone;
  const DWORD pid = (DWORD)gone.made().pid;
  gone.end();
  return pid;
}
}  // namespace

TEST(Process, IdentityAndProcessesThatCannotBeOpened) {
  EXPECT_EQ(GetCurrentProcessId(), (DWORD)getpid());
  EXPECT_EQ(GetCurrentProcess(), (HANDLE)(LONG_PTR)-1);
  for (DWORD pid : {0u, endedPid(), 0xFFFFFFFFu}) {
    SetLastError(0);
    EXPECT_EQ(OpenProcess(kMemoryRights, FALSE, pid), nullptr) << pid;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER) << pid;
  }
}

TEST(Process, ReadsAndWritesAnotherProcesssMemory) {
  MemoryOwner owner;
  ASSERT_TRUE(owner.ok());
  const MemoryOwner::Made& m = owner.made();
  const size_t handles = platform::openHandleCount();
  HANDLE process = OpenProcess(kMemoryRights, FALSE, (DWORD)m.pid);
  ASSERT_NE(process, nullptr);

  std::vector<uint8_t> bytes(300);
  SIZE_T moved = 0;
  ASSERT_TRUE(ReadProcessMemory(process, at(m.block, 100), bytes.data(), bytes.size(), &moved));
  EXPECT_EQ(moved, 300u);
  for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], blockByte(100 + i)) << i;

  const char hello[] = "written by the parent";
  ASSERT_TRUE(WriteProcessMemory(process, at(m.block, 5000), hello, sizeof(hello), &moved));
  EXPECT_EQ(moved, sizeof(hello));
  const std::vector<uint8_t> seen = owner.report(m.block + 5000, sizeof(hello));
  ASSERT_EQ(seen.size(), sizeof(hello));
  EXPECT_EQ(std::memcmp(seen.data(), hello, sizeof(hello)), 0);
  EXPECT_EQ(owner.report(m.block + 4999, 1)[0], blockByte(4999));  // nothing around it moved

  // A range that runs into the unreadable page moves its first bytes and says so.
  const size_t before = 10;
  moved = 0;
  SetLastError(0);
  EXPECT_FALSE(ReadProcessMemory(process, at(m.block, MemoryOwner::kBlockBytes - before), bytes.data(), 64, &moved));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PARTIAL_COPY);
  EXPECT_EQ(moved, before);
  EXPECT_FALSE(WriteProcessMemory(process, at(m.block, MemoryOwner::kBlockBytes - before), hello, 20, &moved));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PARTIAL_COPY);
  EXPECT_EQ(moved, before);
  EXPECT_FALSE(ReadProcessMemory(process, nullptr, bytes.data(), 8, &moved));  // address 0 is not mapped
  EXPECT_EQ(moved, 0u);
  // A read-only page cannot be written.
  ASSERT_TRUE(owner.protect(m.block, 4096, PROT_READ));
  EXPECT_FALSE(WriteProcessMemory(process, at(m.block), hello, 4, &moved));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PARTIAL_COPY);

  // Each call needs its rights on the handle.
  HANDLE reader = OpenProcess(PROCESS_VM_READ, FALSE, (DWORD)m.pid),
         duplicator = OpenProcess(PROCESS_DUP_HANDLE, FALSE, (DWORD)m.pid);
  ASSERT_NE(reader, nullptr);
  ASSERT_NE(duplicator, nullptr);
  EXPECT_TRUE(ReadProcessMemory(reader, at(m.block), bytes.data(), 4, nullptr));
  EXPECT_FALSE(WriteProcessMemory(reader, at(m.block, 4096), hello, 4, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_FALSE(ReadProcessMemory(duplicator, at(m.block), bytes.data(), 4, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_FALSE(ReadProcessMemory((HANDLE)(UINT_PTR)0x7777, at(m.block), bytes.data(), 4, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);

  // A handle outlives its process, whose memory is then gone.
  owner.end();
  EXPECT_FALSE(ReadProcessMemory(process, at(m.block), bytes.data(), 4, &moved));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PARTIAL_COPY);
  EXPECT_EQ(moved, 0u);
  for (HANDLE h : {process, reader, duplicator}) EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(platform::openHandleCount(), handles);
}

TEST(Process, DuplicatesAMemfdAndMapsIt) {
  MemoryOwner owner;
  ASSERT_TRUE(owner.ok());
  const MemoryOwner::Made& m = owner.made();
  const size_t handles = platform::openHandleCount();
  HANDLE process = OpenProcess(PROCESS_DUP_HANDLE, FALSE, (DWORD)m.pid);
  ASSERT_NE(process, nullptr);
  HANDLE mapping = nullptr;
  ASSERT_TRUE(DuplicateHandle(process, (HANDLE)(UINT_PTR)m.memfd, GetCurrentProcess(), &mapping, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  ASSERT_NE(mapping, nullptr);

  uint8_t* view = static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 100));
  ASSERT_NE(view, nullptr);
  for (size_t i = 0; i < 100; ++i) ASSERT_EQ(view[i], memfdByte(i)) << i;
  view[7] = 0xEE;  // shared: the owner sees it at once
  EXPECT_EQ(owner.reportMemfd(7, 1)[0], 0xEE);
  // The whole object, and a view from the second granule; the view outlives the handle.
  uint8_t* whole = static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  uint8_t* second = static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, QV_ALLOCATION_GRANULARITY, 16));
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(whole[MemoryOwner::kMemfdBytes - 1], memfdByte(MemoryOwner::kMemfdBytes - 1));
  EXPECT_EQ(whole[7], 0xEE);
  EXPECT_EQ(second[0], memfdByte(QV_ALLOCATION_GRANULARITY));
  EXPECT_TRUE(CloseHandle(mapping));
  EXPECT_EQ(second[1], memfdByte(QV_ALLOCATION_GRANULARITY + 1));
  for (void* v : {(void*)view, (void*)whole, (void*)second}) EXPECT_TRUE(UnmapViewOfFile(v));
  EXPECT_FALSE(UnmapViewOfFile(view));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_ADDRESS);

  // Refused views of a good object.
  ASSERT_TRUE(DuplicateHandle(process, (HANDLE)(UINT_PTR)m.memfd, GetCurrentProcess(), &mapping, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  const struct {
    DWORD access, offset;
    SIZE_T bytes;
    DWORD error;
  } refused[] = {
      {FILE_MAP_ALL_ACCESS, 0, MemoryOwner::kMemfdBytes + 1, ERROR_ACCESS_DENIED},   // past the end
      {FILE_MAP_ALL_ACCESS, 2 * QV_ALLOCATION_GRANULARITY, 0, ERROR_ACCESS_DENIED},  // at the end
      {FILE_MAP_ALL_ACCESS, 4096, 16, ERROR_MAPPED_ALIGNMENT},
      {0, 0, 16, ERROR_INVALID_PARAMETER},
      {0x1234, 0, 16, ERROR_INVALID_PARAMETER},
  };
  for (const auto& r : refused) {
    SetLastError(0);
    EXPECT_EQ(MapViewOfFile(mapping, r.access, 0, r.offset, r.bytes), nullptr) << r.access << " " << r.offset;
    EXPECT_EQ(GetLastError(), r.error) << r.access << " " << r.offset;
  }
  EXPECT_TRUE(CloseHandle(mapping));

  // A descriptor that is no shared memory comes in, but maps nothing.
  HANDLE pipeHandle = nullptr;
  ASSERT_TRUE(DuplicateHandle(process, (HANDLE)(UINT_PTR)m.pipe, GetCurrentProcess(), &pipeHandle, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  EXPECT_EQ(MapViewOfFile(pipeHandle, FILE_MAP_ALL_ACCESS, 0, 0, 16), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_TRUE(CloseHandle(pipeHandle));
  EXPECT_EQ(MapViewOfFile(process, FILE_MAP_ALL_ACCESS, 0, 0, 16), nullptr);  // a process handle is none either
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);

  // Refused duplications.
  HANDLE reader = OpenProcess(PROCESS_VM_READ, FALSE, (DWORD)m.pid);
  const struct {
    HANDLE source, number, target;
    DWORD options, error;
  } cases[] = {
      {process, (HANDLE)(UINT_PTR)9999, GetCurrentProcess(), DUPLICATE_SAME_ACCESS, ERROR_INVALID_HANDLE},
      {process, (HANDLE)(UINT_PTR)-1, GetCurrentProcess(), DUPLICATE_SAME_ACCESS, ERROR_INVALID_HANDLE},
      {reader, (HANDLE)(UINT_PTR)m.memfd, GetCurrentProcess(), DUPLICATE_SAME_ACCESS, ERROR_ACCESS_DENIED},
      {process, (HANDLE)(UINT_PTR)m.memfd, process, DUPLICATE_SAME_ACCESS, ERROR_NOT_SUPPORTED},
      {process, (HANDLE)(UINT_PTR)m.memfd, GetCurrentProcess(), DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE,
       ERROR_NOT_SUPPORTED},
      {(HANDLE)(UINT_PTR)0x7777, (HANDLE)(UINT_PTR)m.memfd, GetCurrentProcess(), DUPLICATE_SAME_ACCESS,
       ERROR_INVALID_HANDLE},
  };
  for (const auto& c : cases) {
    HANDLE out = (HANDLE)(UINT_PTR)0x55;
    SetLastError(0);
    EXPECT_FALSE(DuplicateHandle(c.source, c.number, c.target, &out, 0, FALSE, c.options));
    EXPECT_EQ(GetLastError(), c.error) << (UINT_PTR)c.number;
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_FALSE(DuplicateHandle(process, (HANDLE)(UINT_PTR)m.memfd, GetCurrentProcess(), nullptr, 0, FALSE,
                               DUPLICATE_SAME_ACCESS));
  EXPECT_TRUE(CloseHandle(reader));
  EXPECT_TRUE(CloseHandle(process));
  EXPECT_EQ(platform::openHandleCount(), handles);
}

TEST(Process, AProcessThatMayNotBeDebuggedIsNotOpened) {
  MemoryOwner owner(true);
  ASSERT_TRUE(owner.ok());
  const DWORD pid = (DWORD)owner.made().pid;
  // Bit 0: the memory rights were refused as access denied; bit 1: the same for
  // duplication; bit 2: a right that needs no debugging (none) still opens it.
  const int result = platformtest::runAsProber([pid] {
    int r = 0;
    if (!OpenProcess(kMemoryRights, FALSE, pid) && GetLastError() == ERROR_ACCESS_DENIED) r |= 1;
    if (!OpenProcess(PROCESS_DUP_HANDLE, FALSE, pid) && GetLastError() == ERROR_ACCESS_DENIED) r |= 2;
    if (OpenProcess(0, FALSE, pid)) r |= 4;
    return r;
  });
  EXPECT_EQ(result, 7);
}
