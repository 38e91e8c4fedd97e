// What the layer's test plug-in does, set by the test that drives it: which of its
// operations throws and what, what its operations with a result answer, and the
// record of every operation called, in order.
//
// The script is a plain record in the test program's memory; its address travels in
// the environment variable OFXTEST_PLUGIN_SCRIPT, so that the plug-in finds it both
// when it is linked into the test program and when the test loads the built plug-in
// binary. Without a script the plug-in records nothing and answers false.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ofx-support/api/ofx_core.h"

namespace testplugin {

// What an operation can be told to throw.
enum class Throw : int {
  None,
  Suite,  // OFX::Exception::Suite with Script::throwStatus
  HostInadequate,
  PropertyUnknownToHost,
  PropertyValueIllegalToHost,
  TypeRequest,
  BadAlloc,
  InvalidArgument,
  RuntimeError,
  Number,  // a thrown int
};

struct Script {
  static constexpr unsigned kMagic = 0x5ca1ab1eu;
  static constexpr int kMaxCalls = 256;
  static constexpr int kNameLength = 96;

  unsigned magic = kMagic;
  int callCount = 0;
  char calls[kMaxCalls][kNameLength] = {};

  // The operation (by its recorded name) that throws after recording itself.
  char throwAt[kNameLength] = {};
  Throw throwKind = Throw::None;
  OfxStatus throwStatus = kOfxStatFailed;

  // What isIdentity, getRegionOfDefinition, getTimeDomain, invokeHelp and
  // invokeAbout answer.
  bool answer = false;
  // createInstance answers null, as a factory does when memory is exhausted.
  bool createFails = false;
  // When not empty, the load operation opens the layer's trace log on this file.
  char tracePath[256] = {};

  void record(const std::string& call) {
    if (callCount < kMaxCalls) std::snprintf(calls[callCount++], kNameLength, "%s", call.c_str());
  }
  std::vector<std::string> recorded() const { return std::vector<std::string>(calls, calls + callCount); }
  void clearCalls() { callCount = 0; }
  void throwFrom(const std::string& call, Throw kind, OfxStatus status = kOfxStatFailed) {
    std::snprintf(throwAt, kNameLength, "%s", call.c_str());
    throwKind = kind;
    throwStatus = status;
  }
};

constexpr const char* kScriptVariable = "OFXTEST_PLUGIN_SCRIPT";

// The script in force, or null.
inline Script* activeScript() {
  const char* text = std::getenv(kScriptVariable);
  if (!text || !*text) return nullptr;
  auto* script = reinterpret_cast<Script*>(std::strtoull(text, nullptr, 16));
  return script && script->magic == Script::kMagic ? script : nullptr;
}

// Puts a script in force for its lifetime.
class ScriptScope {
 public:
  explicit ScriptScope(Script& script) {
    char text[32];
    std::snprintf(text, sizeof text, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&script)));
    setenv(kScriptVariable, text, 1);
  }
  ~ScriptScope() { unsetenv(kScriptVariable); }
  ScriptScope(const ScriptScope&) = delete;
  ScriptScope& operator=(const ScriptScope&) = delete;
};

// The test plug-in's identity.
constexpr const char* kPluginIdentifier = "net.ofxtest:LayerProbe";
constexpr unsigned kPluginMajor = 1;
constexpr unsigned kPluginMinor = 0;

}  // namespace testplugin
