// The test OpenFX host: an OfxHost record whose fetchSuite answers from a registry of
// (suite name, version) -> suite table, the host's own property set with every
// property of a host description, and a shared call log.
//
// Extending it (each suite in its own file under tests/host/):
//  - Write the suite as a static function table over our API declarations. Give your
//    handles a C++ object of your own (the handle is its address) that keeps its
//    property sets as ofxtest::PropertySet members or makes them with
//    makePropertySet(); pass the host's log() so their calls are recorded too.
//  - Keep per-host state in an extension: a class derived from TestHost::Extension
//    with a constructor taking TestHost&, which usually registers its suite there with
//    provideSuite(). host.extension<YourSuite>() makes it once and keeps it for the
//    host's lifetime. Functions without a handle argument reach their host through
//    TestHost::current().
//  - Tests withhold any suite with withholdSuite() (fetchSuite then answers null),
//    make any property fail with PropertySet::injectStatus(), and read fetches() and
//    log() to check what the plug-in asked for.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "ofx-support/api/ofx_core.h"
#include "tests/host/property_store.h"

namespace ofxtest {

class TestHost {
 public:
  // Per-host state of a suite or service added by another file.
  class Extension {
   public:
    virtual ~Extension() = default;
  };

  struct Fetch {
    std::string name;
    int version;
    bool answered;
  };

  TestHost();
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // The most recently made host that is still alive, or null.
  static TestHost* current();

  // What the plug-in's set-host function receives.
  OfxHost* ofxHost() { return &host_; }
  // The host's own properties: the full host description, see test_host.cpp.
  PropertySet& hostProperties() { return hostProperties_; }
  CallLog& log() { return log_; }

  // The registry of suites. The property suite v1 is there from the start.
  void provideSuite(const std::string& name, int version, const void* suite);
  void withholdSuite(const std::string& name, int version);
  const void* providedSuite(const std::string& name, int version) const;
  // Every fetchSuite call, in order.
  const std::vector<Fetch>& fetches() const { return fetches_; }
  void clearFetches() { fetches_.clear(); }

  // A property set that lives as long as the host and records into its log.
  PropertySet& makePropertySet(const std::string& label);

  template <class T>
  T& extension() {
    auto it = extensions_.find(std::type_index(typeid(T)));
    if (it != extensions_.end()) return static_cast<T&>(*it->second);
    auto made = std::make_unique<T>(*this);
    T& result = *made;
    extensionOrder_.push_back(std::type_index(typeid(T)));
    extensions_.emplace(std::type_index(typeid(T)), std::move(made));
    return result;
  }

 private:
  static const void* fetchSuite(OfxPropertySetHandle host, const char* name, int version);

  CallLog log_;
  PropertySet hostProperties_;
  OfxHost host_;
  std::map<std::pair<std::string, int>, const void*> suites_;
  std::set<std::pair<std::string, int>> withheld_;
  std::vector<Fetch> fetches_;
  std::vector<std::unique_ptr<PropertySet>> ownedSets_;
  std::map<std::type_index, std::unique_ptr<Extension>> extensions_;
  std::vector<std::type_index> extensionOrder_;
};

}  // namespace ofxtest
