// A forked child that owns memory for the cross-process tests, and a forked prober that
// may not open other processes.
//
// The owner maps, after the fork (so that its addresses hold nothing of the parent's),
// two readable and writable pages followed by an unreadable one, each byte i of them
// (i * 7 + 1) & 0xFF, and a memfd of two allocation granules whose byte i is
// (i * 3 + 5) & 0xFF, sealed against shrinking; it keeps a pipe open as a descriptor
// that is no shared memory. It sends what it made and then serves the parent's commands
// (report bytes, change a protection) until told to end. Every child ends with _exit, so
// no test code runs twice.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace platformtest {

inline bool readAll(int fd, void* p, size_t n) {
  char* at = static_cast<char*>(p);
  while (n) {
    const ssize_t got = read(fd, at, n);
    if (got <= 0) return false;
    at += got;
    n -= (size_t)got;
  }
  return true;
}

inline bool writeAll(int fd, const void* p, size_t n) {
  const char* at = static_cast<const char*>(p);
  while (n) {
    const ssize_t put = send(fd, at, n, MSG_NOSIGNAL);  // a child that ended is no signal
    if (put <= 0) return false;
    at += put;
    n -= (size_t)put;
  }
  return true;
}

inline uint8_t blockByte(size_t i) { return (uint8_t)(i * 7 + 1); }
inline uint8_t memfdByte(size_t i) { return (uint8_t)(i * 3 + 5); }

class MemoryOwner {
 public:
  static const size_t kPage = 4096;
  static const size_t kBlockBytes = 2 * kPage;
  static const size_t kMemfdBytes = 2 * 65536;

  struct Made {
    int32_t pid;
    uint64_t block;  // kBlockBytes readable and writable, then an unreadable page
    int32_t memfd;
    int32_t pipe;
  };

  // undumpable: the child makes itself a process that others of its user may not debug.
  explicit MemoryOwner(bool undumpable = false) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(pair[0]);
      serve(pair[1], undumpable);
      _exit(0);
    }
    close(pair[1]);
    socket_ = pair[0];
    ok_ = pid_ > 0 && readAll(socket_, &made_, sizeof(made_));
  }

  ~MemoryOwner() { end(); }

  bool ok() const { return ok_; }
  const Made& made() const { return made_; }

  // The child's bytes at address, or of its memfd at an offset.
  std::vector<uint8_t> report(uint64_t address, uint32_t size) { return ask(kReport, address, size); }
  std::vector<uint8_t> reportMemfd(uint64_t offset, uint32_t size) { return ask(kReportMemfd, offset, size); }

  // mprotect in the child; true when it succeeded.
  bool protect(uint64_t address, uint32_t size, int protection) {
    Command c = {kProtect, address, size, protection};
    int32_t rc = -1;
    return writeAll(socket_, &c, sizeof(c)) && readAll(socket_, &rc, sizeof(rc)) && rc == 0;
  }

  // Ends the child and reaps it: its pid then names no process.
  void end() {
    if (pid_ <= 0) return;
    Command c = {kEnd, 0, 0, 0};
    writeAll(socket_, &c, sizeof(c));
    close(socket_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
  }

 private:
  enum : int32_t { kReport, kReportMemfd, kProtect, kEnd };
  struct Command {
    int32_t op;
    uint64_t address;
    uint32_t size;
    int32_t protection;
  };

  std::vector<uint8_t> ask(int32_t op, uint64_t address, uint32_t size) {
    Command c = {op, address, size, 0};
    std::vector<uint8_t> bytes(size);
    if (!writeAll(socket_, &c, sizeof(c)) || !readAll(socket_, bytes.data(), size)) bytes.clear();
    return bytes;
  }

  static void serve(int parent, bool undumpable) {
    if (undumpable) prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    Made m = {};
    m.pid = (int32_t)getpid();
    uint8_t* block = static_cast<uint8_t*>(
        mmap(nullptr, kBlockBytes + kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (block == MAP_FAILED) _exit(1);
    for (size_t i = 0; i < kBlockBytes; ++i) block[i] = blockByte(i);
    mprotect(block + kBlockBytes, kPage, PROT_NONE);
    m.block = (uint64_t)(uintptr_t)block;
    m.memfd = memfd_create("memory-owner", MFD_ALLOW_SEALING);
    std::vector<uint8_t> bytes(kMemfdBytes);
    for (size_t i = 0; i < kMemfdBytes; ++i) bytes[i] = memfdByte(i);
    if (pwrite(m.memfd, bytes.data(), bytes.size(), 0) != (ssize_t)bytes.size()) _exit(1);
    fcntl(m.memfd, F_ADD_SEALS, F_SEAL_SHRINK);
    int p[2];
    pipe(p);
    m.pipe = p[0];
    writeAll(parent, &m, sizeof(m));
    Command c;
    while (readAll(parent, &c, sizeof(c)) && c.op != kEnd) {
      if (c.op == kReport || c.op == kReportMemfd) {
        std::vector<uint8_t> r(c.size);
        if (c.op == kReport)
          std::memcpy(r.data(), (const void*)(uintptr_t)c.address, c.size);
        else
          pread(m.memfd, r.data(), c.size, (off_t)c.address);
        writeAll(parent, r.data(), r.size());
      } else if (c.op == kProtect) {
        const int32_t rc = mprotect((void*)(uintptr_t)c.address, c.size, c.protection);
        writeAll(parent, &rc, sizeof(rc));
      }
    }
  }

  pid_t pid_ = -1;
  int socket_ = -1;
  bool ok_ = false;
  Made made_ = {};
};

// Runs probe in a forked child that may not debug other processes of this user's: as
// root the child first becomes the user nobody; otherwise it keeps its user and the
// targets are made undumpable (MemoryOwner(true)). Answers probe's result (0 to 255), or
// -1 when the child could not run it.
inline int runAsProber(const std::function<int()>& probe) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0) {
      const gid_t nobody = 65534;
      if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
          setresuid(nobody, nobody, nobody) != 0)
        _exit(255);
    }
    _exit(probe() & 0xFF);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

}  // namespace platformtest
