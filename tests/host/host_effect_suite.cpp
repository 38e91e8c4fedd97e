/*
 * Records each action the plug-in requests of the host, then answers with a scheduled failure or
 * with reply. The static table function finds its object through current().
 */
#include "tests/host/host_effect_suite.h"

#include <stdexcept>

namespace ofxtest {

HostEffectSuite::HostEffectSuite(TestHost& host) {
  table_.effectAction = effectAction;
  host.provideSuite(kOfxZorvaEffectSuite, 1, &table_);
}

HostEffectSuite& HostEffectSuite::current() {
  TestHost* host = TestHost::current();
  if (!host) throw std::logic_error("no live test host");
  return host->extension<HostEffectSuite>();
}

OfxStatus HostEffectSuite::effectAction(OfxImageEffectHandle effect, const char* action) {
  HostEffectSuite& s = current();
  {
    std::lock_guard<std::mutex> lock(s.mutex_);
    // A request that then fails is recorded too. A null action becomes an empty string, as
    // std::string cannot be built from null.
    s.requests_.push_back({effect, action ? action : ""});
  }
  OfxStatus status;
  return s.control_.shouldFail("effectAction", status) ? status : s.reply;
}

std::vector<std::pair<void*, std::string>> HostEffectSuite::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

}  // namespace ofxtest
