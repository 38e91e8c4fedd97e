// CMappingOfQvMemoryToken in its four outcomes: the caller's own block, a view of a
// forked owner's memfd, a copy of a forked owner's block read and written back, and
// invalid; with the access flags, short reads, failed write-backs, assignment, forged
// tokens and owners this process may not open.
#include "kernel/memory_token.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/handle.h"
#include "platform/process.h"
#include "tests/platform/memory_owner.h"

using platformtest::blockByte;
using platformtest::memfdByte;
using platformtest::MemoryOwner;

namespace {

_qvmemorytoken tokenOf(DWORD pid, uint64_t base, INT32 size, INT32 offset = 0) {
  _qvmemorytoken t = {};
  t.base = (LPVOID)(uintptr_t)base;
  t.size = size;
  t.offset = offset;
  t.processId = pid;
  t.reserved1 = 0xDEADBEEF;  // never read
  t.reserved2 = 0xDEADBEEF;
  return t;
}

_qvmemorytoken mappingTokenOf(const MemoryOwner::Made& m, INT32 size, INT32 offset = 0, int32_t descriptor = -1) {
  _qvmemorytoken t = tokenOf((DWORD)m.pid, 0, size, offset);
  t.hasMapping = 1;
  t.mapping = (HANDLE)(UINT_PTR)(descriptor < 0 ? m.memfd : descriptor);
  return t;
}

void expectInvalid(const CMappingOfQvMemoryToken& object) {
  void* p = (void*)1;
  EXPECT_EQ(object.GetPointer(&p), E_FAIL);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(object.DataSize(), -1);
  EXPECT_EQ(object.Pointer(), nullptr);
}

bool bytesAre(const void* p, size_t n, uint8_t (*byte)(size_t), size_t from = 0) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i] != byte(from + i)) return false;
  return true;
}

}  // namespace

TEST(MemoryToken, TheLayoutIsFixed) {
  EXPECT_EQ(sizeof(_qvmemorytoken), 40u);
  EXPECT_EQ(offsetof(_qvmemorytoken, mapping), 0u);
  EXPECT_EQ(offsetof(_qvmemorytoken, base), 8u);
  EXPECT_EQ(offsetof(_qvmemorytoken, size), 16u);
  EXPECT_EQ(offsetof(_qvmemorytoken, offset), 24u);
  EXPECT_EQ(offsetof(_qvmemorytoken, hasMapping), 32u);
  EXPECT_EQ(offsetof(_qvmemorytoken, processId), 36u);
  static_assert(!std::is_copy_constructible<CMappingOfQvMemoryToken>::value, "one owner per view or copy");
}

TEST(MemoryToken, InTheOwnersProcessItIsTheBlockItself) {
  std::vector<BYTE> block(256);
  const DWORD self = GetCurrentProcessId();
  const uint64_t at = (uint64_t)(uintptr_t)block.data();
  // The offset is signed: base + 64 with offset -64 is the block's start.
  for (DWORD access : {0u, 2u, 4u, 6u, 0xFFu}) {
    CMappingOfQvMemoryToken object(tokenOf(self, at + 64, 256, -64), access);
    void* p = nullptr;
    EXPECT_EQ(object.GetPointer(&p), S_OK);
    EXPECT_EQ(p, block.data());
    EXPECT_EQ(object.Pointer(), block.data());
    EXPECT_EQ(object.DataSize(), 256);
    EXPECT_EQ(object.Dispose(), S_OK);
    EXPECT_EQ(object.Pointer(), nullptr);  // disposed: no pointer, the size stays
    EXPECT_EQ(object.DataSize(), 256);
    EXPECT_EQ(object.Dispose(), S_OK);
  }
  CMappingOfQvMemoryToken offset(tokenOf(self, at, 16, 200), 4);
  EXPECT_EQ(offset.Pointer(), block.data() + 200);

  // The pointer is handed out only for a block this process can read.
  char* pages = static_cast<char*>(mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(pages, MAP_FAILED);
  ASSERT_EQ(mprotect(pages + 4096, 4096, PROT_NONE), 0);
  const uint64_t p = (uint64_t)(uintptr_t)pages;
  EXPECT_EQ(CMappingOfQvMemoryToken(tokenOf(self, p, 4096), 4).Pointer(), pages);
  const _qvmemorytoken unreadable[] = {
      tokenOf(self, p + 4000, 200),       // runs into the unreadable page
      tokenOf(self, p + 4096, 1),         // starts in it
      tokenOf(self, 0, 8),                // null
      tokenOf(self, p, 16, -0x7FFFFFFF),  // the offset leads out of the block
      tokenOf(self, p, -1),               // a negative size
      tokenOf(self, p, INT32_MIN),
  };
  for (const _qvmemorytoken& t : unreadable) {
    SCOPED_TRACE(testing::Message() << t.base << " " << t.size << " " << t.offset);
    CMappingOfQvMemoryToken object(t, 6);
    expectInvalid(object);
    EXPECT_EQ(object.Dispose(), S_OK);
  }
  munmap(pages, 8192);
}

TEST(MemoryToken, AMappingIsViewedWholeFromItsStart) {
  MemoryOwner owner;
  ASSERT_TRUE(owner.ok());
  const size_t handles = platform::openHandleCount();
  // The access flags do not matter and the offset is not applied: the view holds the
  // first size bytes of the object, with full access.
  for (DWORD access : {4u, 2u, 0u}) {
    CMappingOfQvMemoryToken object(mappingTokenOf(owner.made(), 300, 64), access);
    uint8_t* view = static_cast<uint8_t*>(object.Pointer());
    ASSERT_NE(view, nullptr) << access;
    EXPECT_EQ(object.DataSize(), 300);
    EXPECT_TRUE(bytesAre(view, 300, memfdByte));
    view[299] = (uint8_t)(0xA0 + access);  // shared: the owner sees it at once
    EXPECT_EQ(owner.reportMemfd(299, 1)[0], 0xA0 + access);
    view[299] = memfdByte(299);
    EXPECT_EQ(object.Dispose(), S_OK);
    EXPECT_EQ(object.Pointer(), nullptr);
    EXPECT_EQ(platform::openHandleCount(), handles);  // the duplicated mapping is closed
    EXPECT_EQ(object.Dispose(), S_OK);
  }
  // No view: a descriptor that is no shared memory, one that does not exist there, a
  // view past the object's end, a negative size.
  const _qvmemorytoken refused[] = {
      mappingTokenOf(owner.made(), 16, 0, owner.made().pipe),
      mappingTokenOf(owner.made(), 16, 0, 999),
      mappingTokenOf(owner.made(), (INT32)MemoryOwner::kMemfdBytes + 1),
      mappingTokenOf(owner.made(), -16),
  };
  for (const _qvmemorytoken& t : refused) {
    SCOPED_TRACE(testing::Message() << t.mapping << " " << t.size);
    CMappingOfQvMemoryToken object(t, 6);
    expectInvalid(object);
  }
  EXPECT_EQ(platform::openHandleCount(), handles);
}

TEST(MemoryToken, ACopyIsReadAndWrittenBackByTheAccessFlags) {
  MemoryOwner owner;
  ASSERT_TRUE(owner.ok());
  const MemoryOwner::Made& m = owner.made();
  const DWORD pid = (DWORD)m.pid;
  const struct {
    DWORD access;
    bool reads, writesBack;
  } cases[] = {
      {4, true, false}, {0, true, true}, {6, true, true}, {2, false, true}, {0x104, true, false}, {0x100, true, true},
  };
  uint8_t mark = 0x40;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.access);
    const uint64_t at = m.block + 1000;
    const std::vector<uint8_t> before = owner.report(at, 200);
    {
      CMappingOfQvMemoryToken object(tokenOf(pid, at + 8, 200, -8), c.access);
      uint8_t* copy = static_cast<uint8_t*>(object.Pointer());
      ASSERT_NE(copy, nullptr);
      EXPECT_NE((uint64_t)(uintptr_t)copy, at);  // a private copy
      EXPECT_EQ(object.DataSize(), 200);
      if (c.reads)
        EXPECT_EQ(std::memcmp(copy, before.data(), 200), 0);
      else
        EXPECT_EQ(std::vector<uint8_t>(copy, copy + 200), std::vector<uint8_t>(200, 0));  // zero-filled, not read
      copy[0] = copy[199] = ++mark;
      EXPECT_EQ(owner.report(at, 200), before);  // nothing moves before the disposal
      EXPECT_EQ(object.Dispose(), S_OK);
      EXPECT_EQ(object.Pointer(), nullptr);
      EXPECT_EQ(object.DataSize(), 200);
      std::vector<uint8_t> expected = before;
      if (c.writesBack) {
        if (!c.reads) expected.assign(200, 0);
        expected[0] = expected[199] = mark;
      }
      EXPECT_EQ(owner.report(at, 200), expected);
      EXPECT_EQ(object.Dispose(), S_OK);  // a second disposal writes nothing
      copy = nullptr;
    }
    EXPECT_EQ(owner.report(at, 1)[0], c.writesBack ? mark : before[0]);
  }
  // Destruction disposes: the copy is written back.
  {
    CMappingOfQvMemoryToken object(tokenOf(pid, m.block, 4), 6);
    ASSERT_NE(object.Pointer(), nullptr);
    std::memcpy(object.Pointer(), "ABCD", 4);
  }
  EXPECT_EQ(owner.report(m.block, 4), (std::vector<uint8_t>{'A', 'B', 'C', 'D'}));
}

TEST(MemoryToken, AShortReadLeavesTheObjectInvalid) {
  MemoryOwner owner;
  ASSERT_TRUE(owner.ok());
  const MemoryOwner::Made& m = owner.made();
  const DWORD pid = (DWORD)m.pid;
  const _qvmemorytoken refused[] = {
      tokenOf(pid, m.block + MemoryOwner::kBlockBytes - 10, 20),  // into the unreadable page
      tokenOf(pid, m.block + MemoryOwner::kBlockBytes, 1),
      tokenOf(pid, 0, 16),
      tokenOf(pid, m.block, -1),
      tokenOf(pid, m.block, 64, INT32_MIN),
  };
  for (const _qvmemorytoken& t : refused) {
    SCOPED_TRACE(testing::Message() << t.base << " " << t.size);
    for (DWORD access : {4u, 6u}) {
      CMappingOfQvMemoryToken object(t, access);
      expectInvalid(object);
      EXPECT_EQ(object.Dispose(), S_OK);
    }
  }
  // The same range in write-back alone is not read, so it is handed out; its write-back
  // then fails, and says so.
  CMappingOfQvMemoryToken writeOnly(tokenOf(pid, m.block + MemoryOwner::kBlockBytes - 10, 20), 2);
  ASSERT_NE(writeOnly.Pointer(), nullptr);
  EXPECT_EQ(writeOnly.Dispose(), HRESULT_FROM_WIN32(ERROR_PARTIAL_COPY));
}

TEST(MemoryToken, AFailedWriteBackIsReportedAndKeepsTheCopy) {
  MemoryOwner owner;
  ASSERT_TRUE(owner.ok());
  const MemoryOwner::Made& m = owner.made();
  CMappingOfQvMemoryToken object(tokenOf((DWORD)m.pid, m.block, 16), 6);
  uint8_t* copy = static_cast<uint8_t*>(object.Pointer());
  ASSERT_NE(copy, nullptr);
  std::memcpy(copy, "kept, not lost!", 16);
  // The owner's block is read-only for the moment: the write-back fails and says so.
  ASSERT_TRUE(owner.protect(m.block, 4096, PROT_READ));
  EXPECT_EQ((UINT32)object.Dispose(), 0x8007012Bu);  // HRESULT_FROM_WIN32(ERROR_PARTIAL_COPY)
  EXPECT_EQ(object.Pointer(), copy);
  EXPECT_TRUE(bytesAre(owner.report(m.block, 16).data(), 16, blockByte));
  // Once the owner can take it again, the next disposal writes it.
  ASSERT_TRUE(owner.protect(m.block, 4096, PROT_READ | PROT_WRITE));
  EXPECT_EQ(object.Dispose(), S_OK);
  EXPECT_EQ(object.Pointer(), nullptr);
  const std::vector<uint8_t> written = owner.report(m.block, 16);
  EXPECT_EQ(std::memcmp(written.data(), "kept, not lost!", 16), 0);

  // An owner that has ended cannot take it: reported too.
  CMappingOfQvMemoryToken orphan(tokenOf((DWORD)m.pid, m.block, 16), 6);
  ASSERT_NE(orphan.Pointer(), nullptr);
  owner.end();
  EXPECT_EQ(orphan.Dispose(), HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER));
  EXPECT_NE(orphan.Pointer(), nullptr);  // the destructor frees it
}

TEST(MemoryToken, AssignmentHandsTheViewOrCopyOver) {
  MemoryOwner owner;
  ASSERT_TRUE(owner.ok());
  const MemoryOwner::Made& m = owner.made();
  const DWORD pid = (DWORD)m.pid;
  const size_t handles = platform::openHandleCount();
  {
    CMappingOfQvMemoryToken first(tokenOf(pid, m.block, 8), 6), second(tokenOf(pid, m.block + 100, 8), 6);
    uint8_t* firstCopy = static_cast<uint8_t*>(first.Pointer());
    ASSERT_NE(firstCopy, nullptr);
    ASSERT_NE(second.Pointer(), nullptr);
    std::memcpy(firstCopy, "first!!", 8);
    std::memcpy(second.Pointer(), "second!", 8);
    // second lets its own copy go (written back), then takes first's; first is empty.
    second = first;
    EXPECT_EQ(std::memcmp(owner.report(m.block + 100, 8).data(), "second!", 8), 0);
    EXPECT_EQ(second.Pointer(), firstCopy);
    EXPECT_EQ(second.DataSize(), 8);
    expectInvalid(first);
    EXPECT_EQ(first.Dispose(), S_OK);                                      // releases nothing
    EXPECT_TRUE(bytesAre(owner.report(m.block, 8).data(), 8, blockByte));  // first's copy is not written yet
    second = second;                                                       // changes nothing
    EXPECT_EQ(second.Pointer(), firstCopy);
    EXPECT_EQ(second.Dispose(), S_OK);
    EXPECT_EQ(std::memcmp(owner.report(m.block, 8).data(), "first!!", 8), 0);
  }
  {
    // A view, and assignment from a temporary; both objects end, the view is unmapped once.
    CMappingOfQvMemoryToken view(mappingTokenOf(m, 64), 4), other(tokenOf(pid, m.block, 4), 4);
    ASSERT_NE(view.Pointer(), nullptr);
    other = view;
    expectInvalid(view);
    ASSERT_NE(other.Pointer(), nullptr);
    EXPECT_TRUE(bytesAre(other.Pointer(), 64, memfdByte));
    other = CMappingOfQvMemoryToken(tokenOf(pid, m.block + 200, 4), 4);
    EXPECT_TRUE(bytesAre(other.Pointer(), 4, blockByte, 200));
  }
  EXPECT_EQ(platform::openHandleCount(), handles);
}

TEST(MemoryToken, ForgedTokensNeverCrash) {
  MemoryOwner owner;
  ASSERT_TRUE(owner.ok());
  const MemoryOwner::Made m = owner.made();
  owner.end();  // its pid now names no process
  const DWORD gone = (DWORD)m.pid;
  _qvmemorytoken zero = {};
  zero.size = 16;  // process 0
  const _qvmemorytoken forged[] = {zero, tokenOf(gone, m.block, 16), mappingTokenOf(m, 16),
                                   tokenOf(0xFFFFFFFF, m.block, 16), tokenOf(1u << 30, m.block, 16)};
  for (const _qvmemorytoken& t : forged)
    for (DWORD access : {0u, 2u, 4u}) {
      SCOPED_TRACE(testing::Message() << t.processId << " " << access);
      CMappingOfQvMemoryToken object(t, access);
      expectInvalid(object);
      EXPECT_EQ(object.Dispose(), S_OK);
    }
}

TEST(MemoryToken, AnOwnerThisProcessMayNotOpenIsNotReached) {
  MemoryOwner owner(true);
  ASSERT_TRUE(owner.ok());
  const MemoryOwner::Made m = owner.made();
  // Bit 0: the copy was refused, bit 1: the write-back-only block was, bit 2: the
  // mapping was.
  const int result = platformtest::runAsProber([m] {
    int r = 0;
    if (!CMappingOfQvMemoryToken(tokenOf((DWORD)m.pid, m.block, 16), 4).Pointer()) r |= 1;
    if (!CMappingOfQvMemoryToken(tokenOf((DWORD)m.pid, m.block, 16), 2).Pointer()) r |= 2;
    if (!CMappingOfQvMemoryToken(mappingTokenOf(m, 16), 4).Pointer()) r |= 4;
    return r;
  });
  EXPECT_EQ(result, 7);
  EXPECT_TRUE(bytesAre(owner.report(m.block, 16).data(), 16, blockByte));
}
