// Streams over global memory (CreateStreamOnHGlobal), as platform/com.h describes them.
#include <atomic>
#include <cstring>
#include <new>

#include "platform/com.h"

namespace {

// What a stream privately answers QueryInterface for, so that GetHGlobalFromStream can
// tell its own streams from any other: {5176A2E4-8C0B-4E65-9D1E-6A2F3C4B8E01}.
const IID kGlobalStreamIID = {0x5176A2E4, 0x8C0B, 0x4E65, {0x9D, 0x1E, 0x6A, 0x2F, 0x3C, 0x4B, 0x8E, 0x01}};

// The bytes that a stream and its clones share.
struct Memory {
  // Counts the streams that hold this memory, not the references to them: one for the first
  // stream, one more for each clone.
  std::atomic<ULONG> users{1};
  HGLOBAL block = nullptr;
  // The length the streams see. It can be less than the block's GlobalSize, since SetSize shrinks
  // only this number.
  ULONGLONG size = 0;
  bool deleteOnRelease = false;

  // The last stream to go deletes this object in either case, but frees the block only with
  // deleteOnRelease; otherwise the block outlives the stream for whoever holds its handle.
  void release() {
    if (--users == 0) {
      if (deleteOnRelease && block) GlobalFree(block);
      delete this;
    }
  }
  // Makes room for at least `bytes`; the bytes beyond the old size read as zero.
  bool reserve(ULONGLONG bytes) {
    if (bytes <= size) return true;
    if (bytes > ULONGLONG(SIZE_T(-1) / 2)) return false;
    // A block that is already large enough stays where it is, so only real growth can change the
    // handle.
    if (bytes > GlobalSize(block)) {
      HGLOBAL grown = GlobalReAlloc(block, SIZE_T(bytes), GMEM_MOVEABLE | GMEM_ZEROINIT);
      // Nothing has been changed yet, so block and size still describe the old memory and the
      // stream stays usable.
      if (!grown) return false;
      block = grown;
    }
    // Needed besides GMEM_ZEROINIT, because bytes inside the block but past size may be left over
    // from before a shrink: after SetSize cuts 10 to 4, reserve(8) clears bytes 4 to 7.
    std::memset(static_cast<BYTE*>(block) + size, 0, SIZE_T(bytes - size));
    size = bytes;
    return true;
  }
};

// One reference-counted view of a Memory, with a position of its own. The destructor is private,
// so a stream has to live on the heap and end through Release.
class GlobalStream final : public IStream {
 public:
  explicit GlobalStream(Memory* memory, ULONGLONG position = 0) : memory_(memory), position_(position) {}

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream || iid == kGlobalStreamIID) {
      AddRef();
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      // Must come before the delete, which ends the life of memory_ itself.
      memory_->release();
      delete this;
    }
    return left;
  }

  HRESULT Read(void* buffer, ULONG size, ULONG* read) override {
    if (read) *read = 0;
    if (!buffer && size) return STG_E_INVALIDPOINTER;
    ULONG n = 0;
    // The position can lie past the end, after a Seek or after a clone has cut the size. The
    // subtraction below would then wrap round, so such a read gives no bytes instead.
    if (position_ < memory_->size) {
      const ULONGLONG left = memory_->size - position_;
      n = left < size ? ULONG(left) : size;
    }
    if (n) std::memcpy(buffer, static_cast<const BYTE*>(memory_->block) + position_, n);
    position_ += n;
    if (read) *read = n;
    return n == size ? S_OK : S_FALSE;
  }
  HRESULT Write(const void* buffer, ULONG size, ULONG* written) override {
    if (written) *written = 0;
    if (!buffer && size) return STG_E_INVALIDPOINTER;
    // An empty write never grows the block, even with the position past the end.
    if (!size) return S_OK;
    // The destination is worked out only after this call, because growing may move the block. The
    // sum cannot wrap, as Seek keeps the position within a signed 64-bit value.
    if (!memory_->reserve(position_ + size)) return STG_E_MEDIUMFULL;
    std::memcpy(static_cast<BYTE*>(memory_->block) + position_, buffer, size);
    position_ += size;
    if (written) *written = size;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    LONGLONG base;
    switch (origin) {
      case STREAM_SEEK_SET:
        base = 0;
        break;
      case STREAM_SEEK_CUR:
        base = LONGLONG(position_);
        break;
      case STREAM_SEEK_END:
        base = LONGLONG(memory_->size);
        break;
      default:
        return STG_E_INVALIDFUNCTION;
    }
    LONGLONG target;
    // Refuses a target that overflows or lies before the start, leaving the position as it was.
    // With size 10, a move of -3 from the end gives 7 and a move of -11 fails.
    if (__builtin_add_overflow(base, move.QuadPart, &target) || target < 0) return STG_E_INVALIDFUNCTION;
    position_ = ULONGLONG(target);  // past the end is allowed; a write there fills the gap with zeros
    if (position) position->QuadPart = position_;
    return S_OK;
  }
  HRESULT SetSize(ULARGE_INTEGER size) override {
    if (size.QuadPart < memory_->size) {
      // The block keeps its memory and each stream its position, even one that is now past the
      // end.
      memory_->size = size.QuadPart;
      return S_OK;
    }
    return memory_->reserve(size.QuadPart) ? S_OK : STG_E_MEDIUMFULL;
  }
  HRESULT CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override {
    if (read) read->QuadPart = 0;
    if (written) written->QuadPart = 0;
    if (!target) return STG_E_INVALIDPOINTER;
    ULONGLONG done = 0, put = 0;
    BYTE chunk[4096];
    while (done < size.QuadPart) {
      const ULONG want = ULONG(size.QuadPart - done < sizeof chunk ? size.QuadPart - done : sizeof chunk);
      ULONG got = 0;
      Read(chunk, want, &got);
      // Running out of source bytes is no error: the copy ends with S_OK and *read tells how many
      // there were.
      if (!got) break;
      done += got;
      ULONG wrote = 0;
      const HRESULT hr = target->Write(chunk, got, &wrote);
      put += wrote;
      // A failed or short write ends the copy. The chunk has already been read, so *read can
      // exceed *written: with 4096 bytes read and 1000 taken, they differ by 3096.
      if (FAILED(hr) || wrote != got) {
        if (read) read->QuadPart = done;
        if (written) written->QuadPart = put;
        return FAILED(hr) ? hr : STG_E_MEDIUMFULL;
      }
    }
    if (read) read->QuadPart = done;
    if (written) written->QuadPart = put;
    return S_OK;
  }
  // Memory has nothing to commit or revert, and no regions to lock.
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT Stat(STATSTG* stat, DWORD flags) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    if (flags & ~DWORD(STATFLAG_NONAME)) return STG_E_INVALIDFLAG;
    // Leaves pwcsName null with either flag, so the caller gets no name to free.
    std::memset(stat, 0, sizeof *stat);
    stat->type = STGTY_STREAM;  // a memory stream has no name
    stat->cbSize.QuadPart = memory_->size;
    return S_OK;
  }
  HRESULT Clone(IStream** copy) override {
    if (!copy) return STG_E_INVALIDPOINTER;
    *copy = nullptr;
    auto* clone = new (std::nothrow) GlobalStream(memory_, position_);
    if (!clone) return E_OUTOFMEMORY;
    // Counted only once the clone exists, so a failed allocation needs no undoing. Until then this
    // stream's own share keeps the memory alive.
    ++memory_->users;
    *copy = clone;
    return S_OK;
  }

  HGLOBAL block() const { return memory_->block; }

 private:
  ~GlobalStream() = default;

  std::atomic<ULONG> references_{1};
  Memory* memory_;
  ULONGLONG position_;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream) {
  if (!stream) return E_INVALIDARG;
  *stream = nullptr;
  auto* memory = new (std::nothrow) Memory;
  if (!memory) return E_OUTOFMEMORY;
  memory->deleteOnRelease = deleteOnRelease != FALSE;
  if (block) {
    memory->block = block;
    memory->size = GlobalSize(block);
  } else if (!(memory->block = GlobalAlloc(GMEM_MOVEABLE, 0))) {
    delete memory;
    return E_OUTOFMEMORY;
  }
  auto* s = new (std::nothrow) GlobalStream(memory);
  if (!s) {
    // On failure a block given by the caller remains the caller's, and only one allocated here is
    // freed. That is why memory is deleted directly: its release() would free the caller's block
    // too when deleteOnRelease is set.
    if (!block) GlobalFree(memory->block);
    delete memory;
    return E_OUTOFMEMORY;
  }
  *stream = s;
  return S_OK;
}

HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* block) {
  if (!block) return E_INVALIDARG;
  *block = nullptr;
  if (!stream) return E_INVALIDARG;
  void* own = nullptr;
  // Only a GlobalStream is expected to know this identifier, and it answers with its own address,
  // which makes the cast below valid.
  if (FAILED(stream->QueryInterface(kGlobalStreamIID, &own)) || !own) return E_INVALIDARG;
  auto* s = static_cast<GlobalStream*>(own);
  *block = s->block();
  // Gives back the reference that the query took; the caller's own reference keeps the stream
  // alive.
  s->Release();
  return S_OK;
}
