/*
 * Implements file handles as FileObjects, each holding a POSIX descriptor, the data access it was
 * granted and its own position. CreateFileW checks the disposition against what exists, opens the
 * file, tests it against a process-wide table of open files and adds it there; the FileObject's
 * destructor takes it out again. The other calls look up the object from the handle, check its
 * access bits and work at the stored position under positionLock. Deletions consult the same table
 * through mayDeleteOpenFile.
 */
#include "platform/file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <list>
#include <mutex>
#include <string>

#include "platform/file_attributes.h"
#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/path_map.h"

namespace {

// Data access as the share checks see it.
enum : DWORD { kRead = 1, kWrite = 2, kDelete = 4 };

// Reduces Windows rights to three bits: GENERIC_READ | DELETE gives kRead | kDelete, which is 5.
// Appending counts as writing, and rights such as FILE_READ_ATTRIBUTES give 0, which exempts the
// open from the share checks.
DWORD dataAccessOf(DWORD desired) {
  DWORD access = 0;
  if (desired & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) access |= kRead;
  if (desired & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) access |= kWrite;
  if (desired & (GENERIC_ALL | DELETE)) access |= kDelete;
  return access;
}

// The handles open on files of this process, with what they hold and share.
struct OpenFile {
  // Device and inode together identify the file, so two opens conflict even when they reach it by
  // different names or through a link.
  dev_t device;
  ino_t inode;
  DWORD access;
  DWORD share;
};

struct OpenFiles {
  std::mutex lock;
  // A list, because each FileObject keeps an iterator to its own entry, which must stay valid
  // while others are added and removed.
  std::list<OpenFile> files;
};

OpenFiles& openFiles() {
  static OpenFiles* o = new OpenFiles;  // never destroyed: handles may close during exit
  return *o;
}

// Whether an open with (access, share) may join the opens of the file. Call under the
// lock.
bool sharingAllows(const OpenFiles& o, dev_t device, ino_t inode, DWORD access, DWORD share) {
  if (!access) return true;
  for (const OpenFile& f : o.files) {
    if (f.device != device || f.inode != inode || !f.access) continue;
    // Sharing must hold both ways. This test asks whether the existing handle shares what the new
    // open wants; the next asks whether the new open shares what the existing handle holds. With a
    // reader open that shares only reading, a new writer fails here, and a new reader with share
    // mode 0 fails at the second test.
    if (((access & kRead) && !(f.share & FILE_SHARE_READ)) || ((access & kWrite) && !(f.share & FILE_SHARE_WRITE)) ||
        ((access & kDelete) && !(f.share & FILE_SHARE_DELETE)))
      return false;
    if (((f.access & kRead) && !(share & FILE_SHARE_READ)) || ((f.access & kWrite) && !(share & FILE_SHARE_WRITE)) ||
        ((f.access & kDelete) && !(share & FILE_SHARE_DELETE)))
      return false;
  }
  return true;
}

struct FileObject : platform::KernelObject {
  int fd = -1;
  DWORD access = 0;  // kRead | kWrite | kDelete
  bool appendOnly = false;
  bool directory = false;
  // Valid only while registered is true.
  std::list<OpenFile>::iterator entry;
  bool registered = false;
  std::mutex positionLock;
  LONGLONG position = 0;  // each handle has its own file position

  ~FileObject() override {
    // The entry goes before the descriptor closes: the open descriptor keeps the inode number from
    // being reused, so no entry can come to stand for a different file. This takes the table's
    // lock, so the last reference to a registered object must not be dropped by a thread that
    // already holds it.
    if (registered) {
      OpenFiles& o = openFiles();
      std::lock_guard<std::mutex> guard(o.lock);
      o.files.erase(entry);
    }
    if (fd >= 0) close(fd);
  }
};

HANDLE failHandle(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

BOOL failBool(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The file behind a handle, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<FileObject> fileOf(HANDLE handle) { return platform::handleObject<FileObject>(handle); }

// Looks at the owner's write bit alone: mode 0444 is read-only and 0644 is not. Folders never
// count as read-only.
bool readOnly(const struct stat& st) { return S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR); }

}  // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
  if (templateFile) return failHandle(ERROR_INVALID_PARAMETER);
  if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING)
    return failHandle(ERROR_INVALID_PARAMETER);
  std::string path;
  if (DWORD error = platform::posixPathOf(fileName, path)) return failHandle(error);

  const DWORD access = dataAccessOf(desiredAccess);
  const bool truncates = creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING;
  if (creationDisposition == TRUNCATE_EXISTING && !(access & kWrite)) return failHandle(ERROR_INVALID_PARAMETER);

  struct stat before;
  // stat follows links, so the checks below judge the target, which is also what open will reach.
  const bool existed = stat(path.c_str(), &before) == 0;
  if (existed && S_ISDIR(before.st_mode)) {
    if (!(flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS)) return failHandle(ERROR_ACCESS_DENIED);
    if (creationDisposition == CREATE_NEW) return failHandle(ERROR_FILE_EXISTS);
    if ((access & kWrite) || truncates) return failHandle(ERROR_ACCESS_DENIED);
  } else if (existed) {
    if (creationDisposition == CREATE_NEW) return failHandle(ERROR_FILE_EXISTS);
    // A read-only file refuses writing and truncation, whatever the process's rights.
    if (readOnly(before) && ((access & kWrite) || truncates)) return failHandle(ERROR_ACCESS_DENIED);
  } else if (creationDisposition == OPEN_EXISTING || creationDisposition == TRUNCATE_EXISTING) {
    // errno still comes from the stat above; no other call may be put between them.
    return failHandle(platform::win32ErrorOfErrno(errno, path));
  }

  // Open without truncating; truncation waits for the share check. O_NONBLOCK keeps a
  // FIFO from blocking the open; it is cleared again below.
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  // The descriptor gets just the data access that was asked for. A missing file opened without
  // data access takes O_RDONLY, because O_PATH would ignore O_CREAT and create nothing.
  if ((access & (kRead | kWrite)) == (kRead | kWrite))
    flags |= O_RDWR;
  else if (access & kWrite)
    flags |= O_WRONLY;
  else if (access & kRead || !existed)
    flags |= O_RDONLY;
  else
    flags |= O_PATH;  // attributes only: needs no permission on the file itself
  if (existed && S_ISDIR(before.st_mode)) flags |= O_DIRECTORY;
  // O_EXCL makes the open fail if the file has appeared since the stat, rather than open one that
  // skipped the checks above.
  if (!existed) flags |= O_CREAT | O_EXCL;
  // The mode governs later opens only: a file created read-only can still be written through this
  // handle. The process's umask may remove further bits.
  const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;

  OpenFiles& o = openFiles();
  // Held from the open until the entry is in the table; otherwise two threads could both pass the
  // share check before either was registered.
  std::lock_guard<std::mutex> guard(o.lock);
  const int fd = open(path.c_str(), flags, mode);
  if (fd < 0) return failHandle(platform::win32ErrorOfErrno(errno, path));
  // An O_PATH descriptor does not accept F_SETFL, so it is left out.
  if (!(flags & O_PATH)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  struct stat st;
  // Identity is taken from the descriptor, not the path, so the share check concerns the file
  // really opened.
  if (fstat(fd, &st) != 0) {
    const int error = errno;
    close(fd);
    return failHandle(platform::win32ErrorOfErrno(error, path));
  }
  if (!sharingAllows(o, st.st_dev, st.st_ino, access, shareMode)) {
    close(fd);
    return failHandle(ERROR_SHARING_VIOLATION);
  }
  // Comes after the share check, so that a refused open leaves the contents untouched.
  if (existed && truncates && ftruncate(fd, 0) != 0) {
    const int error = errno;
    close(fd);
    return failHandle(platform::win32ErrorOfErrno(error, path));
  }

  auto file = std::make_shared<FileObject>();
  file->fd = fd;
  file->access = access;
  // Any broader write right turns append mode off: FILE_APPEND_DATA with GENERIC_WRITE writes at
  // the handle's position.
  file->appendOnly =
      (desiredAccess & FILE_APPEND_DATA) && !(desiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA));
  file->directory = S_ISDIR(st.st_mode);
  file->entry = o.files.insert(o.files.end(), OpenFile{st.st_dev, st.st_ino, access, shareMode});
  file->registered = true;
  HANDLE handle = platform::openHandle(file);
  const bool reportsExisting = creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS;
  // Set last, on success too, because callers tell an opened file from a created one by it.
  SetLastError(existed && reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
  if (read) *read = 0;
  std::shared_ptr<FileObject> file = fileOf(handle);
  if (!file) return FALSE;
  if (!read || overlapped || (!buffer && toRead)) return failBool(ERROR_INVALID_PARAMETER);
  if (file->directory) return failBool(ERROR_INVALID_FUNCTION);
  if (!(file->access & kRead)) return failBool(ERROR_ACCESS_DENIED);
  // Held for the whole transfer, so concurrent reads and writes on one handle do not use the same
  // position twice.
  std::lock_guard<std::mutex> guard(file->positionLock);
  DWORD done = 0;
  while (done < toRead) {
    // pread leaves the descriptor's own offset alone; only position counts. It may return fewer
    // bytes than asked, hence the loop.
    const ssize_t n = pread(file->fd, static_cast<char*>(buffer) + done, toRead - done, file->position);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failBool(platform::win32ErrorOfErrno(errno, std::string()));
    if (n == 0) break;
    done += DWORD(n);
    file->position += n;
  }
  *read = done;
  return TRUE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped) {
  if (written) *written = 0;
  std::shared_ptr<FileObject> file = fileOf(handle);
  if (!file) return FALSE;
  if (!written || overlapped || (!buffer && toWrite)) return failBool(ERROR_INVALID_PARAMETER);
  if (file->directory) return failBool(ERROR_INVALID_FUNCTION);
  if (!(file->access & kWrite)) return failBool(ERROR_ACCESS_DENIED);
  std::lock_guard<std::mutex> guard(file->positionLock);
  // The end is looked up anew at each call, so data added through other handles is not
  // overwritten. Appending 20 bytes to a 100-byte file leaves position at 120.
  if (file->appendOnly) {
    struct stat st;
    if (fstat(file->fd, &st) != 0) return failBool(platform::win32ErrorOfErrno(errno, std::string()));
    file->position = st.st_size;
  }
  DWORD done = 0;
  while (done < toWrite) {
    const ssize_t n = pwrite(file->fd, static_cast<const char*>(buffer) + done, toWrite - done, file->position);
    if (n < 0 && errno == EINTR) continue;
    // Bytes written before the error are still reported, and position has already moved past them.
    if (n < 0) {
      *written = done;
      return failBool(platform::win32ErrorOfErrno(errno, std::string()));
    }
    done += DWORD(n);
    file->position += n;
  }
  *written = done;
  return TRUE;
}

BOOL SetEndOfFile(HANDLE handle) {
  std::shared_ptr<FileObject> file = fileOf(handle);
  if (!file) return FALSE;
  if (file->directory) return failBool(ERROR_INVALID_FUNCTION);
  if (!(file->access & kWrite)) return failBool(ERROR_ACCESS_DENIED);
  std::lock_guard<std::mutex> guard(file->positionLock);
  // With position 4096, a 10000-byte file is cut to 4096 bytes, while a 1000-byte file grows to
  // 4096 with zeros.
  if (ftruncate(file->fd, file->position) != 0) return failBool(platform::win32ErrorOfErrno(errno, std::string()));
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE handle) {
  std::shared_ptr<FileObject> file = fileOf(handle);
  if (!file) return FALSE;
  // CreateFileW grants no write access on folders, so their handles are turned away here.
  if (!(file->access & kWrite)) return failBool(ERROR_ACCESS_DENIED);
  if (fsync(file->fd) != 0) return failBool(platform::win32ErrorOfErrno(errno, std::string()));
  return TRUE;
}

BOOL SetFilePointerEx(HANDLE handle, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD method) {
  std::shared_ptr<FileObject> file = fileOf(handle);
  if (!file) return FALSE;
  std::lock_guard<std::mutex> guard(file->positionLock);
  LONGLONG base;
  if (method == FILE_BEGIN) {
    base = 0;
  } else if (method == FILE_CURRENT) {
    base = file->position;
  } else if (method == FILE_END) {
    struct stat st;
    if (fstat(file->fd, &st) != 0) return failBool(platform::win32ErrorOfErrno(errno, std::string()));
    base = file->directory ? 0 : st.st_size;
  } else {
    return failBool(ERROR_INVALID_PARAMETER);
  }
  LONGLONG target;
  // An overflowing sum is reported like a negative target. With base 10, a distance of -11 gives
  // -1 and fails, leaving position as it was.
  if (__builtin_add_overflow(base, distance.QuadPart, &target) || target < 0) return failBool(ERROR_NEGATIVE_SEEK);
  file->position = target;
  if (newPosition) newPosition->QuadPart = target;
  return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD method) {
  LARGE_INTEGER move, moved;
  // The low half goes through DWORD so that its sign does not spread into the high half: high 1
  // with low 0 gives 4294967296, and high -1 with low -16 gives -16. Without distanceHigh,
  // distance is sign-extended as a whole.
  move.QuadPart = distanceHigh ? LONGLONG((ULONGLONG(DWORD(*distanceHigh)) << 32) | DWORD(distance)) : distance;
  if (!SetFilePointerEx(handle, move, &moved, method)) return INVALID_SET_FILE_POINTER;
  if (distanceHigh) *distanceHigh = moved.u.HighPart;
  SetLastError(ERROR_SUCCESS);
  return moved.u.LowPart;
}

// Needs no data access, since fstat also works on the O_PATH descriptor of an attributes-only
// handle.
BOOL GetFileSizeEx(HANDLE handle, LARGE_INTEGER* size) {
  std::shared_ptr<FileObject> file = fileOf(handle);
  if (!file) return FALSE;
  if (!size) return failBool(ERROR_INVALID_PARAMETER);
  struct stat st;
  if (fstat(file->fd, &st) != 0) return failBool(platform::win32ErrorOfErrno(errno, std::string()));
  size->QuadPart = file->directory ? 0 : LONGLONG(st.st_size);
  return TRUE;
}

DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle, &size)) return INVALID_FILE_SIZE;
  // A size of 5368709120 bytes gives high 1 and low 1073741824.
  if (sizeHigh) *sizeHigh = DWORD(size.u.HighPart);
  SetLastError(ERROR_SUCCESS);
  return size.u.LowPart;
}

BOOL GetFileTime(HANDLE handle, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
  std::shared_ptr<FileObject> file = fileOf(handle);
  if (!file) return FALSE;
  WIN32_FILE_ATTRIBUTE_DATA data;
  int error = 0;
  // The empty path describes the descriptor's own file, so the times stay right even after a
  // rename.
  if (!platform::describeEntry(file->fd, "", "", data, error))
    return failBool(platform::win32ErrorOfErrno(error, std::string()));
  if (creation) *creation = data.ftCreationTime;
  if (lastAccess) *lastAccess = data.ftLastAccessTime;
  if (lastWrite) *lastWrite = data.ftLastWriteTime;
  return TRUE;
}

BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned,
                     LPOVERLAPPED overlapped) {
  if (returned) *returned = 0;
  if (!platform::objectOfHandle(device)) return FALSE;
  return failBool(ERROR_INVALID_FUNCTION);
}

namespace platform {

BOOL mayDeleteOpenFile(const char* posix) {
  struct stat st;
  // lstat, because deleting a link removes the link itself; open handles on its target do not
  // matter.
  if (lstat(posix, &st) != 0) return TRUE;  // the deletion itself reports a missing file
  OpenFiles& o = openFiles();
  std::lock_guard<std::mutex> guard(o.lock);
  // Offering every share mode leaves only one possible refusal: a handle that holds data access
  // without sharing deletion.
  if (!sharingAllows(o, st.st_dev, st.st_ino, kDelete, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  return TRUE;
}

}  // namespace platform
