/* Our declaration of the published OpenFX image-effect API: effect, clip and image
   memory handles, the image-effect suite (functions in the published order), its
   actions, contexts, properties and their value texts. */
#pragma once

#include "ofx-support/api/ofx_core.h"
#include "ofx-support/api/ofx_param.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Fixes the binary and textual contract between host and plug-in for image effects. The handles
   are pointers to incomplete types, so plug-in code can store and pass them but never look inside;
   the compiler still keeps an effect, a clip and a memory handle from being mixed up. Work flows
   through the suite's function pointers, while most data travels in property sets keyed by the
   strings below. Those strings are matched by their text, so a changed character breaks the
   exchange at run time without any compile error. */
typedef struct OfxImageEffectStruct* OfxImageEffectHandle;
typedef struct OfxImageClipStruct* OfxImageClipHandle;
typedef struct OfxImageMemoryStruct* OfxImageMemoryHandle;

/* the image-effect API's own status: an image of a format the effect cannot handle */
#define kOfxStatErrImageFormat 1000

/* This text and the version number below go into the pluginApi and apiVersion fields of OfxPlugin,
   which tell the host what kind of plug-in it has loaded. */
#define kOfxImageEffectPluginApi "OfxImageEffectPluginAPI"
#define kOfxImageEffectPluginApiVersion 1

/* Passed to OfxHost::fetchSuite together with version 1; the returned untyped pointer is then cast
   to OfxImageEffectSuiteV1, so name, version and record type must agree. */
#define kOfxImageEffectSuite "OfxImageEffectSuite"

/* The host fills this table and the plug-in calls through it by position. Reordering, inserting or
   removing an entry would shift the later ones and call the wrong function with the wrong
   arguments. */
typedef struct OfxImageEffectSuiteV1 {
  OfxStatus (*getPropertySet)(OfxImageEffectHandle imageEffect, OfxPropertySetHandle* propHandle);
  OfxStatus (*getParamSet)(OfxImageEffectHandle imageEffect, OfxParamSetHandle* paramSet);
  OfxStatus (*clipDefine)(OfxImageEffectHandle imageEffect, const char* name, OfxPropertySetHandle* propertySet);
  /* Hands back two things at once: the clip handle, used for fetching images and bounds, and the
     clip's property set, used for reading its format and frame range. */
  OfxStatus (*clipGetHandle)(OfxImageEffectHandle imageEffect, const char* name, OfxImageClipHandle* clip,
                             OfxPropertySetHandle* propertySet);
  OfxStatus (*clipGetPropertySet)(OfxImageClipHandle clip, OfxPropertySetHandle* propHandle);
  /* The image comes back as a property set, whose pixel address, bounds and row stride are read
     through the image properties below. Each image fetched successfully must be given back once
     through clipReleaseImage, and its pixels must not be touched after that. */
  OfxStatus (*clipGetImage)(OfxImageClipHandle clip, OfxTime time, const OfxRectD* region,
                            OfxPropertySetHandle* imageHandle);
  OfxStatus (*clipReleaseImage)(OfxPropertySetHandle imageHandle);
  OfxStatus (*clipGetRegionOfDefinition)(OfxImageClipHandle clip, OfxTime time, OfxRectD* bounds);
  /* Unlike its neighbours this returns a plain truth value and not an OfxStatus: nonzero asks the
     effect to stop rendering. Comparing it with kOfxStatOK would read the answer backwards in
     meaning. */
  int (*abort)(OfxImageEffectHandle imageEffect);
  /* Allocation yields only a handle. The order of use is alloc, lock to obtain an address, unlock,
     then free; the address is valid only while the block is locked. */
  OfxStatus (*imageMemoryAlloc)(OfxImageEffectHandle instanceHandle, size_t nBytes, OfxImageMemoryHandle* memoryHandle);
  OfxStatus (*imageMemoryFree)(OfxImageMemoryHandle memoryHandle);
  OfxStatus (*imageMemoryLock)(OfxImageMemoryHandle memoryHandle, void** returnedPtr);
  OfxStatus (*imageMemoryUnlock)(OfxImageMemoryHandle memoryHandle);
} OfxImageEffectSuiteV1;

/* ---- object types (values of kOfxPropType) ---- */
#define kOfxTypeImageEffectHost "OfxTypeImageEffectHost"
/* Marks a descriptor, the object filled in while the plug-in describes itself; the next value
   marks a live instance that can render. */
#define kOfxTypeImageEffect "OfxTypeImageEffect"
#define kOfxTypeImageEffectInstance "OfxTypeImageEffectInstance"
#define kOfxTypeClip "OfxTypeClip"
#define kOfxTypeImage "OfxTypeImage"

/* ---- actions ---- */
#define kOfxImageEffectActionGetRegionOfDefinition "OfxImageEffectActionGetRegionOfDefinition"
/* Action names reach the plug-in's main entry as C strings, so they must be compared by content:
   equal literals in the host and plug-in binaries have different addresses. */
#define kOfxImageEffectActionGetRegionsOfInterest "OfxImageEffectActionGetRegionsOfInterest"
#define kOfxImageEffectActionGetTimeDomain "OfxImageEffectActionGetTimeDomain"
#define kOfxImageEffectActionGetFramesNeeded "OfxImageEffectActionGetFramesNeeded"
#define kOfxImageEffectActionGetClipPreferences "OfxImageEffectActionGetClipPreferences"
#define kOfxImageEffectActionIsIdentity "OfxImageEffectActionIsIdentity"
#define kOfxImageEffectActionRender "OfxImageEffectActionRender"
/* Begin and end bracket a run of render actions, giving an effect a place to set up and release
   what the whole run shares. */
#define kOfxImageEffectActionBeginSequenceRender "OfxImageEffectActionBeginSequenceRender"
#define kOfxImageEffectActionEndSequenceRender "OfxImageEffectActionEndSequenceRender"
#define kOfxImageEffectActionDescribeInContext "OfxImageEffectActionDescribeInContext"

/* ---- contexts ---- */
#define kOfxImageEffectContextGenerator "OfxImageEffectContextGenerator"
#define kOfxImageEffectContextFilter "OfxImageEffectContextFilter"
#define kOfxImageEffectContextTransition "OfxImageEffectContextTransition"
#define kOfxImageEffectContextPaint "OfxImageEffectContextPaint"
#define kOfxImageEffectContextGeneral "OfxImageEffectContextGeneral"
#define kOfxImageEffectContextRetimer "OfxImageEffectContextRetimer"

/* ---- standard clip and parameter names of the contexts ---- */
#define kOfxImageEffectOutputClipName "Output"
/* Clip names are part of the contract: in the filter context the host looks for exactly "Source"
   and "Output", so an effect must define its clips under these texts. */
#define kOfxImageEffectSimpleSourceClipName "Source"
#define kOfxImageEffectTransitionSourceFromClipName "SourceFrom"
#define kOfxImageEffectTransitionSourceToClipName "SourceTo"
/* A transition's progress arrives through a double parameter of this name, running from 0 (all
   SourceFrom) to 1 (all SourceTo). */
#define kOfxImageEffectTransitionParamName "Transition"
#define kOfxImageEffectRetimerParamName "SourceTime"

/* ---- components, pixel depths, premultiplication, fields ---- */
#define kOfxImageComponentNone "OfxImageComponentNone"
#define kOfxImageComponentRGBA "OfxImageComponentRGBA"
#define kOfxImageComponentRGB "OfxImageComponentRGB"
#define kOfxImageComponentAlpha "OfxImageComponentAlpha"
#define kOfxImageComponentYUVA "OfxImageComponentYUVA"

#define kOfxBitDepthNone "OfxBitDepthNone"
#define kOfxBitDepthByte "OfxBitDepthByte"
#define kOfxBitDepthShort "OfxBitDepthShort"
#define kOfxBitDepthHalf "OfxBitDepthHalf"
#define kOfxBitDepthFloat "OfxBitDepthFloat"

#define kOfxImageOpaque "OfxImageOpaque"
/* The macro name and its text differ here: the text has "Alpha" in it and a lower-case
   "multiplied". Use the macro and do not build the text from its name. */
#define kOfxImagePreMultiplied "OfxImageAlphaPremultiplied"
#define kOfxImageUnPreMultiplied "OfxImageAlphaUnPremultiplied"

/* The field texts also drop "Image" from the macro names. One vocabulary serves several
   properties: lower and upper name a field, while single and doubled describe how a clip's fields
   are extracted into images. */
#define kOfxImageFieldNone "OfxFieldNone"
#define kOfxImageFieldBoth "OfxFieldBoth"
#define kOfxImageFieldLower "OfxFieldLower"
#define kOfxImageFieldUpper "OfxFieldUpper"
#define kOfxImageFieldSingle "OfxFieldSingle"
#define kOfxImageFieldDoubled "OfxFieldDoubled"

/* ---- render thread safety ---- */
#define kOfxImageEffectRenderUnsafe "OfxImageEffectRenderUnsafe"
/* Allows renders on different instances at the same time but only one at a time per instance; the
   fully safe value also allows simultaneous renders on one instance. */
#define kOfxImageEffectRenderInstanceSafe "OfxImageEffectRenderInstanceSafe"
#define kOfxImageEffectRenderFullySafe "OfxImageEffectRenderFullySafe"

/* ---- host properties ---- */
#define kOfxImageEffectHostPropIsBackground "OfxImageEffectHostPropIsBackground"
#define kOfxImageEffectPropSupportsOverlays "OfxImageEffectPropSupportsOverlays"
/* The spelling "Setable" is part of the text the host matches, so correcting it would make the
   property unknown. */
#define kOfxImageEffectPropSetableFrameRate "OfxImageEffectPropSetableFrameRate"
#define kOfxImageEffectPropSetableFielding "OfxImageEffectPropSetableFielding"

/* ---- effect descriptor and host capability properties ---- */
#define kOfxImageEffectPropSupportedContexts "OfxImageEffectPropSupportedContexts"
#define kOfxImageEffectPropPluginHandle "OfxImageEffectPropPluginHandle"
#define kOfxImageEffectPluginPropSingleInstance "OfxImageEffectPluginPropSingleInstance"
#define kOfxImageEffectPluginRenderThreadSafety "OfxImageEffectPluginRenderThreadSafety"
#define kOfxImageEffectPluginPropHostFrameThreading "OfxImageEffectPluginPropHostFrameThreading"
#define kOfxImageEffectPropSupportsMultiResolution "OfxImageEffectPropSupportsMultiResolution"
#define kOfxImageEffectPropSupportsTiles "OfxImageEffectPropSupportsTiles"
#define kOfxImageEffectPropTemporalClipAccess "OfxImageEffectPropTemporalClipAccess"
/* Holds a list, one depth text per index, unlike the single depth a clip reports through
   kOfxImageEffectPropPixelDepth. */
#define kOfxImageEffectPropSupportedPixelDepths "OfxImageEffectPropSupportedPixelDepths"
#define kOfxImageEffectPluginPropFieldRenderTwiceAlways "OfxImageEffectPluginPropFieldRenderTwiceAlways"
#define kOfxImageEffectPropMultipleClipDepths "OfxImageEffectPropMultipleClipDepths"
#define kOfxImageEffectPropSupportsMultipleClipPARs "OfxImageEffectPropSupportsMultipleClipPARs"
#define kOfxImageEffectPropClipPreferencesSlaveParam "OfxImageEffectPropClipPreferencesSlaveParam"
#define kOfxImageEffectPluginPropOverlayInteractV1 "OfxImageEffectPluginPropOverlayInteractV1"
#define kOfxImageEffectPluginPropGrouping "OfxImageEffectPluginPropGrouping"
#define kOfxImageEffectPropSupportedComponents "OfxImageEffectPropSupportedComponents"
#define kOfxImageEffectPropOpenGLRenderSupported "OfxImageEffectPropOpenGLRenderSupported"

/* ---- effect instance properties ---- */
#define kOfxImageEffectPropContext "OfxImageEffectPropContext"
#define kOfxImageEffectPropProjectSize "OfxImageEffectPropProjectSize"
#define kOfxImageEffectPropProjectOffset "OfxImageEffectPropProjectOffset"
#define kOfxImageEffectPropProjectExtent "OfxImageEffectPropProjectExtent"
/* The text has no "Project" in it although the macro does. A search for the macro's name in
   property dumps will therefore find nothing. */
#define kOfxImageEffectPropProjectPixelAspectRatio "OfxImageEffectPropPixelAspectRatio"
#define kOfxImageEffectInstancePropEffectDuration "OfxImageEffectInstancePropEffectDuration"
#define kOfxImageEffectInstancePropSequentialRender "OfxImageEffectInstancePropSequentialRender"

/* ---- clip properties ---- */
#define kOfxImageEffectPropPixelDepth "OfxImageEffectPropPixelDepth"
#define kOfxImageEffectPropComponents "OfxImageEffectPropComponents"
#define kOfxImageEffectPropPreMultiplication "OfxImageEffectPropPreMultiplication"
#define kOfxImageClipPropOptional "OfxImageClipPropOptional"
#define kOfxImageClipPropIsMask "OfxImageClipPropIsMask"
#define kOfxImageClipPropConnected "OfxImageClipPropConnected"
#define kOfxImageClipPropContinuousSamples "OfxImageClipPropContinuousSamples"
/* The unmapped properties describe the clip before the host converts it to what the effect asked
   for; the plain ones describe the images the effect actually receives. */
#define kOfxImageClipPropUnmappedComponents "OfxImageClipPropUnmappedComponents"
#define kOfxImageClipPropUnmappedPixelDepth "OfxImageClipPropUnmappedPixelDepth"
#define kOfxImageClipPropFieldExtraction "OfxImageClipPropFieldExtraction"
#define kOfxImageClipPropFieldOrder "OfxImageClipPropFieldOrder"
#define kOfxImageEffectPropFrameRate "OfxImageEffectPropFrameRate"
#define kOfxImageEffectPropUnmappedFrameRate "OfxImageEffectPropUnmappedFrameRate"
#define kOfxImageEffectPropFrameStep "OfxImageEffectPropFrameStep"
/* Grouped with the clips, but also an argument of the begin-sequence action, where
   beginSequenceRenderAction reads it as a minimum and maximum beside the frame step. */
#define kOfxImageEffectPropFrameRange "OfxImageEffectPropFrameRange"
#define kOfxImageEffectPropUnmappedFrameRange "OfxImageEffectPropUnmappedFrameRange"
#define kOfxImageEffectFrameVarying "OfxImageEffectFrameVarying"

/* Per-clip properties of the action arguments: each is the prefix followed by the
   clip's name. */
#define kOfxImageClipPropComponents "OfxImageClipPropComponents_"
/* For a clip named "Source" the complete property name is "OfxImageClipPropDepth_Source"; the
   prefix alone names no property. */
#define kOfxImageClipPropDepth "OfxImageClipPropDepth_"
#define kOfxImageClipPropPAR "OfxImageClipPropPAR_"
#define kOfxImageClipPropRoI "OfxImageClipPropRoI_"
#define kOfxImageClipPropFrameRange "OfxImageClipPropFrameRange_"

/* ---- image properties ---- */
#define kOfxImagePropPixelAspectRatio "OfxImagePropPixelAspectRatio"
#define kOfxImagePropData "OfxImagePropData"
/* Bounds are in pixels with x2 and y2 exclusive, and the data pointer addresses the pixel at (x1,
   y1). Bounds 10, 20, 110, 70 thus hold 100 by 50 pixels, and row 25 starts 5 row strides past the
   data pointer. */
#define kOfxImagePropBounds "OfxImagePropBounds"
#define kOfxImagePropRegionOfDefinition "OfxImagePropRegionOfDefinition"
/* Step between rows in bytes, not pixels. It may exceed width times pixel size because of padding,
   and may be negative, so rows must be reached by this signed step and not by a computed width. */
#define kOfxImagePropRowBytes "OfxImagePropRowBytes"
#define kOfxImagePropField "OfxImagePropField"
#define kOfxImagePropUniqueIdentifier "OfxImagePropUniqueIdentifier"

/* ---- action arguments ---- */
#define kOfxImageEffectPropRenderScale "OfxImageEffectPropRenderScale"
#define kOfxImageEffectPropRegionOfDefinition "OfxImageEffectPropRegionOfDefinition"
#define kOfxImageEffectPropRegionOfInterest "OfxImageEffectPropRegionOfInterest"
/* The pixel rectangle to fill in this call, which can be smaller than the output image's bounds
   when the host renders in tiles. */
#define kOfxImageEffectPropRenderWindow "OfxImageEffectPropRenderWindow"
/* Carries one of the field texts above; getRenderActionArguments maps it to an enumeration value. */
#define kOfxImageEffectPropFieldToRender "OfxImageEffectPropFieldToRender"
#define kOfxImageEffectPropOpenGLEnabled "OfxImageEffectPropOpenGLEnabled"

#ifdef __cplusplus
}
#endif
