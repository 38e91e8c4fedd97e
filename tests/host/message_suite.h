// The test host's message suites, versions 1 and 2. Like a real host, each function
// formats its message from the printf format and the arguments it is given; the
// record keeps both the format and the text that came out.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ofx-support/api/ofx.h"
#include "tests/host/call_control.h"
#include "tests/host/test_host.h"

namespace ofxtest {

class MessageSuite : public TestHost::Extension {
 public:
  struct Message {
    std::string function;  // "message", "setPersistentMessage", "clearPersistentMessage"
    void* handle;
    std::string type;  // "" for a null type text
    std::string id;
    std::string format;
    std::string text;  // the format applied to the arguments
  };

  explicit MessageSuite(TestHost& host);
  static MessageSuite& current();

  OfxMessageSuiteV1& tableV1() { return v1_; }
  OfxMessageSuiteV2& tableV2() { return v2_; }
  CallControl& control() { return control_; }

  // What the message functions answer (a question's reply, say).
  OfxStatus reply = kOfxStatOK;
  std::vector<Message> messages() const;
  // The persistent message now shown, if any.
  std::optional<Message> persistent() const;

 private:
  struct Functions;
  OfxMessageSuiteV1 v1_;
  OfxMessageSuiteV2 v2_;
  CallControl control_;
  mutable std::mutex mutex_;
  std::vector<Message> messages_;
  std::optional<Message> persistent_;
};

}  // namespace ofxtest
