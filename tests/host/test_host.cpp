/*
 * Builds a host that a plug-in can talk to through the plain OfxHost record, and keeps a
 * process-wide list of the live ones. The constructor fills the host's properties, registers the
 * property suite and then enters the host in the list. A suite request arrives with only a
 * property set handle, so the list is searched for the host owning it, whose registry then gives
 * the answer and whose fetch log records it. One mutex guards the list, but not the data inside
 * each host.
 */
#include "tests/host/test_host.h"

#include <algorithm>
#include <mutex>

#include "ofx-support/api/ofx.h"

namespace ofxtest {
namespace {
std::mutex& hostsMutex() {
  static std::mutex m;
  return m;
}
// Live hosts in the order they were made.
std::vector<TestHost*>& liveHosts() {
  // The list does not own its hosts. Each pointer stays valid because the destructor removes it
  // before the host's members go.
  static std::vector<TestHost*> hosts;
  return hosts;
}

// A host that supports what a plain editing host offers: no overlays or custom
// interacts (so no interact suite is asked for), tiles, multi-resolution, temporal
// access, RGBA and alpha, the filter and general contexts, three depths.
void describeHost(PropertySet& p) {
  p.defineString(kOfxPropName, {"ofxtest.host"});
  p.defineInt(kOfxImageEffectHostPropIsBackground, {0});
  p.defineInt(kOfxImageEffectPropSupportsOverlays, {0});
  p.defineInt(kOfxImageEffectPropSupportsMultiResolution, {1});
  p.defineInt(kOfxImageEffectPropSupportsTiles, {1});
  p.defineInt(kOfxImageEffectPropTemporalClipAccess, {1});
  p.defineInt(kOfxImageEffectPropMultipleClipDepths, {0});
  p.defineInt(kOfxImageEffectPropSupportsMultipleClipPARs, {0});
  p.defineInt(kOfxImageEffectPropSetableFrameRate, {0});
  p.defineInt(kOfxImageEffectPropSetableFielding, {0});
  p.defineInt(kOfxParamHostPropSupportsStringAnimation, {0});
  p.defineInt(kOfxParamHostPropSupportsCustomInteract, {0});
  p.defineInt(kOfxParamHostPropSupportsChoiceAnimation, {1});
  p.defineInt(kOfxParamHostPropSupportsBooleanAnimation, {1});
  p.defineInt(kOfxParamHostPropSupportsCustomAnimation, {0});
  p.defineInt(kOfxParamHostPropMaxParameters, {-1});
  p.defineInt(kOfxParamHostPropMaxPages, {0});
  p.defineInt(kOfxParamHostPropPageRowColumnCount, {0, 0});
  p.defineString(kOfxImageEffectPropSupportedComponents, {kOfxImageComponentRGBA, kOfxImageComponentAlpha});
  p.defineString(kOfxImageEffectPropSupportedContexts, {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral});
  p.defineString(kOfxImageEffectPropSupportedPixelDepths, {kOfxBitDepthByte, kOfxBitDepthShort, kOfxBitDepthFloat});
}
}  // namespace

TestHost::TestHost() : hostProperties_("host", &log_) {
  describeHost(hostProperties_);
  host_.host = hostProperties_.handle();
  host_.fetchSuite = &TestHost::fetchSuite;
  provideSuite(kOfxPropertySuite, 1, propertySuiteV1());
  // The host enters the list last, so a lookup by another thread cannot find it half built.
  std::lock_guard<std::mutex> lock(hostsMutex());
  liveHosts().push_back(this);
}

TestHost::~TestHost() {
  {
    // The lock ends with this inner block. Destructors of extensions run after it and can call
    // current(), which locks the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(hostsMutex());
    auto& hosts = liveHosts();
    hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
  }
  // Extensions go first, newest first: they may hold property sets of this host.
  for (auto it = extensionOrder_.rbegin(); it != extensionOrder_.rend(); ++it) extensions_.erase(*it);
}

// The newest live host is the last entry, so destroying it makes the one before it current again.
// The lock covers only the lookup: the caller must keep the host alive while using the pointer.
TestHost* TestHost::current() {
  std::lock_guard<std::mutex> lock(hostsMutex());
  return liveHosts().empty() ? nullptr : liveHosts().back();
}

// Replaces a table already held under the same name and version, and lifts an earlier withholding.
// Only the pointer is stored, so the table must outlive its use by the host.
void TestHost::provideSuite(const std::string& name, int version, const void* suite) {
  suites_[{name, version}] = suite;
  withheld_.erase({name, version});
}

// Leaves the registered table in place and hides it; a suite can be withheld before it is
// provided, but providing it then lifts that.
void TestHost::withholdSuite(const std::string& name, int version) { withheld_.insert({name, version}); }

// Name and version must both match exactly: a host holding version 2 answers null for version 1.
const void* TestHost::providedSuite(const std::string& name, int version) const {
  if (withheld_.count({name, version})) return nullptr;
  auto it = suites_.find({name, version});
  return it == suites_.end() ? nullptr : it->second;
}

PropertySet& TestHost::makePropertySet(const std::string& label) {
  // Each set has its own allocation, so references handed out earlier stay valid when the vector
  // grows.
  ownedSets_.push_back(std::make_unique<PropertySet>(label, &log_));
  return *ownedSets_.back();
}

const void* TestHost::fetchSuite(OfxPropertySetHandle host, const char* name, int version) {
  TestHost* self = nullptr;
  {
    std::lock_guard<std::mutex> lock(hostsMutex());
    for (TestHost* h : liveHosts())
      if (h->hostProperties_.handle() == host) self = h;
  }
  // A request with an unknown handle or a null name is answered null without a record. A request
  // for a suite that is absent or withheld is recorded, with answered false.
  if (!self || !name) return nullptr;
  const void* suite = self->providedSuite(name, version);
  self->fetches_.push_back(Fetch{name, version, suite != nullptr});
  return suite;
}

}  // namespace ofxtest
