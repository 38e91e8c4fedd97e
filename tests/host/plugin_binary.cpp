/*
 * Copies a plug-in binary to a temporary path, opens it with dlopen and calls its exported entry
 * points. A failed load leaves the module null and a reason in the error text instead of throwing.
 * Lookups then return null, which the calls built on them turn into -1, null or a bad-handle
 * status.
 */
#include "tests/host/plugin_binary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace ofxtest {
namespace {
// The process id and the atomic counter keep names distinct across processes and objects. A
// separate file is needed because dlopen returns the already loaded module when given the same
// file again.
std::string privateCopyOf(const std::string& path, std::string& error) {
  static std::atomic<int> serial{0};
  std::string dir = "/tmp";
  if (const char* tmp = std::getenv("TMPDIR")) dir = tmp;
  std::string copy = dir + "/ofxtest_plugin_" + std::to_string(getpid()) + "_" + std::to_string(++serial) + ".ofx";
  std::ifstream in(path, std::ios::binary);
  std::ofstream out(copy, std::ios::binary | std::ios::trunc);
  if (!in || !out) {
    error = "cannot copy " + path + " to " + copy;
    return "";
  }
  out << in.rdbuf();
  return out ? copy : "";
}
}  // namespace

PluginBinary::PluginBinary(const std::string& path, bool privateCopy) {
  loadedPath_ = path;
  if (privateCopy) {
    loadedPath_ = privateCopyOf(path, error_);
    if (loadedPath_.empty()) return;
    ownsCopy_ = true;
  }
  // RTLD_NOW makes unresolved functions fail here rather than at a later call; RTLD_LOCAL keeps
  // this copy's symbols from serving other modules.
  module_ = dlopen(loadedPath_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module_) error_ = dlerror();
}

PluginBinary::~PluginBinary() { close(); }

// Resetting both members lets the destructor run this again after an explicit close.
void PluginBinary::close() {
  if (module_) dlclose(module_);
  module_ = nullptr;
  if (ownsCopy_) std::remove(loadedPath_.c_str());
  ownsCopy_ = false;
}

void* PluginBinary::symbol(const char* name) {
  if (!module_) return nullptr;
  // Clears any older error, so that the dlerror below speaks of this lookup only.
  dlerror();
  void* found = dlsym(module_, name);
  if (!found) {
    const char* why = dlerror();
    error_ = why ? why : std::string("no symbol ") + name;
  }
  return found;
}

int PluginBinary::numberOfPlugins() {
  auto* count = reinterpret_cast<int (*)()>(symbol("OfxGetNumberOfPlugins"));
  return count ? count() : -1;
}

OfxPlugin* PluginBinary::plugin(int nth) {
  auto* get = reinterpret_cast<OfxPlugin* (*)(int)>(symbol("OfxGetPlugin"));
  return get ? get(nth) : nullptr;
}

void PluginBinary::setHost(int nth, OfxHost* host) {
  if (OfxPlugin* p = plugin(nth)) p->setHost(host);
}

OfxStatus PluginBinary::action(int nth, const char* name, const void* handle, OfxPropertySetHandle inArgs,
                               OfxPropertySetHandle outArgs) {
  OfxPlugin* p = plugin(nth);
  if (!p || !p->mainEntry) return kOfxStatErrBadHandle;
  return p->mainEntry(name, handle, inArgs, outArgs);
}

}  // namespace ofxtest
