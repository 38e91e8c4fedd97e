// The module's one factory: the effect "com.quonmark:Vantrel.Stereoscopic3DAdjust",
// version 1.0, its description and its instances.
#pragma once

#include "ofx-support/plugin_factory.h"

class Stereoscopic3DAdjustPluginFactory : public OFX::PluginFactoryHelper<Stereoscopic3DAdjustPluginFactory> {
 public:
  Stereoscopic3DAdjustPluginFactory();

  // Every load reloads the effect's OpenCL binding and has the shared OpenCL program
  // and kernel made (build flag 1) when none exist; unload releases them. Neither
  // reports anything: without OpenCL the effect renders on the CPU only.
  void load() override;
  void unload() override;

  // The Filter context, the pixel depths Byte, ByteBGR, Float and FloatBGR, the
  // threading and resolution flags, OpenCL support (granted by the layer only when
  // the host offered its OpenCL program suite).
  void describe(OFX::ImageEffectDescriptor& desc) override;
  // The same for every context: the help context, the clips "Source" and "Output",
  // the parameters, groups and page.
  void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
  // A new instance on the handle, or null when memory is exhausted.
  OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum context) override;
};
