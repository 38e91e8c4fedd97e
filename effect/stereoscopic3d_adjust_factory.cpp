// The factory list and the effect's description.
#include "effect/stereoscopic3d_adjust_factory.h"

#include <new>

#include "effect/opencl/opencl_state.h"
#include "effect/stereoscopic3d_adjust_names.h"
#include "effect/stereoscopic3d_adjust_params.h"
#include "effect/stereoscopic3d_adjust_plugin.h"
#include "ofx-support/clip_descriptor.h"
#include "ofx-support/image_effect_descriptor.h"
#include "ofx-support/log.h"

namespace {

// Presents the effect to the host, from the plug-in list down to single instances.
// registerPluginFactories hands over one factory; its describe and describeInContext fill the
// host's descriptors, and createInstance builds an effect on a host handle. load and unload
// bracket the OpenCL state that all instances share. The clip names used here, and the parameter
// names in describeStereoscopic3DAdjustParams, are the ones the instance's constructor fetches by,
// so a name dropped here makes every construction fail.
const char kPluginIdentifier[] = "com.quonmark:Vantrel.Stereoscopic3DAdjust";
const int kHelpContextID = 39001;

// Turns a null clip into std::bad_alloc, so the description ends here instead of going on through
// a null pointer.
OFX::ClipDescriptor& definedClip(OFX::ImageEffectDescriptor& desc, const char* name) {
  OFX::ClipDescriptor* clip = desc.defineClip(name);
  if (!clip) throw std::bad_alloc();
  return *clip;
}

}  // namespace

void registerPluginFactories(OFX::PluginFactoryList& factories) {
  // A function-local static, because the list receives only the address: the factory must outlive
  // this call.
  static Stereoscopic3DAdjustPluginFactory factory;
  factories.push_back(&factory);
}

Stereoscopic3DAdjustPluginFactory::Stereoscopic3DAdjustPluginFactory()
    : OFX::PluginFactoryHelper<Stereoscopic3DAdjustPluginFactory>(kPluginIdentifier, 1, 0) {
  OFX::Log::setFileName("stereoscopic3dadjust");
}

void Stereoscopic3DAdjustPluginFactory::load() {
  // A failed build here is not final: each instance's constructor calls Initialize again, with
  // flag 0.
  Stereoscopic3DAdjust_OpenCL_Binding().Load();
  Stereoscopic3DAdjust_OpenCL_Initialize(1);
}

void Stereoscopic3DAdjustPluginFactory::unload() { Stereoscopic3DAdjust_OpenCL_Shutdown(); }

void Stereoscopic3DAdjustPluginFactory::describe(OFX::ImageEffectDescriptor& desc) {
  desc.addSupportedContext(OFX::eContextFilter);
  desc.addSupportedBitDepth(OFX::eBitDepthByte);
  desc.addSupportedBitDepth(OFX::eBitDepthByteBGR);
  desc.addSupportedBitDepth(OFX::eBitDepthFloat);
  desc.addSupportedBitDepth(OFX::eBitDepthFloatBGR);
  desc.setSingleInstance(false);
  // The host is not to split a frame among threads itself; the CPU processor already divides the
  // render window into bands.
  desc.setHostFrameThreading(false);
  desc.setSupportsMultiResolution(true);
  // Without tiles the host supplies whole images, so a shifted, zoomed or rotated view can draw on
  // source pixels far from the output pixel.
  desc.setSupportsTiles(false);
  // Holds because setupAndProcess fetches both images at the request's own time and at no other.
  desc.setTemporalClipAccess(false);
  desc.setFieldRenderTwiceAlways(true);
  desc.setSupportsMultipleClipPARs(false);
  desc.setOpenCLSupported(true);
}

void Stereoscopic3DAdjustPluginFactory::describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
  desc.setHelpContextID(kHelpContextID);

  OFX::ClipDescriptor& source = definedClip(desc, kClipSource);
  source.addSupportedComponent(OFX::ePixelComponentRGBA);
  source.addSupportedComponent(OFX::ePixelComponentAlpha);
  source.setTemporalClipAccess(false);
  source.setSupportsTiles(false);
  source.setIsMask(false);

  OFX::ClipDescriptor& output = definedClip(desc, kClipOutput);
  output.addSupportedComponent(OFX::ePixelComponentRGBA);
  output.addSupportedComponent(OFX::ePixelComponentAlpha);
  output.setSupportsTiles(false);

  describeStereoscopic3DAdjustParams(desc);
}

OFX::ImageEffect* Stereoscopic3DAdjustPluginFactory::createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) {
  // The module's operator new answers null when memory is exhausted, and then no
  // constructor runs.
  return new Stereoscopic3DAdjustPlugin(handle);
}
