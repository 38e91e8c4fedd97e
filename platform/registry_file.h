// One registry root and its file: the tree in memory, taken up again whenever the file
// changed, and changes written whole through a temporary file and a rename under the
// root's lock file. Not part of the Windows surface (see platform/registry.h).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/registry_tree.h"
#include "platform/types.h"

namespace platform {
namespace registry {

class RootFile {
 public:
  explicit RootFile(bool machine) : machine_(machine) {}

  bool machine() const { return machine_; }
  // The file this root lives in now (from the environment).
  std::string path() const;
  // The tree as the file holds it now. A damaged file is moved aside and reported first.
  const Key& tree();
  // Runs change on the tree as the file holds it, under the root's lock, and writes the
  // result. change answers ERROR_SUCCESS after changing the tree, or an error having
  // changed nothing. A failed write answers its error and keeps nothing of the change.
  LONG change(const std::function<LONG(Key&)>& change);
  // Forgets the tree in memory.
  void forget();

 private:
  struct Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0, changed = 0;
    bool operator==(const Identity& o) const {
      return exists == o.exists && device == o.device && inode == o.inode && size == o.size && modified == o.modified &&
             changed == o.changed;
    }
  };
  static Identity identityOf(const std::string& path);
  void refresh();
  void load(const std::string& path, const Identity& id);
  LONG write(const std::string& path, const std::string& text);

  const bool machine_;
  bool loaded_ = false;
  std::string loadedPath_;
  Identity loadedId_;
  bool unreadable_ = false;  // a damaged file that could not be moved aside: no writes
  Key tree_;
};

// Reports about damaged files, kept for platform::takeRegistryReports.
void report(const std::string& text);
std::vector<std::string> takeReports();

}  // namespace registry
}  // namespace platform
