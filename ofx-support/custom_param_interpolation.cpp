#include "ofx-support/custom_param_interpolation.h"

#include <string>

#include "ofx-support/action_arguments.h"
#include "ofx-support/effect_props.h"
#include "ofx-support/image_effect.h"
#include "ofx-support/log.h"
#include "ofx-support/main_entry.h"
#include "ofx-support/property_set.h"

OfxStatus customParamIterpolationV1Entry(OfxParamSetHandle instance, OfxPropertySetHandle inArgs,
                                         OfxPropertySetHandle outArgs) {
  using namespace OFX;
  Log::print("********************************************************************************");
  Log::print("START customParamIterpolationV1Entry");
  Log::indent();
  OfxStatus status = kOfxStatReplyDefault;
  PropertySet in(inArgs);
  PropertySet out(outArgs);
  try {
    // The host passes the effect's handle. A handle that leads to no instance fails
    // the call rather than reaching the effect through null.
    ImageEffect& effect = Private::requireImageEffectInstance(reinterpret_cast<OfxImageEffectHandle>(instance));
    InterpolateCustomArgs args;
    args.time = in.propGetDouble(kOfxPropTime, 0, true);
    args.value1 = in.propGetString(kOfxParamPropCustomValue, 0, true);
    args.value2 = in.propGetString(kOfxParamPropCustomValue, 1, true);
    args.keyTime1 = in.propGetDouble(kOfxParamPropInterpolationTime, 0, true);
    args.keyTime2 = in.propGetDouble(kOfxParamPropInterpolationTime, 1, true);
    args.amount = in.propGetDouble(kOfxParamPropInterpolationAmount, 0, true);
    std::string name = in.propGetString(kOfxPropName, 0, true);
    std::string value = effect.interpolateCustomParam(args, name);
    out.propSetString(kOfxParamPropCustomValue, value, 0, true);
  } catch (...) {
    // The same mapping, and the same lines, as the main entry's.
    status = Private::statusForCurrentException();
  }
  Log::outdent();
  Log::print("STOP customParamIterpolationV1Entry\n");
  return status;
}
