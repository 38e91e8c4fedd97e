/*
 * Obtains the host's suites into shared pointers on load and drops them at the last unload. A load
 * counts itself, then fetches if it is the first or if no earlier fetch completed. An unload
 * counts down, resets the suites at zero, and then deletes the descriptors and plug-in record
 * filed under its uid. Loads and unloads have to pair up, because loadCount decides when the
 * suites go.
 */
#include "ofx-support/load_actions.h"

#include "ofx-support/effect_descriptors.h"
#include "ofx-support/exceptions.h"
#include "ofx-support/host_description.h"
#include "ofx-support/image_effect_descriptor.h"
#include "ofx-support/log.h"
#include "ofx-support/plugin_registry.h"
#include "ofx-support/property_checks.h"
#include "ofx-support/suites.h"

namespace OFX {
namespace Private {
bool suitesFetched = false;

namespace {
template <typename Suite>
void fetchInto(const Suite*& pointer, const char* name, int version, bool optional) {
  // The cast is unchecked: name and version must be those of the Suite type that the pointer
  // declares.
  pointer = static_cast<const Suite*>(fetchSuite(name, version, optional));
}

void fetchAllSuites() {
  fetchInto(imageEffectSuite, kOfxImageEffectSuite, 1, false);
  fetchInto(propertySuite, kOfxPropertySuite, 1, false);
  fetchInto(parameterSuite, kOfxParameterSuite, 1, false);
  fetchInto(memorySuite, kOfxMemorySuite, 1, false);
  fetchInto(multiThreadSuite, kOfxMultiThreadSuite, 1, false);
  fetchInto(messageSuite, kOfxMessageSuite, 1, false);
  fetchInto(messageSuiteV2, kOfxMessageSuite, 2, true);
  fetchInto(progressSuite, kOfxProgressSuite, 1, true);
  fetchInto(hostProgressSuite, kOfxZorvaProgressSuite, 2, true);
  fetchInto(timeLineSuite, kOfxTimeLineSuite, 1, true);
  fetchInto(stereoscopicSuite, kOfxZorvaStereoscopicImageEffectSuite, 1, true);
  fetchInto(keyframeSuite, kOfxZorvaKeyframeSuite, 1, true);
  fetchInto(hostEffectSuite, kOfxZorvaEffectSuite, 1, true);

  // Placed between the fetches because the flags below need the optional suite pointers, and the
  // interact fetch needs the description's overlay and custom interact answers.
  createHostDescription(host);
  ImageEffectHostDescription& description = *hostDescription;
  description.supportsProgressSuite = progressSuite != nullptr || hostProgressSuite != nullptr;
  description.supportsTimeLineSuite = timeLineSuite != nullptr;
  description.supportsMessageSuiteV2 = messageSuiteV2 != nullptr;

  if (description.supportsOverlays || description.supportsCustomInteract)
    fetchInto(interactSuite, kOfxInteractSuite, 1, false);
  fetchInto(hwndInteractSuite, kOfxHWndInteractSuite, 1, true);
  fetchInto(hwndOverlayInteractSuite, kOfxHWndOverlayInteractSuite, 1, true);
  fetchInto(openCLProgramSuite, kOfxOpenCLProgramSuite, 1, true);
}
}  // namespace

const void* fetchSuite(const char* suiteName, int suiteVersion, bool optional) {
  // A null host or a null fetchSuite counts as a missing suite and takes the same warning or
  // throwing path.
  const void* suite = host && host->fetchSuite ? host->fetchSuite(host->host, suiteName, suiteVersion) : nullptr;
  if (!suite) {
    if (optional) {
      Log::warning(true, "Could not fetch the optional suite '%s' version %d.", suiteName, suiteVersion);
    } else {
      Log::error(true, "Could not fetch the mandatory suite '%s' version %d.", suiteName, suiteVersion);
      throw Exception::HostInadequate(suiteName);
    }
  }
  return suite;
}

void checkHostProperties(OfxHost*) {}

void loadAction() {
  ++loadCount;
  if (!host) {
    Log::error(true, "Host pointer has not been set.");
    throw Exception::Suite(kOfxStatErrBadHandle);
  }
  if (loadCount == 1 || !suitesFetched) {
    fetchAllSuites();
    // Reached only if no mandatory fetch threw. After a failed first load the flag is still false,
    // so the second load fetches although loadCount is 2.
    suitesFetched = true;
  }
  initPropertyChecks();
  checkHostProperties(host);
}

void unloadAction(const char* uid) {
  // After two loads, the first unload takes the count from 2 to 1 and keeps the suites; the second
  // reaches 0 and resets them.
  if (--loadCount == 0) {
    resetSuites(SuiteReset::LastUnload);
    suitesFetched = false;
  }

  auto descriptors = effectDescriptors.find(uid);
  if (descriptors != effectDescriptors.end()) {
    // The map holds owning raw pointers, so each descriptor is deleted before the clear.
    for (auto& filed : descriptors->second) delete filed.second;
    descriptors->second.clear();
  }

  if (pluginRegistry) {
    auto entry = pluginRegistry->entries.find(uid);
    if (entry != pluginRegistry->entries.end()) {
      for (OfxPlugin*& record : pluginRegistry->records) {
        if (record && record == entry->second.plugin) {
          delete record;
          // The slot is nulled, not erased, so the other records keep their positions and a later
          // pass skips it.
          record = nullptr;
        }
      }
    }
  }
}

}  // namespace Private
}  // namespace OFX
