// The main entry's argument checks. mainEntry itself is declared with the factory
// bases (plugin_factory.h), whose static main entries call it.
#pragma once

#include <string>

#include "ofx-support/api/ofx_core.h"

namespace OFX {
namespace Private {

// Checks the handle, inArgs and outArgs of an action, in that order: one that must
// be null but is set gets a warning line; one that is required but null gets an
// error line, and then the first such one fails the action with
// kOfxStatErrBadHandle.
void checkMainHandles(const std::string& action, const void* handle, OfxPropertySetHandle inArgs,
                      OfxPropertySetHandle outArgs, bool handleMustBeNull, bool inArgsMustBeNull,
                      bool outArgsMustBeNull);

// The status that the main entry answers for the exception being handled, after
// writing its line to standard output: Exception::Suite its own status,
// Exception::HostInadequate and Exception::PropertyUnknownToHost
// kOfxStatErrMissingHostFeature ("Caught OFX::Exception::..."), std::bad_alloc
// kOfxStatErrMemory (no line), anything else kOfxStatFailed ("Caught Unknown
// exception"). Call it only from inside a catch block.
OfxStatus statusForCurrentException();

}  // namespace Private
}  // namespace OFX
