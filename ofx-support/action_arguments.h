// The arguments of the image-effect actions as the effect instance receives them,
// and the setters through which it answers per clip.
#pragma once

#include <map>
#include <string>

#include "ofx-support/api/ofx_core.h"
#include "ofx-support/enums.h"
#include "ofx-support/param_types.h"
#include "ofx-support/property_set.h"

namespace OFX {

class Clip;

// Render and is-identity.
struct RenderArguments {
  double time = 0.0;
  double timeCode = 0.0;
  OfxPointD renderScale = {0.0, 0.0};
  OfxRectI renderWindow = {0, 0, 0, 0};
  FieldEnum fieldToRender = eFieldNone;
  int viewsToRender = 0;
  int renderView = 0;
  RenderQualityEnum renderQuality = RenderQualityEnum(0);
  int openCLEnabled = 0;  // not 0 only when the host also passed a context and a queue
  void* openCLContext = nullptr;
  void* openCLCommandQueue = nullptr;
  int openGLEnabled = 0;
};

struct BeginSequenceRenderArguments {
  OfxRangeD frameRange = {0.0, 0.0};
  double frameStep = 0.0;
  bool isInteractive = false;
  OfxPointD renderScale = {0.0, 0.0};
};

struct EndSequenceRenderArguments {
  bool isInteractive = false;
  OfxPointD renderScale = {0.0, 0.0};
};

struct RegionOfDefinitionArguments {
  double time = 0.0;
  OfxPointD renderScale = {0.0, 0.0};
};

struct RegionsOfInterestArguments {
  double time = 0.0;
  OfxPointD renderScale = {0.0, 0.0};
  OfxRectD regionOfInterest = {0.0, 0.0, 0.0, 0.0};
};

struct FramesNeededArguments {
  double time = 0.0;
};

// The instance-changed arguments; the time is read from the host on first use.
class InstanceChangedArgs {
 public:
  explicit InstanceChangedArgs(const PropertySet* inArgs) : inArgs_(inArgs) {}
  // "OfxPropTime" at index 0 (throwing), read once and kept.
  double getTime() const;

 private:
  mutable InstanceChangeReason reason_ = eChangeUserEdited;
  mutable double time_ = 0.0;
  mutable OfxPointD renderScale_ = {0.0, 0.0};
  mutable bool reasonRead_ = false;
  mutable bool timeRead_ = false;
  mutable bool renderScaleRead_ = false;
  const PropertySet* inArgs_;
};

// The effect states the region it needs of each input clip.
class RegionOfInterestSetter {
 public:
  virtual void setRegionOfInterest(const Clip& clip, const OfxRectD& region) = 0;

 protected:
  ~RegionOfInterestSetter() = default;
};

// The effect states the frames it needs of each input clip.
class FramesNeededSetter {
 public:
  virtual void setFramesNeeded(const Clip& clip, const OfxRangeD& range) = 0;

 protected:
  ~FramesNeededSetter() = default;
};

// The effect states its clip preferences: per clip, and of the output.
class ClipPreferencesSetter {
 public:
  ClipPreferencesSetter(PropertySet outArgs, const std::map<std::string, std::string>& depthPropNames,
                        const std::map<std::string, std::string>& componentPropNames,
                        const std::map<std::string, std::string>& parPropNames);

  void setClipComponents(const Clip& clip, PixelComponentEnum components);
  void setClipBitDepth(const Clip& clip, BitDepthEnum depth);
  void setClipPixelAspectRatio(const Clip& clip, double par);

  void setOutputFrameRate(double rate);
  void setOutputPremultiplication(PreMultiplicationEnum premult);
  void setOutputHasContinousSamples(bool continuous);
  void setOutputFrameVarying(bool varying);
  void setOutputFielding(FieldEnum fielding);

  bool didSomething() const { return doneSomething_; }

 private:
  // The per-clip property name of the clip in the map; a clip without an entry
  // throws Exception::PropertyUnknownToHost with the clip's name.
  const std::string& findPropertyName(const Clip& clip, const std::map<std::string, std::string>& names) const;

  PropertySet outArgs_;
  bool doneSomething_ = false;
  const std::map<std::string, std::string>& clipDepthPropNames_;
  const std::map<std::string, std::string>& clipComponentPropNames_;
  const std::map<std::string, std::string>& clipPARPropNames_;
};

// The host's keyframe uplift action; the per-key values are read on demand during
// the effect's keyframeUplift.
struct KeyframeUpliftArgs {
  // Key i (0 to keyframeCount - 1) read from the in-arguments at index i, throwing on
  // a host failure: its data, the data's length, its time, and its interpolation (a
  // text the layer does not know raises std::invalid_argument).
  void* getKeyframeData(int i) const;
  int getKeyframeDataLength(int i) const;
  double getKeyframeTime(int i) const;
  KeyframeInterpolationEnum getKeyframeInterpolation(int i) const;

  PropertySet inArgs;
  std::string upliftGUID;
  int keyframeCount = 0;
  void* upliftData = nullptr;
  int upliftDataLength = 0;
};

// The host's request to interpolate a custom parameter between two keys.
struct InterpolateCustomArgs {
  double time = 0.0;
  std::string value1;
  std::string value2;
  double keyTime1 = 0.0;
  double keyTime2 = 0.0;
  double amount = 0.0;
};

}  // namespace OFX
