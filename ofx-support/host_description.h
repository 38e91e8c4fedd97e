// What the host offers, read once from the host's property set by the first load
// that fetches the suites, and kept for the whole process.
#pragma once

#include <string>
#include <vector>

#include "ofx-support/api/ofx_core.h"
#include "ofx-support/enums.h"

namespace OFX {

struct ImageEffectHostDescription {
  std::string hostName;
  bool hostIsBackground;
  bool supportsOverlays;
  bool supportsMultiResolution;
  bool supportsTiles;
  bool temporalClipAccess;
  bool supportsMultipleClipDepths;
  bool supportsMultipleClipPARs;
  bool supportsSetableFrameRate;
  bool supportsSetableFielding;
  bool supportsStringAnimation;
  bool supportsCustomInteract;
  bool supportsChoiceAnimation;
  bool supportsBooleanAnimation;
  bool supportsCustomAnimation;
  int maxParameters;
  int maxPages;
  int pageRowCount;
  int pageColumnCount;
  std::vector<PixelComponentEnum> supportedComponents;
  std::vector<ContextEnum> supportedContexts;
  std::vector<BitDepthEnum> supportedPixelDepths;
  // Set by the load from the suites it obtained, not read from the host.
  bool supportsProgressSuite;
  bool supportsTimeLineSuite;
  bool supportsMessageSuiteV2;
};

namespace Private {

// The description, owned by the layer; null until a load makes it; deleted only by
// the teardown at process exit.
extern ImageEffectHostDescription* hostDescription;
// Set when the description is made; never reset.
extern bool hostDescriptionMade;

// Makes and fills the description from the host's property set, once per process.
void createHostDescription(OfxHost* host);

}  // namespace Private
}  // namespace OFX
