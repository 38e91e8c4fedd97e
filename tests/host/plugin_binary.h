// Loads a built OpenFX plug-in binary with dlopen, as a host does, and sends actions
// through the main entries of its plug-ins.
//
// By default each PluginBinary loads its own copy of the file, so that every object
// gets a fresh instance of the module (its statics built anew) even when another
// object has the same binary open; close() (or destruction) unloads it, which runs
// the module's teardown.
#pragma once

#include <string>

#include "ofx-support/api/ofx_core.h"

namespace ofxtest {

class PluginBinary {
 public:
  explicit PluginBinary(const std::string& path, bool privateCopy = true);
  ~PluginBinary();
  PluginBinary(const PluginBinary&) = delete;
  PluginBinary& operator=(const PluginBinary&) = delete;

  bool loaded() const { return module_ != nullptr; }
  // Why loading or a lookup failed.
  const std::string& error() const { return error_; }
  // The file actually loaded (the private copy, if any).
  const std::string& loadedPath() const { return loadedPath_; }

  // The exported function or object of that name, or null.
  void* symbol(const char* name);

  // The two entry points; -1 / null when the binary lacks them.
  int numberOfPlugins();
  OfxPlugin* plugin(int nth);

  // Hands the host to plug-in nth, then sends it an action through its main entry.
  void setHost(int nth, OfxHost* host);
  OfxStatus action(int nth, const char* action, const void* handle = nullptr, OfxPropertySetHandle inArgs = nullptr,
                   OfxPropertySetHandle outArgs = nullptr);

  // Unloads the module now (runs its teardown); nothing may be called afterwards.
  void close();

 private:
  void* module_ = nullptr;
  std::string error_;
  std::string loadedPath_;
  bool ownsCopy_ = false;
};

}  // namespace ofxtest
