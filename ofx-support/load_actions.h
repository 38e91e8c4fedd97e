// The load and unload actions: fetching the host's suites and describing the host,
// and forgetting them again.
#pragma once

#include "ofx-support/api/ofx_core.h"

namespace OFX {
namespace Private {

// Whether a load has fetched the suites since the load count was last 0. A load that
// fails leaves the count raised; the next load still fetches while this is false,
// rather than finding the count above 1 and leaving every suite pointer null.
extern bool suitesFetched;

// The layer's part of every load action; the first one (after the count was 0, or
// while no load has yet obtained the suites) fetches the suites and describes the
// host.
void loadAction();
// The layer's part of the unload action of the plug-in with this uid.
void unloadAction(const char* uid);
// One suite from the host; a missing optional suite gives a warning line and null,
// a missing mandatory one an error line and Exception::HostInadequate (its name).
const void* fetchSuite(const char* suiteName, int suiteVersion, bool optional);
// Empty check hook, called by every load.
void checkHostProperties(OfxHost* host);

}  // namespace Private
}  // namespace OFX
