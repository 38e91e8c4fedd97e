#include "ofx-support/plugin_registry.h"

#include <cxxabi.h>

#include "ofx-support/effect_descriptors.h"
#include "ofx-support/host_description.h"
#include "ofx-support/log.h"
#include "ofx-support/suites.h"

// The handle of the module this code is linked into (the C++ runtime's start files).
extern "C" void* __dso_handle __attribute__((visibility("hidden")));

namespace OFX {
namespace Private {

PluginRegistry* pluginRegistry = nullptr;
bool registryBuilt = false;

namespace {
// The teardown is registered once the registry stands, which is after every static
// of the module (the effect-descriptor map, the trace log's texts, the factories
// made by registerPluginFactories) has been constructed; exit handlers and static
// destructors run in reverse order, so the teardown runs while all of them still
// exist. It is filed under this module's own handle, as its static destructors are,
// so that it runs when the host unloads the module (or at exit while it is loaded);
// a plain atexit could resolve to another runtime's (a sanitizer's), which runs it
// at process exit, after the module's code is gone.
bool teardownRegistered = false;

void teardown(void*) { destroyPluginRegistry(); }

void fileRecord(PluginRegistry& registry, std::size_t slot) {
  std::string uid;
  PluginEntry entry = makePluginRecord(*registry.factories[slot], uid);
  registry.entries[uid] = entry;
  registry.records[slot] = entry.plugin;
}
}  // namespace

void setHost(OfxHost* h) { host = h; }

PluginEntry makePluginRecord(PluginFactory& factory, std::string& uid) {
  uid = factory.getUID();
  OfxPlugin* record = new OfxPlugin;
  if (record) {
    record->pluginApi = kOfxImageEffectPluginApi;
    record->apiVersion = kOfxImageEffectPluginApiVersion;
    record->pluginIdentifier = factory.getID().c_str();
    record->pluginVersionMajor = factory.getMajorVersion();
    record->pluginVersionMinor = factory.getMinorVersion();
    record->setHost = &setHost;
    record->mainEntry = factory.getMainEntry();
  }
  return PluginEntry{&factory, record};
}

void initPluginRegistry() {
  if (registryBuilt) return;
  // A build that failed part way (an exception from the effect) starts again.
  delete pluginRegistry;
  pluginRegistry = new PluginRegistry;
  if (!pluginRegistry) return;
  PluginRegistry& registry = *pluginRegistry;
  registerPluginFactories(registry.factories);
  if (registry.records.empty()) registry.records.resize(registry.factories.size(), nullptr);
  for (std::size_t i = 0; i < registry.factories.size(); ++i) fileRecord(registry, i);
  registryBuilt = true;
  if (!teardownRegistered) teardownRegistered = abi::__cxa_atexit(&teardown, nullptr, &__dso_handle) == 0;
}

void destroyPluginRegistry() {
  // Descriptors still filed here are the host's business at exit; they are forgotten.
  effectDescriptors.clear();
  delete hostDescription;
  hostDescription = nullptr;
  if (pluginRegistry) {
    for (OfxPlugin* record : pluginRegistry->records) delete record;
    delete pluginRegistry;
    pluginRegistry = nullptr;
  }
  Log::close();
}

}  // namespace Private
}  // namespace OFX

using OFX::Private::pluginRegistry;

// Neither export lets an exception reach the host: a registry that cannot be built
// answers no plug-ins.
OfxExport int OfxGetNumberOfPlugins(void) {
  try {
    OFX::Private::initPluginRegistry();
    return pluginRegistry ? static_cast<int>(pluginRegistry->factories.size()) : 0;
  } catch (...) {
    return 0;
  }
}

OfxExport OfxPlugin* OfxGetPlugin(int nth) {
  try {
    OFX::Private::initPluginRegistry();
    if (!pluginRegistry) return nullptr;
    OFX::Private::PluginRegistry& registry = *pluginRegistry;
    int count = static_cast<int>(registry.entries.size());
    OFX::Log::error(nth >= count,
                    "Host attempted to get plugin %d, when there is only %d plugin(s), so it should have asked for 0.",
                    nth, count);
    if (nth < 0 || nth >= static_cast<int>(registry.records.size())) return nullptr;
    if (!registry.records[nth]) OFX::Private::fileRecord(registry, static_cast<std::size_t>(nth));
    return registry.records[nth];
  } catch (...) {
    return nullptr;
  }
}
