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

std::map<std::string, EffectContextMap> effectDescriptors;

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

// The "Caught ..." lines go to standard output, not to the trace log: they are the
// module's own report of a failed action, which a host's console shows even though the
// trace log stays closed. Keep them as they are.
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

// What one action runs on: the plug-in's factory and uid, and the host's arguments.
struct ActionCall {
  PluginFactory& factory;
  const char* uid;
  OfxImageEffectHandle handle;
  PropertySet inArgs, outArgs;
};

// One row of the action table: the action's name, whether the main entry checks its
// arguments and what each must be (handle, inArgs, outArgs), and the work, which
// answers the action's status.
struct ActionRow {
  const char* name;
  bool checked;
  bool handleMustBeNull, inArgsMustBeNull, outArgsMustBeNull;
  OfxStatus (*run)(ActionCall& call);
};

// The actions in the order the main entry compares their names. The load checks no
// argument; every other row is checked before its work runs.
const ActionRow kActions[] = {
    {kOfxActionLoad, false, N, N, N,
     [](ActionCall& c) {
       loadAction();
       c.factory.load();
       return kOfxStatOK;
     }},
    {kOfxActionUnload, true, N, N, N,
     [](ActionCall& c) {
       c.factory.unload();
       unloadAction(c.uid);
       return kOfxStatOK;
     }},
    {kOfxActionDescribe, true, R, N, N,
     [](ActionCall& c) {
       std::unique_ptr<ImageEffectDescriptor> desc = newDescriptor(c.handle);
       checkEffectDescriptorProperties(fetchEffectProps(c.handle));
       c.factory.describe(*desc);
       fileDescriptor(c.uid, eContextNone, std::move(desc));
       return kOfxStatOK;
     }},
    {kOfxImageEffectActionDescribeInContext, true, R, R, N,
     [](ActionCall& c) {
       std::unique_ptr<ImageEffectDescriptor> desc = newDescriptor(c.handle);
       ContextEnum context = mapStringToContext(c.inArgs.propGetString(kOfxImageEffectPropContext, true));
       checkEffectDescriptorProperties(fetchEffectProps(c.handle));
       c.factory.describeInContext(*desc, context);
       fileDescriptor(c.uid, context, std::move(desc));
       return kOfxStatOK;
     }},
    {kOfxActionCreateInstance, true, R, N, N,
     [](ActionCall& c) {
       requireEffectSuites();
       PropertySet effectProps = fetchEffectProps(c.handle);
       ContextEnum context = mapStringToContext(effectProps.propGetString(kOfxImageEffectPropContext, true));
       // The new instance records itself in the handle; a factory that could not make
       // one (exhausted memory) fails the action instead of reporting success.
       if (!c.factory.createInstance(c.handle, context)) throw std::bad_alloc();
       checkEffectInstanceProperties(effectProps);
       return kOfxStatOK;
     }},
    {kOfxActionDestroyInstance, true, R, N, N,
     [](ActionCall& c) {
       if (ImageEffect* instance = getImageEffectInstance(c.handle)) {
         // The handle stops leading to the instance before it goes, so that a host
         // that refuses the write fails this action rather than the destructor.
         fetchEffectProps(c.handle).propSetPointer(kOfxPropInstanceData, nullptr, 0, true);
         delete instance;
       }
       return kOfxStatOK;
     }},
    {kOfxImageEffectActionRender, true, R, R, N,
     [](ActionCall& c) {
       renderAction(c.handle, c.inArgs);
       return kOfxStatOK;
     }},
    {kOfxImageEffectActionBeginSequenceRender, true, R, R, N,
     [](ActionCall& c) {
       beginSequenceRenderAction(c.handle, c.inArgs);
       return kOfxStatReplyDefault;
     }},
    {kOfxImageEffectActionEndSequenceRender, true, R, R, N,
     [](ActionCall& c) {
       endSequenceRenderAction(c.handle, c.inArgs);
       return kOfxStatReplyDefault;
     }},
    {kOfxImageEffectActionIsIdentity, true, R, R, R,
     [](ActionCall& c) { return okIf(isIdentityAction(c.handle, c.inArgs, c.outArgs)); }},
    {kOfxImageEffectActionGetRegionOfDefinition, true, R, R, R,
     [](ActionCall& c) { return okIf(regionOfDefinitionAction(c.handle, c.inArgs, c.outArgs)); }},
    {kOfxImageEffectActionGetRegionsOfInterest, true, R, R, R,
     [](ActionCall& c) { return okIf(regionsOfInterestAction(c.handle, c.inArgs, c.outArgs, c.uid)); }},
    {kOfxImageEffectActionGetFramesNeeded, true, R, R, R,
     [](ActionCall& c) { return okIf(framesNeededAction(c.handle, c.inArgs, c.outArgs, c.uid)); }},
    {kOfxImageEffectActionGetClipPreferences, true, R, N, R,
     [](ActionCall& c) { return okIf(clipPreferencesAction(c.handle, c.outArgs, c.uid)); }},
    {kOfxActionPurgeCaches, true, R, N, N,
     [](ActionCall& c) {
       requireImageEffectInstance(c.handle).purgeCaches();
       return kOfxStatReplyDefault;
     }},
    {kOfxActionSyncPrivateData, true, R, N, N,
     [](ActionCall& c) {
       requireImageEffectInstance(c.handle).syncPrivateData();
       return kOfxStatReplyDefault;
     }},
    {kOfxImageEffectActionGetTimeDomain, true, R, N, R,
     [](ActionCall& c) { return okIf(getTimeDomainAction(c.handle, c.outArgs)); }},
    {kOfxActionBeginInstanceChanged, true, R, R, N,
     [](ActionCall& c) {
       beginInstanceChangedAction(c.handle, c.inArgs);
       return kOfxStatReplyDefault;
     }},
    {kOfxActionInstanceChanged, true, R, R, N,
     [](ActionCall& c) {
       instanceChangedAction(c.handle, c.inArgs);
       return kOfxStatReplyDefault;
     }},
    {kOfxActionEndInstanceChanged, true, R, R, N,
     [](ActionCall& c) {
       endInstanceChangedAction(c.handle, c.inArgs);
       return kOfxStatReplyDefault;
     }},
    {kOfxActionBeginInstanceEdit, true, R, N, N,
     [](ActionCall& c) {
       requireImageEffectInstance(c.handle).beginEdit();
       return kOfxStatReplyDefault;
     }},
    {kOfxActionEndInstanceEdit, true, R, N, N,
     [](ActionCall& c) {
       requireImageEffectInstance(c.handle).endEdit();
       return kOfxStatReplyDefault;
     }},
    {kOfxImageEffectActionZorvaKeyframeUplift, true, R, R, N,
     [](ActionCall& c) {
       keyframeUpliftAction(c.handle, c.inArgs);
       return kOfxStatReplyDefault;
     }},
    {kOfxImageEffectActionInvokeHelp, true, R, N, N, [](ActionCall& c) { return okIf(invokeHelpAction(c.handle)); }},
    {kOfxImageEffectActionInvokeAbout, true, R, N, N, [](ActionCall& c) { return okIf(invokeAboutAction(c.handle)); }},
};

// Runs the action and answers its status; every exception stays inside.
OfxStatus dispatch(const char* actionText, const void* handleArg, OfxPropertySetHandle inHandle,
                   OfxPropertySetHandle outHandle, const char* uid) {
  PluginFactory& factory = factoryOf(uid);
  if (!actionText) {
    Log::error(true, "Requested action was a null pointer.");
    return kOfxStatReplyDefault;
  }
  const std::string action(actionText);
  for (const ActionRow& row : kActions) {
    if (action != row.name) continue;
    if (row.checked)
      checkMainHandles(action, handleArg, inHandle, outHandle, row.handleMustBeNull, row.inArgsMustBeNull,
                       row.outArgsMustBeNull);
    ActionCall call{factory, uid, static_cast<OfxImageEffectHandle>(const_cast<void*>(handleArg)),
                    PropertySet(inHandle), PropertySet(outHandle)};
    return row.run(call);
  }
  Log::error(true, "Unknown action '%s'.", actionText);
  return kOfxStatReplyDefault;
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
