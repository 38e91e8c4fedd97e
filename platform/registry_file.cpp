/*
 * Keeps each root's tree in step with its file. Readers go through tree(), which compares the
 * file's identity with the remembered one and loads the text again only when the path or the
 * identity differs. change() does the same under a lock file, lets the caller edit the tree, then
 * has write() replace the file and remember its new identity, so that the process need not reload
 * its own work. Readers take no lock, because a rename shows them either the old file or the new
 * one whole. Reports of damaged files gather in one list for both roots, under a mutex of its own.
 */
#include "platform/registry_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "platform/hresult.h"
#include "platform/registry.h"

namespace platform {
namespace registry {

namespace {
const char kUserFile[] = "user-registry.txt";
const char kMachineFile[] = "machine-registry.txt";

std::mutex g_reportsMutex;
std::vector<std::string> g_reports;

std::string homeFolder() {
  // A relative HOME is passed over, since the file's place would then depend on the current
  // folder; the user database is asked next.
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

LONG errorOf(int code) {
  switch (code) {
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    default:
      return ERROR_WRITE_FAULT;
  }
}

// Creates the folder and its missing parents.
int makeFolders(const std::string& folder, mode_t mode) {
  // Starts at 1 to skip the leading slash: "/a/b" makes "/a", then "/a/b". A part that exists is
  // no error, and its mode is left as it is.
  for (size_t slash = 1;; ++slash) {
    slash = folder.find('/', slash);
    const std::string part = folder.substr(0, slash);
    if (!part.empty() && mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return errno;
    if (slash == std::string::npos) return 0;
  }
}

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // One write may take only part of the text, so the loop goes on from done; a signal before any
    // byte was written just repeats the call.
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool readAll(const std::string& path, std::string* text) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[65536];
  text->clear();
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    text->append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

// Holds the root's lock file locked for as long as it lives.
struct FileLock {
  int fd = -1;
  int error = 0;
  FileLock(const std::string& path, mode_t mode) {
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
    if (fd < 0) {
      error = errno;
      return;
    }
    while (flock(fd, LOCK_EX) != 0)
      if (errno != EINTR) {
        error = errno;
        break;
      }
  }
  ~FileLock() {
    if (fd >= 0) close(fd);  // closing releases the lock
  }
};

std::string asideName(const std::string& path) {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = path + ".damaged-" + stamp;
  std::string name = base;
  struct stat st;
  // A name already taken gets "-2", then "-3" and so on, so an earlier damaged file is not
  // overwritten. lstat also counts a dangling link as taken.
  for (int n = 2; lstat(name.c_str(), &st) == 0; ++n) name = base + "-" + std::to_string(n);
  return name;
}
}  // namespace

void report(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::lock_guard<std::mutex> hold(g_reportsMutex);
  g_reports.push_back(text);
}

std::vector<std::string> takeReports() {
  std::lock_guard<std::mutex> hold(g_reportsMutex);
  std::vector<std::string> out;
  out.swap(g_reports);
  return out;
}

std::string RootFile::path() const {
  const char* name = machine_ ? kMachineFile : kUserFile;
  if (const char* dir = std::getenv("QV_REGISTRY_DIR"); dir && *dir) return std::string(dir) + "/" + name;
  std::string folder;
  if (machine_) {
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::string list = dirs ? dirs : "";
    // Takes the first absolute entry and skips empty and relative ones: "x::/a:/b" gives "/a".
    for (size_t start = 0; start <= list.size() && folder.empty();) {
      size_t end = list.find(':', start);
      std::string item = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!item.empty() && item[0] == '/') folder = item;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    if (folder.empty()) folder = "/etc/xdg";
  } else {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    folder = config && *config == '/' ? config : homeFolder() + "/.config";
  }
  return folder + "/quonmark/" + name;
}

RootFile::Identity RootFile::identityOf(const std::string& path) {
  Identity id;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return id;
  id.exists = true;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.size = st.st_size;
  // Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005.
  id.modified = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  id.changed = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
  return id;
}

void RootFile::forget() {
  loaded_ = false;
  unreadable_ = false;
  loadedPath_.clear();
  tree_ = Key();
}

void RootFile::refresh() {
  const std::string p = path();
  // Taken before the file is read, so that a replacement during the read leaves an outdated
  // identity behind and the next refresh loads again.
  const Identity id = identityOf(p);
  if (loaded_ && p == loadedPath_ && id == loadedId_) return;
  load(p, id);
}

void RootFile::load(const std::string& p, const Identity& id) {
  tree_ = Key();
  loaded_ = true;
  loadedPath_ = p;
  loadedId_ = id;
  unreadable_ = false;
  if (!id.exists) return;
  std::string text, fault;
  if (!readAll(p, &text)) {
    fault = "it cannot be read";
  } else if (fromText(text, tree_, &fault)) {
    return;
  }
  // Damaged: keep the file for whoever can mend it, and start this root empty.
  const std::string aside = asideName(p);
  if (std::rename(p.c_str(), aside.c_str()) == 0) {
    report("registry: " + p + " is damaged (" + fault + "); it was moved to " + aside +
           " and the registry starts without it");
    // Remembers the path as it is after the move, so the next refresh does not load again for the
    // same damage.
    loadedId_ = identityOf(p);
  } else {
    // Makes change() refuse to write over the file, until a later load or forget() clears the
    // flag.
    unreadable_ = true;
    report("registry: " + p + " is damaged (" + fault + ") and could not be moved aside; it is left unchanged");
  }
}

const Key& RootFile::tree() {
  refresh();
  return tree_;
}

LONG RootFile::write(const std::string& p, const std::string& text) {
  // In the same folder as the target, because a rename works only within one file system.
  const std::string temp = p + ".tmp-" + std::to_string(getpid());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, machine_ ? 0644 : 0600);
  if (fd < 0) return errorOf(errno);
  // The data must reach the disk before the rename; otherwise a crash could leave the final name
  // on an incomplete file.
  bool ok = writeAll(fd, text) && fsync(fd) == 0;
  int code = ok ? 0 : errno;
  struct stat st;
  if (ok && fstat(fd, &st) != 0) ok = false, code = errno;
  if (close(fd) != 0 && ok) ok = false, code = errno;
  if (ok && std::rename(temp.c_str(), p.c_str()) != 0) ok = false, code = errno;
  if (!ok) {
    unlink(temp.c_str());
    return errorOf(code);
  }
  loadedPath_ = p;
  loadedId_.exists = true;
  loadedId_.device = st.st_dev;
  loadedId_.inode = st.st_ino;
  loadedId_.size = st.st_size;
  loadedId_.modified = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  loadedId_.changed = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
  // The rename changed the file's status time; take the identity the path has now when
  // it is still our file.
  Identity now = identityOf(p);
  if (now.inode == loadedId_.inode && now.device == loadedId_.device) loadedId_ = now;
  return ERROR_SUCCESS;
}

LONG RootFile::change(const std::function<LONG(Key&)>& apply) {
  const std::string p = path();
  const std::string folder = p.substr(0, p.rfind('/'));
  if (int code = makeFolders(folder, machine_ ? 0755 : 0700)) return errorOf(code);
  // A separate file is locked because each write puts a new file in the root file's place, and a
  // lock on the old one would no longer keep others out.
  FileLock lock(p + ".lock", machine_ ? 0644 : 0600);
  if (lock.error) return errorOf(lock.error);
  // Must follow the lock: only then can no other process that uses it write between this load and
  // our own write.
  refresh();
  if (unreadable_) return ERROR_REGISTRY_CORRUPT;
  LONG result = apply(tree_);
  if (result != ERROR_SUCCESS) return result;
  result = write(p, toText(tree_));
  // The edit is already in memory, so the tree is dropped and the next call loads what the file
  // holds.
  if (result != ERROR_SUCCESS) forget();  // the file still holds the old tree
  return result;
}

}  // namespace registry
}  // namespace platform
