#include "ofx-support/main_entry.h"

#include <iostream>
#include <memory>
#include <new>

#include "ofx-support/actions.h"
#include "ofx-support/api/ofx.h"
#include "ofx-support/effect_descriptors.h"
#include "ofx-support/effect_props.h"
#include "ofx-support/exceptions.h"
#include "ofx-support/image_effect.h"
#include "ofx-support/image_effect_descriptor.h"
#include "ofx-support/load_actions.h"
#include "ofx-support/log.h"
#include "ofx-support/plugin_registry.h"
#include "ofx-support/property_checks.h"
#include "ofx-support/suites.h"

namespace OFX {
namespace Private {

void checkMainHandles(const std::string& action, const void* handle, OfxPropertySetHandle inArgs,
                      OfxPropertySetHandle outArgs, bool handleMustBeNull, bool inArgsMustBeNull,
                      bool outArgsMustBeNull) {
  const char* name = action.c_str();
  if (handleMustBeNull)
    Log::warning(handle != nullptr, "Handle passed to '%s' is not null.", name);
  else
    Log::error(handle == nullptr, "'Handle passed to '%s' is null.", name);
  if (inArgsMustBeNull)
    Log::warning(inArgs != nullptr, "'inArgs' Handle passed to '%s' is not null.", name);
  else
    Log::error(inArgs == nullptr, "'inArgs' handle passed to '%s' is null.", name);
  if (outArgsMustBeNull)
    Log::warning(outArgs != nullptr, "'outArgs' Handle passed to '%s' is not null.", name);
  else
    Log::error(outArgs == nullptr, "'outArgs' handle passed to '%s' is null.", name);

  checkActionArguments(action, PropertySet(inArgs), PropertySet(outArgs));

  if ((!handleMustBeNull && !handle) || (!inArgsMustBeNull && !inArgs) || (!outArgsMustBeNull && !outArgs))
    throwSuiteStatusException(kOfxStatErrBadHandle);
}

OfxStatus statusForCurrentException() {
  try {
    throw;
  } catch (const Exception::Suite& e) {
    std::cout << "Caught OFX::Exception::Suite" << std::endl;
    return e.status();
  } catch (const Exception::HostInadequate&) {
    std::cout << "Caught OFX::Exception::HostInadequate" << std::endl;
    return kOfxStatErrMissingHostFeature;
  } catch (const Exception::PropertyUnknownToHost&) {
    std::cout << "Caught OFX::Exception::PropertyUnknownToHost" << std::endl;
    return kOfxStatErrMissingHostFeature;
  } catch (const std::bad_alloc&) {
    return kOfxStatErrMemory;
  } catch (...) {
    std::cout << "Caught Unknown exception" << std::endl;
    return kOfxStatFailed;
  }
}

namespace {
// The argument patterns of the action table: what must be null, per argument.
constexpr bool R = false;  // required
constexpr bool N = true;   // must be null

// The factory filed under the uid. A uid the registry does not know (no plug-in
// record carries one) fails the action.
PluginFactory& factoryOf(const char* uid) {
  if (uid && pluginRegistry) {
    auto entry = pluginRegistry->entries.find(uid);
    if (entry != pluginRegistry->entries.end() && entry->second.factory) return *entry->second.factory;
  }
  Log::error(true, "No plug-in is registered under the uid '%s'.", uid ? uid : "(null)");
  throw Exception::Suite(kOfxStatErrBadHandle);
}

// The suites that making a descriptor or an instance calls, which a failed load may
// not have obtained.
void requireEffectSuites() {
  requireSuite(imageEffectSuite, kOfxImageEffectSuite);
  requireSuite(parameterSuite, kOfxParameterSuite);
}

// A new descriptor for the handle; exhausted memory fails the action.
std::unique_ptr<ImageEffectDescriptor> newDescriptor(OfxImageEffectHandle handle) {
  requireEffectSuites();
  std::unique_ptr<ImageEffectDescriptor> desc(new ImageEffectDescriptor(handle));
  if (!desc) throw std::bad_alloc();
  return desc;
}

// Files a descriptor that the factory has filled, in place of whatever stood there.
void fileDescriptor(const char* uid, ContextEnum context, std::unique_ptr<ImageEffectDescriptor> desc) {
  effectDescriptors[uid][context] = desc.release();
}

OfxStatus okIf(bool didSomething) { return didSomething ? kOfxStatOK : kOfxStatReplyDefault; }

// Runs the action and answers its status; every exception stays inside.
OfxStatus dispatch(const char* actionText, const void* handleArg, OfxPropertySetHandle inHandle,
                   OfxPropertySetHandle outHandle, const char* uid) {
  OfxStatus status = kOfxStatReplyDefault;
  PluginFactory& factory = factoryOf(uid);
  PropertySet inArgs(inHandle);
  PropertySet outArgs(outHandle);
  if (!actionText) {
    Log::error(true, "Requested action was a null pointer.");
    return status;
  }
  const std::string action(actionText);
  auto handle = static_cast<OfxImageEffectHandle>(const_cast<void*>(handleArg));
  auto check = [&](bool handleMustBeNull, bool inArgsMustBeNull, bool outArgsMustBeNull) {
    checkMainHandles(action, handleArg, inHandle, outHandle, handleMustBeNull, inArgsMustBeNull, outArgsMustBeNull);
  };

  if (action == kOfxActionLoad) {
    loadAction();
    factory.load();
    status = kOfxStatOK;
  } else if (action == kOfxActionUnload) {
    check(N, N, N);
    factory.unload();
    unloadAction(uid);
    status = kOfxStatOK;
  } else if (action == kOfxActionDescribe) {
    check(R, N, N);
    std::unique_ptr<ImageEffectDescriptor> desc = newDescriptor(handle);
    checkEffectDescriptorProperties(fetchEffectProps(handle));
    factory.describe(*desc);
    fileDescriptor(uid, eContextNone, std::move(desc));
    status = kOfxStatOK;
  } else if (action == kOfxImageEffectActionDescribeInContext) {
    check(R, R, N);
    std::unique_ptr<ImageEffectDescriptor> desc = newDescriptor(handle);
    ContextEnum context = mapStringToContext(inArgs.propGetString(kOfxImageEffectPropContext, true));
    checkEffectDescriptorProperties(fetchEffectProps(handle));
    factory.describeInContext(*desc, context);
    fileDescriptor(uid, context, std::move(desc));
    status = kOfxStatOK;
  } else if (action == kOfxActionCreateInstance) {
    check(R, N, N);
    requireEffectSuites();
    PropertySet effectProps = fetchEffectProps(handle);
    ContextEnum context = mapStringToContext(effectProps.propGetString(kOfxImageEffectPropContext, true));
    // The new instance records itself in the handle; a factory that could not make
    // one (exhausted memory) fails the action instead of reporting success.
    if (!factory.createInstance(handle, context)) throw std::bad_alloc();
    checkEffectInstanceProperties(effectProps);
    status = kOfxStatOK;
  } else if (action == kOfxActionDestroyInstance) {
    check(R, N, N);
    if (ImageEffect* instance = getImageEffectInstance(handle)) {
      // The handle stops leading to the instance before it goes, so that a host
      // that refuses the write fails this action rather than the destructor.
      fetchEffectProps(handle).propSetPointer(kOfxPropInstanceData, nullptr, 0, true);
      delete instance;
    }
    status = kOfxStatOK;
  } else if (action == kOfxImageEffectActionRender) {
    check(R, R, N);
    renderAction(handle, inArgs);
    status = kOfxStatOK;
  } else if (action == kOfxImageEffectActionBeginSequenceRender) {
    check(R, R, N);
    beginSequenceRenderAction(handle, inArgs);
  } else if (action == kOfxImageEffectActionEndSequenceRender) {
    check(R, R, N);
    endSequenceRenderAction(handle, inArgs);
  } else if (action == kOfxImageEffectActionIsIdentity) {
    check(R, R, R);
    status = okIf(isIdentityAction(handle, inArgs, outArgs));
  } else if (action == kOfxImageEffectActionGetRegionOfDefinition) {
    check(R, R, R);
    status = okIf(regionOfDefinitionAction(handle, inArgs, outArgs));
  } else if (action == kOfxImageEffectActionGetRegionsOfInterest) {
    check(R, R, R);
    status = okIf(regionsOfInterestAction(handle, inArgs, outArgs, uid));
  } else if (action == kOfxImageEffectActionGetFramesNeeded) {
    check(R, R, R);
    status = okIf(framesNeededAction(handle, inArgs, outArgs, uid));
  } else if (action == kOfxImageEffectActionGetClipPreferences) {
    check(R, N, R);
    status = okIf(clipPreferencesAction(handle, outArgs, uid));
  } else if (action == kOfxActionPurgeCaches) {
    check(R, N, N);
    requireImageEffectInstance(handle).purgeCaches();
  } else if (action == kOfxActionSyncPrivateData) {
    check(R, N, N);
    requireImageEffectInstance(handle).syncPrivateData();
  } else if (action == kOfxImageEffectActionGetTimeDomain) {
    check(R, N, R);
    status = okIf(getTimeDomainAction(handle, outArgs));
  } else if (action == kOfxActionBeginInstanceChanged) {
    check(R, R, N);
    beginInstanceChangedAction(handle, inArgs);
  } else if (action == kOfxActionInstanceChanged) {
    check(R, R, N);
    instanceChangedAction(handle, inArgs);
  } else if (action == kOfxActionEndInstanceChanged) {
    check(R, R, N);
    endInstanceChangedAction(handle, inArgs);
  } else if (action == kOfxActionBeginInstanceEdit) {
    check(R, N, N);
    requireImageEffectInstance(handle).beginEdit();
  } else if (action == kOfxActionEndInstanceEdit) {
    check(R, N, N);
    requireImageEffectInstance(handle).endEdit();
  } else if (action == kOfxImageEffectActionZorvaKeyframeUplift) {
    check(R, R, N);
    keyframeUpliftAction(handle, inArgs);
  } else if (action == kOfxImageEffectActionInvokeHelp) {
    check(R, N, N);
    status = okIf(requireImageEffectInstance(handle).invokeHelp());
  } else if (action == kOfxImageEffectActionInvokeAbout) {
    check(R, N, N);
    status = okIf(requireImageEffectInstance(handle).invokeAbout());
  } else {
    Log::error(true, "Unknown action '%s'.", actionText);
  }
  return status;
}
}  // namespace

}  // namespace Private
}  // namespace OFX

OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs,
                    const char* uid) {
  using namespace OFX;
  const char* actionText = action ? action : "(null)";
  Log::print("********************************************************************************");
  Log::print("START mainEntry (%s)", actionText);
  Log::indent();
  OfxStatus status = kOfxStatReplyDefault;
  try {
    status = Private::dispatch(action, handle, inArgs, outArgs, uid);
  } catch (...) {
    status = Private::statusForCurrentException();
  }
  Log::outdent();
  Log::print("STOP mainEntry (%s)\n", actionText);
  return status;
}
