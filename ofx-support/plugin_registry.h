// The plug-in registry behind the module's two exports: one OpenFX plug-in record
// per factory of the effect's list, filed under the factory's uid text, built on the
// first call of either export and torn down when the module leaves the process.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ofx-support/api/ofx_core.h"
#include "ofx-support/plugin_factory.h"

namespace OFX {
namespace Private {

struct PluginEntry {
  PluginFactory* factory;
  OfxPlugin* plugin;
};

struct PluginRegistry {
  PluginFactoryList factories;
  // By uid text, ordered byte-wise.
  std::map<std::string, PluginEntry> entries;
  // Parallel to factories; a slot is empty (null) after its plug-in's unload. Owned.
  std::vector<OfxPlugin*> records;
};

extern PluginRegistry* pluginRegistry;
extern bool registryBuilt;

// The set-host function of every record: stores the host for the whole layer.
void setHost(OfxHost* host);
// Builds the registry once.
void initPluginRegistry();
// A new record for the factory; `uid` receives the factory's uid text. The record is
// null when memory is exhausted.
PluginEntry makePluginRecord(PluginFactory& factory, std::string& uid);
// Deletes the records, the registry and the host description and closes the trace
// log; runs when the module is unloaded from the process or the process exits.
void destroyPluginRegistry();

}  // namespace Private
}  // namespace OFX
