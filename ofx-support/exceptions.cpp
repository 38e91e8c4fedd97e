/*
 * Gives OpenFX statuses their names and turns failing ones into C++ exceptions. Code that calls a
 * host suite passes the returned status to throwSuiteStatusException and simply goes on if that
 * returns. Exception::Suite keeps the number and looks up its name only when what() is called.
 */
#include "ofx-support/exceptions.h"

#include <iostream>
#include <new>

#include "ofx-support/api/ofx_image_effect.h"

namespace OFX {

// The name is static text, so nothing is allocated and noexcept holds.
const char* Exception::Suite::what() const noexcept { return mapStatusToString(status_); }

const char* mapStatusToString(OfxStatus status) {
  switch (status) {
    case kOfxStatOK:
      return "kOfxStatOK";
    case kOfxStatFailed:
      return "kOfxStatFailed";
    case kOfxStatErrFatal:
      return "kOfxStatErrFatal";
    case kOfxStatErrUnknown:
      return "kOfxStatErrUnknown";
    case kOfxStatErrMissingHostFeature:
      return "kOfxStatErrMissingHostFeature";
    case kOfxStatErrUnsupported:
      return "kOfxStatErrUnsupported";
    case kOfxStatErrExists:
      return "kOfxStatErrExists";
    case kOfxStatErrFormat:
      return "kOfxStatErrFormat";
    case kOfxStatErrMemory:
      return "kOfxStatErrMemory";
    case kOfxStatErrBadHandle:
      return "kOfxStatErrBadHandle";
    case kOfxStatErrBadIndex:
      return "kOfxStatErrBadIndex";
    case kOfxStatErrValue:
      return "kOfxStatErrValue";
    case kOfxStatReplyYes:
      return "kOfxStatReplyYes";
    case kOfxStatReplyNo:
      return "kOfxStatReplyNo";
    case kOfxStatReplyDefault:
      return "kOfxStatReplyDefault";
    case kOfxStatErrImageFormat:
      return "kOfxStatErrImageFormat";
    default:
      return "UNKNOWN STATUS CODE";
  }
}

void throwSuiteStatusException(OfxStatus status) {
  switch (status) {
    case kOfxStatOK:
    // The replies are answers to a question, not failures, so they pass like OK.
    case kOfxStatReplyYes:
    case kOfxStatReplyNo:
    case kOfxStatReplyDefault:
      return;
    case kOfxStatErrMemory:
      // Handlers see the same type as for a failed new, not an Exception::Suite.
      throw std::bad_alloc();
    default:
      std::cerr << "Threw suite exception!" << std::endl;
      throw Exception::Suite(status);
  }
}

void throwHostMissingSuiteException(std::string name) {
  std::cerr << "Threw suite exception! Host missing '" << name << "' suite." << std::endl;
  // The suite's name goes to standard error only; what() gives just "kOfxStatErrUnsupported".
  throw Exception::Suite(kOfxStatErrUnsupported);
}

}  // namespace OFX
