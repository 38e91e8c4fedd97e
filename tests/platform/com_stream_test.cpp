/*
 * Checks the IStream that CreateStreamOnHGlobal lays over a block of global memory, and the text
 * form of GUIDs. The tests write, seek, resize, clone and copy through the stream, then compare
 * the result with the block behind it, fetched by GetHGlobalFromStream or owned by the test.
 * Clones share bytes and size but keep their own position. The failure tests switch on a
 * process-side allocation fault and must switch it off again before going on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/com.h"
#include "platform/memory.h"

namespace {

LARGE_INTEGER offset(LONGLONG v) {
  LARGE_INTEGER l;
  l.QuadPart = v;
  return l;
}
ULARGE_INTEGER size(ULONGLONG v) {
  ULARGE_INTEGER l;
  l.QuadPart = v;
  return l;
}

// Moving by 0 from the current position reports it without changing it. The preset value would
// show up if the call left its output unwritten.
ULONGLONG position(IStream* s) {
  ULARGE_INTEGER at;
  at.QuadPart = ~0ull;
  EXPECT_EQ(s->Seek(offset(0), STREAM_SEEK_CUR, &at), S_OK);
  return at.QuadPart;
}

// STATFLAG_NONAME keeps Stat from returning a name that the caller would have to free.
ULONGLONG streamSize(IStream* s) {
  STATSTG stat;
  EXPECT_EQ(s->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.type, DWORD(STGTY_STREAM));
  return stat.cbSize.QuadPart;
}

// Copies n bytes, zeros included, so n must not exceed the block. The copy stays valid when the
// block later changes.
std::string bytesOf(HGLOBAL block, size_t n) { return std::string(static_cast<const char*>(GlobalLock(block)), n); }

// A stream of somebody else's, which has no global memory behind it.
struct ForeignStream : IStream {
  HRESULT QueryInterface(const IID&, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT Revert() override { return E_NOTIMPL; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }
};

}  // namespace

TEST(GlobalStream, WritesGrowItsOwnBlockAndReadsComeBack) {
  IStream* s = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
  EXPECT_EQ(streamSize(s), 0u);
  std::string text(5000, 'x');
  // A repeating alphabet makes misplaced bytes visible, which a run of one letter would not.
  for (size_t i = 0; i < text.size(); ++i) text[i] = char('a' + i % 26);
  ULONG n = 0;
  EXPECT_EQ(s->Write(text.data(), ULONG(text.size()), &n), S_OK);
  EXPECT_EQ(n, text.size());
  EXPECT_EQ(position(s), text.size());
  EXPECT_EQ(streamSize(s), text.size());
  HGLOBAL block = nullptr;
  ASSERT_EQ(GetHGlobalFromStream(s, &block), S_OK);
  EXPECT_EQ(bytesOf(block, text.size()), text);

  // Back to the start: a read within the stream, then one that runs past its end.
  ASSERT_EQ(s->Seek(offset(0), STREAM_SEEK_SET, nullptr), S_OK);
  char buffer[16] = {};
  EXPECT_EQ(s->Read(buffer, 3, &n), S_OK);
  EXPECT_EQ(std::string(buffer, n), "abc");
  ASSERT_EQ(s->Seek(offset(-2), STREAM_SEEK_END, nullptr), S_OK);
  // From 4998 only two of the 16 bytes asked for exist; the short read is told by S_FALSE, with n
  // set to 2.
  EXPECT_EQ(s->Read(buffer, 16, &n), S_FALSE);
  EXPECT_EQ(std::string(buffer, n), text.substr(4998));
  EXPECT_EQ(s->Read(buffer, 16, &n), S_FALSE);
  EXPECT_EQ(n, 0u);

  // Past the end a write leaves zeros in the gap.
  ASSERT_EQ(s->Seek(offset(3), STREAM_SEEK_END, nullptr), S_OK);
  // Written at 5000 + 3 = 5003, so the size becomes 5004 and bytes 5000 to 5002 are the gap. The
  // count pointer may be null.
  EXPECT_EQ(s->Write("Z", 1, nullptr), S_OK);
  // Asks for the handle again, since growing the stream may have changed it.
  ASSERT_EQ(GetHGlobalFromStream(s, &block), S_OK);
  EXPECT_EQ(bytesOf(block, 5004).substr(4998), text.substr(4998) + std::string("\0\0\0Z", 4));
  EXPECT_EQ(s->Release(), 0u);
}

TEST(GlobalStream, SeekRules) {
  IStream* s = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
  ASSERT_EQ(s->Write("0123456789", 10, nullptr), S_OK);
  struct Case {
    LONGLONG move;
    DWORD origin;
    HRESULT result;
    ULONGLONG at;  // the position afterwards
  };
  // The order matters: all cases run on one stream, each starting where the last one left it. So
  // 4, then +2 gives 6, then -6 gives 0, and -1 from there is refused with the position still 0.
  // Origin 3 is none of the three known ones.
  const Case cases[] = {
      {4, STREAM_SEEK_SET, S_OK, 4},     {2, STREAM_SEEK_CUR, S_OK, 6},
      {-6, STREAM_SEEK_CUR, S_OK, 0},    {-1, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION, 0},
      {0, STREAM_SEEK_END, S_OK, 10},    {-11, STREAM_SEEK_END, STG_E_INVALIDFUNCTION, 10},
      {25, STREAM_SEEK_SET, S_OK, 25},   {-1, STREAM_SEEK_SET, STG_E_INVALIDFUNCTION, 25},
      {0, 3, STG_E_INVALIDFUNCTION, 25},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s->Seek(offset(c.move), c.origin, nullptr), c.result) << c.move << " from " << c.origin;
    EXPECT_EQ(position(s), c.at) << c.move << " from " << c.origin;
  }
  EXPECT_EQ(streamSize(s), 10u);  // seeking past the end does not grow it
  s->Release();
}

TEST(GlobalStream, OverACallersBlockWithClonesAndSizes) {
  HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 64);
  ASSERT_NE(block, nullptr);
  std::memcpy(GlobalLock(block), "metrics", 7);
  IStream* s = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &s), S_OK);
  EXPECT_EQ(streamSize(s), GlobalSize(block));  // the block's size, at least what was asked for
  EXPECT_EQ(position(s), 0u);

  IStream* clone = nullptr;
  ASSERT_EQ(s->Seek(offset(2), STREAM_SEEK_SET, nullptr), S_OK);
  ASSERT_EQ(s->Clone(&clone), S_OK);
  EXPECT_EQ(position(clone), 2u);  // the clone starts where the stream was ...
  char buffer[8] = {};
  ULONG n = 0;
  EXPECT_EQ(clone->Read(buffer, 5, &n), S_OK);
  // Five bytes from position 2 leave the clone at 7, so its next write lands just behind
  // "metrics".
  EXPECT_EQ(std::string(buffer, n), "trics");
  EXPECT_EQ(position(s), 2u);  // ... and moves on its own
  EXPECT_EQ(clone->Write("!", 1, nullptr), S_OK);
  EXPECT_EQ(static_cast<const char*>(GlobalLock(block))[7], '!');  // the same bytes

  // Cutting to 4 through one stream is seen by the clone, because the size is shared.
  ASSERT_EQ(s->SetSize(size(4)), S_OK);
  EXPECT_EQ(streamSize(clone), 4u);
  ASSERT_EQ(s->SetSize(size(6)), S_OK);  // growing again brings back zeros, not the old bytes
  EXPECT_EQ(bytesOf(block, 6), std::string("metr\0\0", 6));

  // CopyTo another stream takes the bytes from the position on.
  IStream* target = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &target), S_OK);
  ASSERT_EQ(s->Seek(offset(1), STREAM_SEEK_SET, nullptr), S_OK);
  ULARGE_INTEGER read, written;
  // Asking for more than there is succeeds: size 6 less position 1 gives 5 bytes, and both counts
  // say so.
  EXPECT_EQ(s->CopyTo(target, size(100), &read, &written), S_OK);
  EXPECT_EQ(read.QuadPart, 5u);
  EXPECT_EQ(written.QuadPart, 5u);
  HGLOBAL copied = nullptr;
  ASSERT_EQ(GetHGlobalFromStream(target, &copied), S_OK);
  EXPECT_EQ(bytesOf(copied, 5), std::string("etr\0\0", 5));
  target->Release();

  // The clone has its own reference count, so both releases reach 0.
  EXPECT_EQ(clone->Release(), 0u);
  EXPECT_EQ(s->Release(), 0u);
  // Not the stream's to free: the caller's block is still there.
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(block)), 4), "metr");
  GlobalFree(block);
}

TEST(GlobalStream, InterfacesAndItsOwnBlockOnly) {
  IStream* s = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
  for (const IID* iid : {&IID_IUnknown, &IID_ISequentialStream, &IID_IStream}) {
    void* object = nullptr;
    EXPECT_EQ(s->QueryInterface(*iid, &object), S_OK);
    EXPECT_EQ(object, static_cast<void*>(s));
    // Each successful QueryInterface added a reference; without this the last Release would not
    // free the stream.
    s->Release();
  }
  const IID other = {0x00000001, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};  // IClassFactory
  // Starts non-null, so the check shows that a refusal clears the output.
  void* object = s;
  EXPECT_EQ(s->QueryInterface(other, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);

  HGLOBAL block = reinterpret_cast<HGLOBAL>(1);
  ForeignStream foreign;
  // A stream with no block behind it is turned down, and the handle is cleared rather than left at
  // 1.
  EXPECT_EQ(GetHGlobalFromStream(&foreign, &block), E_INVALIDARG);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(GetHGlobalFromStream(nullptr, &block), E_INVALIDARG);
  EXPECT_EQ(GetHGlobalFromStream(s, nullptr), E_INVALIDARG);
  EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, nullptr), E_INVALIDARG);

  EXPECT_EQ(s->Read(nullptr, 1, nullptr), STG_E_INVALIDPOINTER);
  EXPECT_EQ(s->Write(nullptr, 1, nullptr), STG_E_INVALIDPOINTER);
  EXPECT_EQ(s->Stat(nullptr, 0), STG_E_INVALIDPOINTER);
  EXPECT_EQ(s->Clone(nullptr), STG_E_INVALIDPOINTER);
  EXPECT_EQ(s->LockRegion(size(0), size(1), 0), STG_E_INVALIDFUNCTION);
  s->Release();
}

TEST(GlobalStream, MemoryThatCannotBeHadIsReported) {
  IStream* s = reinterpret_cast<IStream*>(1);
  // With 0 the very next global allocation fails; -1 ends the fault. It is set outside any stream,
  // so it would otherwise hit the creation below too.
  platform::failGlobalAllocAfter(0);
  EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), E_OUTOFMEMORY);
  platform::failGlobalAllocAfter(-1);
  EXPECT_EQ(s, nullptr);

  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
  // 65536 bytes, enough to force the new stream to grow its block.
  std::vector<char> big(1 << 16, 'q');
  platform::failGlobalAllocAfter(0);
  ULONG n = 7;
  EXPECT_EQ(s->Write(big.data(), ULONG(big.size()), &n), STG_E_MEDIUMFULL);
  platform::failGlobalAllocAfter(-1);
  // A write that cannot grow the block stores nothing: the count goes from 7 to 0 and the size
  // stays 0.
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(streamSize(s), 0u);
  s->Release();
}

TEST(Guid, StringFromGUID2IsUpperCaseWithBraces) {
  // 32 digits, four hyphens and two braces make 38 characters; the terminator makes 39, which is
  // also the count returned.
  WCHAR text[39];
  EXPECT_EQ(StringFromGUID2(IID_IStream, text, 39), 39);
  EXPECT_EQ(std::u16string(text), u"{0000000C-0000-0000-C000-000000000046}");
  EXPECT_EQ(StringFromGUID2(IID_ISequentialStream, text, 39), 39);
  EXPECT_EQ(std::u16string(text), u"{0C733A30-2A1C-11CE-ADE5-00AA0044773D}");
  text[0] = u'#';
  // One unit short gives 0 and leaves the buffer untouched, with no partial text.
  EXPECT_EQ(StringFromGUID2(IID_IStream, text, 38), 0);
  EXPECT_EQ(text[0], u'#');
  EXPECT_EQ(StringFromGUID2(IID_IStream, nullptr, 39), 0);
  EXPECT_TRUE(IsEqualGUID(IID_IStream, IID_IStream));
  EXPECT_FALSE(IsEqualGUID(IID_IStream, IID_IUnknown));
}
