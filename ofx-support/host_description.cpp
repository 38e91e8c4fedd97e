/*
 * Copies the host's properties into one process-wide description, so that later code reads plain
 * fields instead of asking the host. Creation happens once: a flag refuses further calls, and the
 * object is reached through the global pointer. Single values are read directly, while lists go
 * element by element through the text maps of enums.h. The last step passes the host's data
 * folder, if it names one, to the log.
 */
#include "ofx-support/host_description.h"

#include <new>

#include "ofx-support/api/ofx.h"
#include "ofx-support/log.h"
#include "ofx-support/property_set.h"

namespace OFX {
namespace Private {

ImageEffectHostDescription* hostDescription = nullptr;
// The guard is this flag and not the pointer, so clearing the pointer does not allow a second
// description.
bool hostDescriptionMade = false;

namespace {
// The host stores flags as integers; any value other than 0 counts as true.
bool readBool(const PropertySet& props, const char* name) { return props.propGetInt(name, 0, true) != 0; }

// Every element of a list property, in index order, through `map`.
template <typename E, typename Map>
void readList(const PropertySet& props, const char* name, std::vector<E>& out, Map map) {
  // The length comes from the host, and a list of length 0 leaves out as it was.
  int count = props.propGetDimension(name, true);
  for (int i = 0; i < count; ++i) out.push_back(map(props.propGetString(name, i, true)));
}
}  // namespace

void createHostDescription(OfxHost* host) {
  if (hostDescriptionMade) {
    Log::error(true, "Tried to create host description when we already have one.");
    // The first description stays in force; the caller gets a trace line but no exception.
    return;
  }
  // The parentheses zero the plain fields, so the three suite flags, which this function does not
  // fill, start as false.
  ImageEffectHostDescription* description = new ImageEffectHostDescription();
  if (!description) throw std::bad_alloc();
  hostDescriptionMade = true;
  hostDescription = description;

  PropertySet props(host->host);
  description->hostName = props.propGetString(kOfxPropName, true);
  description->hostIsBackground = readBool(props, kOfxImageEffectHostPropIsBackground);
  description->supportsOverlays = readBool(props, kOfxImageEffectPropSupportsOverlays);
  description->supportsMultiResolution = readBool(props, kOfxImageEffectPropSupportsMultiResolution);
  description->supportsTiles = readBool(props, kOfxImageEffectPropSupportsTiles);
  description->temporalClipAccess = readBool(props, kOfxImageEffectPropTemporalClipAccess);
  description->supportsMultipleClipDepths = readBool(props, kOfxImageEffectPropMultipleClipDepths);
  description->supportsMultipleClipPARs = readBool(props, kOfxImageEffectPropSupportsMultipleClipPARs);
  description->supportsSetableFrameRate = readBool(props, kOfxImageEffectPropSetableFrameRate);
  description->supportsSetableFielding = readBool(props, kOfxImageEffectPropSetableFielding);
  description->supportsStringAnimation = readBool(props, kOfxParamHostPropSupportsStringAnimation);
  description->supportsCustomInteract = readBool(props, kOfxParamHostPropSupportsCustomInteract);
  description->supportsChoiceAnimation = readBool(props, kOfxParamHostPropSupportsChoiceAnimation);
  description->supportsBooleanAnimation = readBool(props, kOfxParamHostPropSupportsBooleanAnimation);
  description->supportsCustomAnimation = readBool(props, kOfxParamHostPropSupportsCustomAnimation);
  description->maxParameters = props.propGetInt(kOfxParamHostPropMaxParameters, 0, true);
  description->maxPages = props.propGetInt(kOfxParamHostPropMaxPages, 0, true);
  // One property holds both numbers: rows at index 0, columns at index 1.
  description->pageRowCount = props.propGetInt(kOfxParamHostPropPageRowColumnCount, 0, true);
  description->pageColumnCount = props.propGetInt(kOfxParamHostPropPageRowColumnCount, 1, true);
  readList(props, kOfxImageEffectPropSupportedComponents, description->supportedComponents, mapStringToPixelComponent);
  // Unlike components and depths, where an unknown text becomes a custom entry, an unknown context
  // throws std::invalid_argument out of this function.
  readList(props, kOfxImageEffectPropSupportedContexts, description->supportedContexts, mapStringToContext);
  readList(props, kOfxImageEffectPropSupportedPixelDepths, description->supportedPixelDepths, mapStringToBitDepth);

  // The only read here that passes false: the folder is optional, and the log is left alone when
  // there is none.
  std::string folder = props.propGetString(kOfxPropZorvaHostAppDataDirectory, 0, false);
  if (!folder.empty()) Log::setFolder(folder);
}

}  // namespace Private
}  // namespace OFX
