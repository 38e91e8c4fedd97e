// The work of the image-effect actions that carry arguments: each finds the effect
// instance of the handle, reads the action's in-arguments into its record, calls the
// instance's operation and writes what it answered into the out-arguments. The main
// entry calls one of these per action; those with a result answer whether the
// effect did something.
#pragma once

#include "ofx-support/api/ofx_image_effect.h"
#include "ofx-support/property_set.h"

namespace OFX {

struct RenderArguments;

namespace Private {

void renderAction(OfxImageEffectHandle handle, PropertySet inArgs);
void beginSequenceRenderAction(OfxImageEffectHandle handle, PropertySet inArgs);
void endSequenceRenderAction(OfxImageEffectHandle handle, PropertySet inArgs);
bool isIdentityAction(OfxImageEffectHandle handle, PropertySet inArgs, PropertySet& outArgs);
bool regionOfDefinitionAction(OfxImageEffectHandle handle, PropertySet inArgs, PropertySet& outArgs);
bool regionsOfInterestAction(OfxImageEffectHandle handle, PropertySet inArgs, PropertySet& outArgs, const char* uid);
bool framesNeededAction(OfxImageEffectHandle handle, PropertySet inArgs, PropertySet& outArgs, const char* uid);
bool clipPreferencesAction(OfxImageEffectHandle handle, PropertySet& outArgs, const char* uid);
bool getTimeDomainAction(OfxImageEffectHandle handle, PropertySet& outArgs);
void beginInstanceChangedAction(OfxImageEffectHandle handle, PropertySet inArgs);
void instanceChangedAction(OfxImageEffectHandle handle, PropertySet inArgs);
void endInstanceChangedAction(OfxImageEffectHandle handle, PropertySet inArgs);
bool invokeAboutAction(OfxImageEffectHandle handle);
bool invokeHelpAction(OfxImageEffectHandle handle);
// The host's private keyframe-uplift action.
void keyframeUpliftAction(OfxImageEffectHandle handle, PropertySet inArgs);

// The render arguments of a render or is-identity action.
void getRenderActionArguments(RenderArguments& args, PropertySet inArgs);

}  // namespace Private
}  // namespace OFX
