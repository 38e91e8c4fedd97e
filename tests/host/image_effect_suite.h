// The test host's image-effect suite: effect descriptor and effect instance handles,
// clip descriptors, clips ("Source" and "Output" on every instance) and images over
// real pixel buffers, image memory, and the host's private stereoscopic suite, which
// hands out one image per eye view.
//
// Every function of both suites counts its calls and can be made to fail through
// control(); the tables are the host's own, so a test can also null a function.
// Images handed out and not yet released are counted: liveImages() after an action
// catches an image that the plug-in leaked.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ofx-support/api/ofx.h"
#include "tests/host/call_control.h"
#include "tests/host/opencl_image.h"
#include "tests/host/pixel_buffer.h"
#include "tests/host/test_host.h"

namespace ofxtest {

class ImageEffectSuite;
class OpenCLHost;

// The layout of a buffer's pixels as the host's OpenCL side takes them.
OpenCLImageLayout openCLLayout(PixelBuffer& buffer);

// An effect descriptor handle (the describe actions). Its properties are those a
// host gives a descriptor, with their defaults; clipDefine makes one clip descriptor
// per name.
class HostEffectDescriptor {
 public:
  HostEffectDescriptor(CallLog* log, const std::string& label);
  OfxImageEffectHandle handle() { return reinterpret_cast<OfxImageEffectHandle>(this); }
  PropertySet& props() { return props_; }
  // What getParamSet answers: a describe-side set of the host's parameter suite.
  OfxParamSetHandle paramSet = nullptr;
  // The clip descriptor of that name, or null when none was defined.
  PropertySet* clip(const std::string& name);

 private:
  friend class ImageEffectSuite;
  CallLog* log_;
  PropertySet props_;
  std::map<std::string, std::unique_ptr<PropertySet>> clips_;
};

// One clip of an effect instance.
class HostClip {
 public:
  static constexpr int kPlainFetch = -1;

  HostClip(CallLog* log, const std::string& name);
  OfxImageClipHandle handle() { return reinterpret_cast<OfxImageClipHandle>(this); }
  const std::string& name() const { return name_; }
  PropertySet& props() { return props_; }

  // Sets the clip's depth, components and pixel order as the format says.
  void describe(const ImageFormat& format);
  // The image handed out at `time` (at any time without one) by the plain fetch, or
  // for eye view 0 or 1 by the stereoscopic suite.
  void setImage(std::shared_ptr<PixelBuffer> buffer, std::optional<double> time = std::nullopt, int view = kPlainFetch);
  void clearImages();
  std::shared_ptr<PixelBuffer> imageAt(double time, int view) const;
  // What clipGetRegionOfDefinition answers when set; otherwise the bounds of the
  // plain image at that time, and kOfxStatFailed without one.
  std::optional<OfxRectD> regionOfDefinition;

 private:
  std::string name_;
  PropertySet props_;
  std::map<std::pair<int, double>, std::shared_ptr<PixelBuffer>> timed_;
  std::map<int, std::shared_ptr<PixelBuffer>> anyTime_;
};

// An effect instance handle, with the properties a host gives an instance and the
// clips "Source" and "Output".
class HostEffectInstance {
 public:
  HostEffectInstance(CallLog* log, const std::string& label, const std::string& context);
  OfxImageEffectHandle handle() { return reinterpret_cast<OfxImageEffectHandle>(this); }
  PropertySet& props() { return props_; }
  // What getParamSet answers: an instance set of the host's parameter suite.
  OfxParamSetHandle paramSet = nullptr;
  // The clip of that name (made when missing).
  HostClip& clip(const std::string& name);
  bool hasClip(const std::string& name) const { return clips_.count(name) != 0; }
  void removeClip(const std::string& name) { clips_.erase(name); }

 private:
  friend class ImageEffectSuite;
  CallLog* log_;
  PropertySet props_;
  std::map<std::string, std::unique_ptr<HostClip>> clips_;
};

// One image handed out: its property set is the image handle.
struct HostImage {
  HostImage(CallLog* log, HostClip& clip, std::shared_ptr<PixelBuffer> buffer, int serial);
  PropertySet props;
  HostClip* clip;
  std::shared_ptr<PixelBuffer> buffer;
};

class ImageEffectSuite : public TestHost::Extension {
 public:
  struct ImageFetch {
    std::string clip;
    double time;
    int view;  // HostClip::kPlainFetch for clipGetImage
    bool withRegion;
    OfxRectD region;
  };

  explicit ImageEffectSuite(TestHost& host);
  ~ImageEffectSuite() override;
  // The extension of the newest live host.
  static ImageEffectSuite& current();

  OfxImageEffectSuiteV1& table() { return table_; }
  OfxZorvaStereoscopicImageEffectSuiteV1& stereoscopicTable() { return stereoTable_; }
  // Failures by function name ("getPropertySet", ..., "clipGetStereoscopicImage").
  CallControl& control() { return control_; }

  // Each comes with a parameter set of the host's parameter suite (ParamSuite); an
  // instance made from a descriptor gets a copy of the descriptor's parameters, as a
  // host makes one per instance.
  HostEffectDescriptor& makeDescriptor(const std::string& label = "descriptor");
  HostEffectInstance& makeInstance(const std::string& context = kOfxImageEffectContextFilter,
                                   const std::string& label = "instance", HostEffectDescriptor* from = nullptr);

  // Images.
  int imagesHandedOut() const;
  int imagesReleased() const;
  int liveImages() const;
  const std::vector<ImageFetch>& imageFetches() const { return fetches_; }
  // Runs on each image record before it is handed out (to change its properties).
  std::function<void(HostImage&)> onImage;
  // From now on every image handed out carries an OpenCL memory object that the
  // host's OpenCL side makes from the buffer's pixels at the fetch, as a host that
  // renders with OpenCL does; the buffer's openCLImage is set to the newest one, so
  // that a test can read the output back (OpenCLHost::readImage). Null stops it.
  void useOpenCLImages(OpenCLHost* opencl) { opencl_ = opencl; }

  // What abort answers.
  int abortAnswer = 0;
  // Image memory blocks allocated and not yet freed.
  int liveImageMemory() const;

 private:
  struct Functions;
  struct ImageMemory {
    std::vector<unsigned char> bytes;
    int locks = 0;
  };

  TestHost& host_;
  OpenCLHost* opencl_ = nullptr;
  OfxImageEffectSuiteV1 table_;
  OfxZorvaStereoscopicImageEffectSuiteV1 stereoTable_;
  CallControl control_;
  mutable std::recursive_mutex mutex_;
  std::vector<std::unique_ptr<HostEffectDescriptor>> descriptors_;
  std::vector<std::unique_ptr<HostEffectInstance>> instances_;
  std::map<const void*, std::unique_ptr<HostImage>> images_;
  std::map<const void*, std::unique_ptr<ImageMemory>> memory_;
  std::vector<ImageFetch> fetches_;
  int handedOut_ = 0;
  int released_ = 0;
  int serial_ = 0;
};

}  // namespace ofxtest
