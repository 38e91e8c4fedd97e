/* The host's private extensions of OpenFX that this module uses: its private suites
   (progress with message identifiers, stereoscopic image fetch, key interpolation,
   effect actions, window-handle interacts, OpenCL program building), its private
   actions, properties and their value texts. Layouts of the private suites are the
   host's; every function that the module calls is declared at the index the host
   puts it. */
#pragma once

#include "ofx-support/api/ofx_core.h"
#include "ofx-support/api/ofx_image_effect.h"
#include "ofx-support/api/ofx_param.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- private suites ---- */

/* Progress with a message identifier (version 2 of the host's own progress suite). */
#define kOfxZorvaProgressSuite "OfxZorvaProgressSuite"
typedef struct OfxZorvaProgressSuiteV2 {
  OfxStatus (*progressStart)(void* effectInstance, const char* label, const char* messageId, int flag);
  OfxStatus (*progressUpdate)(void* effectInstance, double progress);
  OfxStatus (*progressEnd)(void* effectInstance);
} OfxZorvaProgressSuiteV2;

/* One eye view (0 left, 1 right) of a stereoscopic clip. kOfxStatFailed: no image. */
#define kOfxZorvaStereoscopicImageEffectSuite "OfxZorvaStereoscopicImageEffectSuite"
typedef struct OfxZorvaStereoscopicImageEffectSuiteV1 {
  OfxStatus (*clipGetStereoscopicImage)(OfxImageClipHandle clip, OfxTime time, int view, const OfxRectD* region,
                                        OfxPropertySetHandle* imageHandle);
} OfxZorvaStereoscopicImageEffectSuiteV1;

/* Interpolation of one key of an animated parameter, as a kOfxZorvaKeyframeInterpolation
   text. The returned text belongs to the host. The second function is the host's and is
   never called by this module. */
#define kOfxZorvaKeyframeSuite "OfxZorvaKeyframeSuite"
typedef struct OfxZorvaKeyframeSuiteV1 {
  OfxStatus (*paramGetKeyInterpolation)(OfxParamHandle param, OfxTime time, char** interpolation);
  OfxStatus (*reserved1)(void);
  OfxStatus (*paramSetKeyInterpolation)(OfxParamHandle param, OfxTime time, const char* interpolation);
} OfxZorvaKeyframeSuiteV1;

/* Asks the host to perform one of its effect actions (kOfxZorvaActionShowEffect...). */
#define kOfxZorvaEffectSuite "OfxZorvaEffectSuite"
typedef struct OfxZorvaEffectSuiteV1 {
  OfxStatus (*effectAction)(OfxImageEffectHandle effect, const char* action);
} OfxZorvaEffectSuiteV1;

/* Has the host build an OpenCL program from source for its own context and devices;
   on kOfxStatOK the host has written the program (a cl_program) through the last
   argument. */
#define kOfxOpenCLProgramSuite "OfxOpenCLProgramSuite"
struct _cl_program;
typedef struct OfxOpenCLProgramSuiteV1 {
  OfxStatus (*buildProgram)(const char* source, int flag, struct _cl_program** program);
} OfxOpenCLProgramSuiteV1;

/* Window-handle interacts. The module fetches these suites and keeps the pointers but
   calls none of their functions, so their records stay opaque here. */
#define kOfxHWndInteractSuite "OfxHWndInteractSuite"
#define kOfxHWndOverlayInteractSuite "OfxHWndOverlayInteractSuite"
typedef struct OfxHWndInteractSuiteV1 OfxHWndInteractSuiteV1;
typedef struct OfxHWndOverlayInteractSuiteV1 OfxHWndOverlayInteractSuiteV1;

/* ---- private actions ---- */
#define kOfxImageEffectActionZorvaKeyframeUplift "OfxImageEffectActionZorvaKeyframeUplift"
#define kOfxImageEffectActionInvokeHelp "OfxImageEffectActionInvokeHelp"
#define kOfxImageEffectActionInvokeAbout "OfxImageEffectActionInvokeAbout"
/* sent to the host through OfxZorvaEffectSuiteV1 */
#define kOfxZorvaActionShowEffectHelp "OfxZorvaActionShowEffectHelp"
#define kOfxZorvaActionShowEffectAbout "OfxZorvaActionShowEffectAbout"

/* ---- host properties ---- */
#define kOfxPropZorvaHostHWnd "OfxPropZorvaHostHWnd"                         /* pointer: main window */
#define kOfxPropZorvaHostAppDataDirectory "OfxPropZorvaHostAppDataDirectory" /* string */

/* ---- where an effect instance sits in the host's project ---- */
#define kOfxImageEffectPropZorvaContext "OfxImageEffectPropZorvaContext"
#define kOfxImageEffectPropZorvaContextUnknown "OfxImageEffectPropZorvaContextUnknown"
#define kOfxImageEffectPropZorvaContextMedia "OfxImageEffectPropZorvaContextMedia"
#define kOfxImageEffectPropZorvaContextTrack "OfxImageEffectPropZorvaContextTrack"
#define kOfxImageEffectPropZorvaContextEvent "OfxImageEffectPropZorvaContextEvent"
#define kOfxImageEffectPropZorvaContextEventFadeIn "OfxImageEffectPropZorvaContextEventFadeIn"
#define kOfxImageEffectPropZorvaContextEventFadeOut "OfxImageEffectPropZorvaContextEventFadeOut"
#define kOfxImageEffectPropZorvaContextProject "OfxImageEffectPropZorvaContextProject"
#define kOfxImageEffectPropZorvaContextGenerator "OfxImageEffectPropZorvaContextGenerator"

/* ---- effect descriptor extensions ---- */
#define kOfxPropZorvaDoNotCache "OfxPropZorvaDoNotCache"
#define kOfxProbPluginZorvaPresetThumbnail "OfxProbPluginZorvaPresetThumbnail"
#define kOfxProbPluginZorvaPresetThumbnailDefault "OfxProbPluginZorvaPresetThumbnailDefault"
#define kOfxProbPluginZorvaPresetThumbnailSolidImage "OfxProbPluginZorvaPresetThumbnailSolidImage"
#define kOfxProbPluginZorvaPresetThumbnailImageWithAlpha "OfxProbPluginZorvaPresetThumbnailImageWithAlpha"
#define kOfxImageEffectPropHelpFile "OfxImageEffectPropHelpFile"
#define kOfxImageEffectPropHelpContextID "OfxImageEffectPropHelpContextID"
#define kOfxImageEffectPropOpenCLSupported "OfxImageEffectPropOpenCLSupported" /* string "true" / "false" */
#define kOfxImageEffectPluginPropHWndInteractV1 "OfxImageEffectPluginPropHWndInteractV1"
#define kOfxImageEffectPluginPropHWndOverlayInteractV1 "OfxImageEffectPluginPropHWndOverlayInteractV1"

/* ---- keyframe uplift ---- */
#define kOfxImageEffectPropZorvaUpliftGUID "OfxImageEffectPropZorvaUpliftGUID"
#define kOfxPropZorvaUpliftData "OfxPropZorvaUpliftData"
#define kOfxPropZorvaUpliftDataLength "OfxPropZorvaUpliftDataLength"
#define kOfxPropZorvaUpliftKeyframeData "OfxPropZorvaUpliftKeyframeData"
#define kOfxPropZorvaUpliftKeyframeDataLength "OfxPropZorvaUpliftKeyframeDataLength"
#define kOfxPropZorvaUpliftKeyframeTime "OfxPropZorvaUpliftKeyframeTime"
#define kOfxPropZorvaUpliftKeyframeInterpolation "OfxPropZorvaUpliftKeyframeInterpolation"

/* ---- render arguments ---- */
#define kOfxPropZorvaTimeCode "OfxPropZorvaTimeCode"
#define kOfxImageEffectPropViewsToRender "OfxImageEffectPropViewsToRender"
#define kOfxImageEffectPropRenderView "OfxImageEffectPropRenderView"
#define kOfxImageEffectPropRenderQuality "OfxImageEffectPropRenderQuality"
#define kOfxImageEffectPropRenderQualityDraft "OfxImageEffectPropRenderQualityDraft"
#define kOfxImageEffectPropRenderQualityPreview "OfxImageEffectPropRenderQualityPreview"
#define kOfxImageEffectPropRenderQualityGood "OfxImageEffectPropRenderQualityGood"
#define kOfxImageEffectPropRenderQualityBest "OfxImageEffectPropRenderQualityBest"
#define kOfxImageEffectPropOpenCLEnabled "OfxImageEffectPropOpenCLEnabled"           /* int */
#define kOfxImageEffectPropOpenCLContext "OfxImageEffectPropOpenCLContext"           /* pointer: cl_context */
#define kOfxImageEffectPropOpenCLCommandQueue "OfxImageEffectPropOpenCLCommandQueue" /* pointer: cl_command_queue */

/* ---- clips and images ---- */
#define kOfxImageEffectPropPixelOrder "OfxImageEffectPropPixelOrder"
#define kOfxImagePixelOrderRGBA "OfxImagePixelOrderRGBA"
#define kOfxImagePixelOrderBGRA "OfxImagePixelOrderBGRA"
#define kOfxImageEffectPropOpenCLImage "OfxImageEffectPropOpenCLImage" /* pointer: cl_mem of the image */
/* pixel depths of pixels stored blue, green, red, alpha */
#define kOfxBitDepthByteBGR "OfxBitDepthByteBGR"
#define kOfxBitDepthShortBGR "OfxBitDepthShortBGR"
#define kOfxBitDepthFloatBGR "OfxBitDepthFloatBGR"

/* ---- parameters ---- */
#define kOfxParamTypeImage "OfxParamTypeImage"
#define kOfxParamDoubleTypePolar "OfxParamDoubleTypePolar"
#define kOfxParamDoubleTypeChrominance "OfxParamDoubleTypeChrominance"
#define kOfxParamPropParameterExpanded "OfxParamPropParameterExpanded"
#define kOfxParamPropColorWheelLevel "OfxParamPropColorWheelLevel"
#define kOfxParamImageHideGrabFromPreview "OfxParamImageHideGrabFromPreview"
#define kOfxParamColorDefaultColorspace "OfxParamColorDefaultColorspace"
#define kOfxParamColorColorspaceRGB "OfxParamColorColorspaceRGB"
#define kOfxParamColorColorspaceHSV "OfxParamColorColorspaceHSV"
#define kOfxParamColorColorspaceHSL "OfxParamColorColorspaceHSL"
#define kOfxParamColorColorspaceLab "OfxParamColorColorspaceLab"

/* key interpolations (texts of OfxZorvaKeyframeSuiteV1 and of the uplift keys) */
#define kOfxZorvaKeyframeInterpolationUnknown "OfxZorvaKeyframeInterpolationUnknown"
#define kOfxZorvaKeyframeInterpolationLinear "OfxZorvaKeyframeInterpolationLinear"
#define kOfxZorvaKeyframeInterpolationFast "OfxZorvaKeyframeInterpolationFast"
#define kOfxZorvaKeyframeInterpolationSlow "OfxZorvaKeyframeInterpolationSlow"
#define kOfxZorvaKeyframeInterpolationSmooth "OfxZorvaKeyframeInterpolationSmooth"
#define kOfxZorvaKeyframeInterpolationSharp "OfxZorvaKeyframeInterpolationSharp"
#define kOfxZorvaKeyframeInterpolationHold "OfxZorvaKeyframeInterpolationHold"
#define kOfxZorvaKeyframeInterpolationManual "OfxZorvaKeyframeInterpolationManual"
#define kOfxZorvaKeyframeInterpolationSplit "OfxZorvaKeyframeInterpolationSplit"

#ifdef __cplusplus
}
#endif
