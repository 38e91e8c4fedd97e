/*
 * Plays the host's message suites and keeps what a plugin sent. The two variadic entry points pack
 * their arguments into a va_list and hand it to one recorder, which formats the text, appends a
 * Message and, for persistent ones, also sets the message now shown. Clearing is appended to the
 * same list, so the list gives the order of all three kinds of call that were not made to fail.
 */
#include "tests/host/message_suite.h"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>

namespace ofxtest {
namespace {
// Formats in two passes, one to measure and one to write. For "%d frames" with 12, the first pass
// gives 9, the buffer gets 10 characters for the terminator, and the resize cuts it back to 9.
std::string formatted(const char* format, std::va_list args) {
  if (!format) return "";
  std::va_list copy;
  // Measuring uses up a va_list, so it works on a copy and leaves args for the second pass.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A negative count is a formatting error and gives an empty text, as an empty result does.
  if (n <= 0) return "";
  std::string text(std::size_t(n) + 1, '\0');
  std::vsnprintf(&text[0], text.size(), format, args);
  text.resize(std::size_t(n));
  return text;
}
}  // namespace

struct MessageSuite::Functions {
  static OfxStatus record(const char* function, bool persistent, void* handle, const char* type, const char* id,
                          const char* format, std::va_list args) {
    MessageSuite& s = current();
    OfxStatus status;
    // A call that fails by injection leaves no record and does not change the persistent message.
    if (s.control_.shouldFail(function, status)) return status;
    Message m{function, handle, type ? type : "", id ? id : "", format ? format : "", formatted(format, args)};
    std::lock_guard<std::mutex> lock(s.mutex_);
    s.messages_.push_back(m);
    if (persistent) s.persistent_ = m;
    return s.reply;
  }

  static OfxStatus message(void* handle, const char* type, const char* id, const char* format, ...) {
    std::va_list args;
    // va_start has to be given the last named parameter, and its va_end must be in this same
    // function.
    va_start(args, format);
    OfxStatus status = record("message", false, handle, type, id, format, args);
    va_end(args);
    return status;
  }

  static OfxStatus setPersistentMessage(void* handle, const char* type, const char* id, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    OfxStatus status = record("setPersistentMessage", true, handle, type, id, format, args);
    va_end(args);
    return status;
  }

  static OfxStatus clearPersistentMessage(void* handle) {
    MessageSuite& s = current();
    OfxStatus status;
    if (s.control_.shouldFail("clearPersistentMessage", status)) return status;
    std::lock_guard<std::mutex> lock(s.mutex_);
    s.messages_.push_back(Message{"clearPersistentMessage", handle, "", "", "", ""});
    s.persistent_.reset();
    return s.reply;
  }
};

MessageSuite::MessageSuite(TestHost& host) {
  v1_.message = Functions::message;
  v2_.message = Functions::message;
  v2_.setPersistentMessage = Functions::setPersistentMessage;
  v2_.clearPersistentMessage = Functions::clearPersistentMessage;
  // Both versions use the same message function, so calls through either table land in one list.
  host.provideSuite(kOfxMessageSuite, 1, &v1_);
  host.provideSuite(kOfxMessageSuite, 2, &v2_);
}

MessageSuite& MessageSuite::current() {
  TestHost* host = TestHost::current();
  if (!host) throw std::logic_error("no live test host");
  return host->extension<MessageSuite>();
}

std::vector<MessageSuite::Message> MessageSuite::messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return messages_;
}

std::optional<MessageSuite::Message> MessageSuite::persistent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return persistent_;
}

}  // namespace ofxtest
