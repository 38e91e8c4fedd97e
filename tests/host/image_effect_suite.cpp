/*
 * Implements the host side of the OFX image-effect suite and its stereoscopic companion as static
 * functions over records that the suite owns. An incoming handle is compared with those of the
 * live records, and an unknown one yields an error status. A test makes an effect, puts pixel
 * buffers on its clips, lets the plug-in fetch and release images, then reads the counters. Apart
 * from abort, the suite functions hold one recursive mutex while they work and ask control_ for a
 * scheduled failure before anything else.
 */
#include "tests/host/image_effect_suite.h"

#include <stdexcept>

#include "tests/host/opencl_host.h"
#include "tests/host/param_suite.h"

namespace ofxtest {
namespace {
// A type other than Byte is reported as float, and in orderText an order other than BGRA as RGBA.
const char* depthText(ChannelType type) { return type == ChannelType::Byte ? kOfxBitDepthByte : kOfxBitDepthFloat; }
const char* orderText(ChannelOrder order) {
  return order == ChannelOrder::BGRA ? kOfxImagePixelOrderBGRA : kOfxImagePixelOrderRGBA;
}
}  // namespace

// Copies no pixels: data points at the bottom row and rowBytes is the step to the row above,
// negative for a buffer stored top row first. The layout is usable only while the buffer lives.
OpenCLImageLayout openCLLayout(PixelBuffer& buffer) {
  OpenCLImageLayout layout;
  layout.data = buffer.data();
  layout.width = buffer.width();
  layout.height = buffer.height();
  layout.rowBytes = buffer.rowBytes();
  layout.bgra = buffer.format().order == ChannelOrder::BGRA;
  layout.floats = buffer.format().type == ChannelType::Float;
  return layout;
}

// ---- handles ----

HostEffectDescriptor::HostEffectDescriptor(CallLog* log, const std::string& label) : log_(log), props_(label, log) {
  PropertySet& p = props_;
  p.defineString(kOfxPropType, {kOfxTypeImageEffect});
  p.defineString(kOfxPropLabel, {""});
  p.defineString(kOfxPropShortLabel, {""});
  p.defineString(kOfxPropLongLabel, {""});
  p.defineString(kOfxImageEffectPluginPropGrouping, {""});
  p.defineString(kOfxPropPluginDescription, {""});
  // An empty list is no value at all, for the plug-in to fill in, whereas {""} above is one value
  // that is an empty string.
  p.defineString(kOfxImageEffectPropSupportedContexts, {});
  p.defineString(kOfxImageEffectPropSupportedPixelDepths, {});
  p.defineInt(kOfxImageEffectPluginPropSingleInstance, {0});
  p.defineInt(kOfxImageEffectPluginPropHostFrameThreading, {1});
  p.defineInt(kOfxImageEffectPropSupportsMultiResolution, {1});
  p.defineInt(kOfxImageEffectPropSupportsTiles, {1});
  p.defineInt(kOfxImageEffectPropTemporalClipAccess, {0});
  p.defineInt(kOfxImageEffectPluginPropFieldRenderTwiceAlways, {1});
  p.defineInt(kOfxImageEffectPropMultipleClipDepths, {0});
  p.defineInt(kOfxImageEffectPropSupportsMultipleClipPARs, {0});
  p.defineString(kOfxImageEffectPluginRenderThreadSafety, {kOfxImageEffectRenderInstanceSafe});
  p.defineString(kOfxImageEffectPropClipPreferencesSlaveParam, {});
  // Null stands for no overlay until the plug-in stores its entry point here.
  p.definePointer(kOfxImageEffectPluginPropOverlayInteractV1, {nullptr});
  // The host's own extensions.
  p.defineInt(kOfxPropZorvaDoNotCache, {0});
  p.defineString(kOfxProbPluginZorvaPresetThumbnail, {kOfxProbPluginZorvaPresetThumbnailDefault});
  p.defineString(kOfxImageEffectPropZorvaUpliftGUID, {});
  p.defineString(kOfxImageEffectPropHelpFile, {""});
  p.defineInt(kOfxImageEffectPropHelpContextID, {0});
  p.defineString(kOfxImageEffectPropOpenCLSupported, {"false"});
  p.defineString(kOfxImageEffectPropOpenGLRenderSupported, {"false"});
  p.definePointer(kOfxImageEffectPluginPropHWndInteractV1, {nullptr});
  p.definePointer(kOfxImageEffectPluginPropHWndOverlayInteractV1, {nullptr});
}

// Only looks up, unlike HostEffectInstance::clip, which makes a missing clip.
PropertySet* HostEffectDescriptor::clip(const std::string& name) {
  auto found = clips_.find(name);
  return found == clips_.end() ? nullptr : found->second.get();
}

HostClip::HostClip(CallLog* log, const std::string& name) : name_(name), props_("clip " + name, log) {
  PropertySet& p = props_;
  p.defineString(kOfxPropType, {kOfxTypeClip});
  p.defineString(kOfxPropName, {name});
  p.defineString(kOfxPropLabel, {name});
  p.defineString(kOfxPropShortLabel, {name});
  p.defineString(kOfxPropLongLabel, {name});
  p.defineString(kOfxImageEffectPropSupportedComponents, {kOfxImageComponentRGBA});
  p.defineInt(kOfxImageEffectPropTemporalClipAccess, {0});
  p.defineInt(kOfxImageClipPropOptional, {0});
  p.defineString(kOfxImageClipPropFieldExtraction, {kOfxImageFieldDoubled});
  p.defineInt(kOfxImageClipPropIsMask, {0});
  p.defineInt(kOfxImageEffectPropSupportsTiles, {1});
  p.defineString(kOfxImageEffectPropPreMultiplication, {kOfxImageOpaque});
  p.defineDouble(kOfxImagePropPixelAspectRatio, {1.0});
  p.defineDouble(kOfxImageEffectPropFrameRate, {25.0});
  p.defineDouble(kOfxImageEffectPropFrameRange, {0.0, 100.0});
  p.defineString(kOfxImageClipPropFieldOrder, {kOfxImageFieldNone});
  p.defineInt(kOfxImageClipPropConnected, {1});
  p.defineDouble(kOfxImageEffectPropUnmappedFrameRange, {0.0, 100.0});
  p.defineDouble(kOfxImageEffectPropUnmappedFrameRate, {25.0});
  p.defineInt(kOfxImageClipPropContinuousSamples, {0});
  // Gives the properties that depend on a format a first value, so they exist even if a test does
  // not call describe itself.
  describe(ImageFormat{});
}

// Mapped and unmapped properties get the same values, so no conversion by the host shows: a Byte
// format gives kOfxBitDepthByte in both. Components are RGBA for any format.
void HostClip::describe(const ImageFormat& format) {
  props_.defineString(kOfxImageEffectPropPixelDepth, {depthText(format.type)});
  props_.defineString(kOfxImageEffectPropComponents, {kOfxImageComponentRGBA});
  props_.defineString(kOfxImageClipPropUnmappedPixelDepth, {depthText(format.type)});
  props_.defineString(kOfxImageClipPropUnmappedComponents, {kOfxImageComponentRGBA});
  props_.defineString(kOfxImageEffectPropPixelOrder, {orderText(format.order)});
}

void HostClip::setImage(std::shared_ptr<PixelBuffer> buffer, std::optional<double> time, int view) {
  // Tests whether a time was given, not its value, so 0.0 is a time like any other. Setting the
  // same view and time again replaces the buffer.
  if (time)
    timed_[{view, *time}] = std::move(buffer);
  else
    anyTime_[view] = std::move(buffer);
}

// Images already handed out keep their pixels, since each HostImage shares ownership of its
// buffer.
void HostClip::clearImages() {
  timed_.clear();
  anyTime_.clear();
}

std::shared_ptr<PixelBuffer> HostClip::imageAt(double time, int view) const {
  // The time must match exactly. With one buffer for any time and one for 2.0, a fetch at 2.0 gets
  // the second and a fetch at 2.5 the first. A null buffer stored for a time counts as found,
  // which makes that time fail even if an any-time image exists.
  auto timed = timed_.find({view, time});
  if (timed != timed_.end()) return timed->second;
  // Falls back within the same view only: an eye view without an image does not borrow the plain
  // one.
  auto any = anyTime_.find(view);
  return any == anyTime_.end() ? nullptr : any->second;
}

HostEffectInstance::HostEffectInstance(CallLog* log, const std::string& label, const std::string& context)
    : log_(log), props_(label, log) {
  PropertySet& p = props_;
  p.defineString(kOfxPropType, {kOfxTypeImageEffectInstance});
  p.defineString(kOfxImageEffectPropContext, {context});
  p.definePointer(kOfxPropInstanceData, {nullptr});
  p.defineDouble(kOfxImageEffectPropProjectSize, {1920.0, 1080.0});
  p.defineDouble(kOfxImageEffectPropProjectOffset, {0.0, 0.0});
  p.defineDouble(kOfxImageEffectPropProjectExtent, {1920.0, 1080.0});
  p.defineDouble(kOfxImageEffectPropProjectPixelAspectRatio, {1.0});
  p.defineDouble(kOfxImageEffectInstancePropEffectDuration, {100.0});
  p.defineInt(kOfxImageEffectInstancePropSequentialRender, {0});
  p.defineInt(kOfxPropIsInteractive, {1});
  p.defineString(kOfxImageEffectPropZorvaContext, {kOfxImageEffectPropZorvaContextEvent});
  // Both are made up front because clipGetHandle does not create clips for the plug-in.
  clip(kOfxImageEffectSimpleSourceClipName);
  clip(kOfxImageEffectOutputClipName);
}

HostClip& HostEffectInstance::clip(const std::string& name) {
  // A new name adds an empty slot, which is filled next. The clip is held by pointer, so its
  // address, which is also its handle, does not change as the map grows.
  auto& slot = clips_[name];
  if (!slot) slot = std::make_unique<HostClip>(log_, name);
  return *slot;
}

// Needs a non-null buffer, which handOut checks first. The record shares ownership, so the buffer
// behind the data pointer lives until release even if the clip drops it. The move leaves pixels
// empty, so the body reads the member instead.
HostImage::HostImage(CallLog* log, HostClip& owner, std::shared_ptr<PixelBuffer> pixels, int serial)
    : props("image " + std::to_string(serial) + " of " + owner.name(), log), clip(&owner), buffer(std::move(pixels)) {
  const ImageFormat& f = buffer->format();
  const OfxRectI& b = f.bounds;
  props.definePointer(kOfxImagePropData, {buffer->data()});
  // Negative when the top row is stored first: -80 for five RGBA float pixels without padding.
  props.defineInt(kOfxImagePropRowBytes, {buffer->rowBytes()});
  props.defineDouble(kOfxImagePropPixelAspectRatio, {1.0});
  props.defineString(kOfxImageEffectPropComponents, {kOfxImageComponentRGBA});
  props.defineString(kOfxImageEffectPropPixelDepth, {depthText(f.type)});
  props.defineString(kOfxImageEffectPropPreMultiplication, {kOfxImageOpaque});
  // Both rectangles are the buffer's full bounds, whatever region the fetch asked for.
  props.defineInt(kOfxImagePropRegionOfDefinition, {b.x1, b.y1, b.x2, b.y2});
  props.defineInt(kOfxImagePropBounds, {b.x1, b.y1, b.x2, b.y2});
  props.defineString(kOfxImagePropField, {kOfxImageFieldNone});
  // The serial makes two fetches of one buffer differ, so a cache keyed on the identifier does not
  // take them for the same image.
  props.defineString(kOfxImagePropUniqueIdentifier, {"ofxtest-image-" + std::to_string(serial)});
  props.defineDouble(kOfxImageEffectPropRenderScale, {1.0, 1.0});
  if (buffer->openCLImage) props.definePointer(kOfxImageEffectPropOpenCLImage, {buffer->openCLImage});
}

// ---- the suites' functions ----

struct ImageEffectSuite::Functions {
  // The C signatures carry no user data, so the functions find their object through the current
  // host. With several hosts alive they act on that one, not on the host whose table was called.
  static ImageEffectSuite& self() { return ImageEffectSuite::current(); }

  // The property set of a descriptor or instance handle, or null.
  static PropertySet* effectProps(ImageEffectSuite& s, OfxImageEffectHandle h, OfxParamSetHandle* paramSet) {
    // Compares addresses without reading through h, so a foreign handle falls through to null.
    // paramSet is optional and is written only on a match.
    for (auto& d : s.descriptors_)
      if (d->handle() == h) {
        if (paramSet) *paramSet = d->paramSet;
        return &d->props();
      }
    for (auto& i : s.instances_)
      if (i->handle() == h) {
        if (paramSet) *paramSet = i->paramSet;
        return &i->props();
      }
    return nullptr;
  }
  static HostEffectDescriptor* descriptor(ImageEffectSuite& s, OfxImageEffectHandle h) {
    for (auto& d : s.descriptors_)
      if (d->handle() == h) return d.get();
    return nullptr;
  }
  static HostEffectInstance* instance(ImageEffectSuite& s, OfxImageEffectHandle h) {
    for (auto& i : s.instances_)
      if (i->handle() == h) return i.get();
    return nullptr;
  }
  static HostClip* clip(ImageEffectSuite& s, OfxImageClipHandle h) {
    // A clip handle does not tell its instance, so the clips of all instances are searched. A clip
    // taken away by removeClip is no longer found.
    for (auto& i : s.instances_)
      for (auto& c : i->clips_)
        if (c.second->handle() == h) return c.second.get();
    return nullptr;
  }

  static OfxStatus getPropertySet(OfxImageEffectHandle effect, OfxPropertySetHandle* props) {
    ImageEffectSuite& s = self();
    std::lock_guard<std::recursive_mutex> lock(s.mutex_);
    OfxStatus status;
    // Asked before the arguments are checked, so a call with bad arguments counts too and a
    // scheduled failure wins over kOfxStatErrBadHandle. The other functions that return a status
    // keep this order.
    if (s.control_.shouldFail("getPropertySet", status)) return status;
    PropertySet* p = effectProps(s, effect, nullptr);
    if (!p || !props) return kOfxStatErrBadHandle;
    *props = p->handle();
    return kOfxStatOK;
  }

  static OfxStatus getParamSet(OfxImageEffectHandle effect, OfxParamSetHandle* paramSet) {
    ImageEffectSuite& s = self();
    std::lock_guard<std::recursive_mutex> lock(s.mutex_);
    OfxStatus status;
    if (s.control_.shouldFail("getParamSet", status)) return status;
    OfxParamSetHandle answer = nullptr;
    // effectProps serves twice here: its result tells whether the handle is known, and it fills
    // answer on the way.
    if (!effectProps(s, effect, &answer) || !paramSet) return kOfxStatErrBadHandle;
    *paramSet = answer;
    return kOfxStatOK;
  }

  static OfxStatus clipDefine(OfxImageEffectHandle effect, const char* name, OfxPropertySetHandle* props) {
    ImageEffectSuite& s = self();
    std::lock_guard<std::recursive_mutex> lock(s.mutex_);
    OfxStatus status;
    if (s.control_.shouldFail("clipDefine", status)) return status;
    HostEffectDescriptor* d = descriptor(s, effect);
    if (!d || !name || !props) return kOfxStatErrBadHandle;
    auto& slot = d->clips_[name];
    // A name defined before gets the same set back, with the values already written to it, instead
    // of being reset to defaults.
    if (!slot) {
      slot = std::make_unique<PropertySet>(std::string("clip descriptor ") + name, d->log_);
      PropertySet& p = *slot;
      p.defineString(kOfxPropType, {kOfxTypeClip});
      p.defineString(kOfxPropName, {name});
      p.defineString(kOfxPropLabel, {name});
      p.defineString(kOfxPropShortLabel, {name});
      p.defineString(kOfxPropLongLabel, {name});
      // Starts empty, unlike on an instance's clip, because the plug-in declares the components it
      // supports while describing itself.
      p.defineString(kOfxImageEffectPropSupportedComponents, {});
      p.defineInt(kOfxImageEffectPropTemporalClipAccess, {0});
      p.defineInt(kOfxImageClipPropOptional, {0});
      p.defineString(kOfxImageClipPropFieldExtraction, {kOfxImageFieldDoubled});
      p.defineInt(kOfxImageClipPropIsMask, {0});
      p.defineInt(kOfxImageEffectPropSupportsTiles, {1});
    }
    *props = slot->handle();
    return kOfxStatOK;
  }

  static OfxStatus clipGetHandle(OfxImageEffectHandle effect, const char* name, OfxImageClipHandle* clipHandle,
                                 OfxPropertySetHandle* props) {
    ImageEffectSuite& s = self();
    std::lock_guard<std::recursive_mutex> lock(s.mutex_);
    OfxStatus status;
    if (s.control_.shouldFail("clipGetHandle", status)) return status;
    HostEffectInstance* i = instance(s, effect);
    if (!i || !name || !clipHandle) return kOfxStatErrBadHandle;
    // Must come before the clip() call, which would make the missing clip and let a wrong name
    // succeed.
    if (!i->hasClip(name)) return kOfxStatErrBadIndex;
    HostClip& c = i->clip(name);
    *clipHandle = c.handle();
    // The property set is optional for the caller, while the clip handle is required.
    if (props) *props = c.props().handle();
    return kOfxStatOK;
  }

  static OfxStatus clipGetPropertySet(OfxImageClipHandle clipHandle, OfxPropertySetHandle* props) {
    ImageEffectSuite& s = self();
    std::lock_guard<std::recursive_mutex> lock(s.mutex_);
    OfxStatus status;
    if (s.control_.shouldFail("clipGetPropertySet", status)) return status;
    HostClip* c = clip(s, clipHandle);
    if (!c || !props) return kOfxStatErrBadHandle;
    *props = c->props().handle();
    return kOfxStatOK;
  }

  // The image of (time, view), handed out as a new record.
  static OfxStatus handOut(ImageEffectSuite& s, const char* function, OfxImageClipHandle clipHandle, double time,
                           int view, const OfxRectD* region, OfxPropertySetHandle* imageHandle) {
    // Held until return, so the image map and the counters change as one step. The mutex is
    // recursive, so onImage may call back into the suite on this thread, for example liveImages().
    std::lock_guard<std::recursive_mutex> lock(s.mutex_);
    OfxStatus status;
    if (s.control_.shouldFail(function, status)) return status;
    HostClip* c = clip(s, clipHandle);
    if (!c || !imageHandle) return kOfxStatErrBadHandle;
    // Recorded before the image is looked up, so a fetch that ends in kOfxStatFailed shows in
    // imageFetches() but not in imagesHandedOut(). The region is only noted and does not crop the
    // image.
    s.fetches_.push_back(
        ImageFetch{c->name(), time, view, region != nullptr, region ? *region : OfxRectD{0.0, 0.0, 0.0, 0.0}});
    std::shared_ptr<PixelBuffer> buffer = c->imageAt(time, view);
    if (!buffer) return kOfxStatFailed;
    // The record belongs to this local until it is stored in images_, so an early return destroys
    // it and leaves handedOut_ alone. serial_ starts at 0, so the first image is number 1, and a
    // number used by a failed attempt is not given out again.
    auto image = std::make_unique<HostImage>(&s.host_.log(), *c, buffer, ++s.serial_);
    if (s.opencl_) {
      cl_mem memory = s.opencl_->attachImage(image->props, openCLLayout(*buffer));
      // On failure the buffer keeps the openCLImage it had before.
      if (!memory) return kOfxStatErrMemory;
      buffer->openCLImage = memory;
    }
    // Runs after the OpenCL object is attached, so the callback sees the finished properties, and
    // before the record is stored, so liveImages() does not count it yet.
    if (s.onImage) s.onImage(*image);
    *imageHandle = image->props.handle();
    // std::move is only a cast and the assignment itself empties image, so the key can still be
    // read from it here. The record stays where it is when its pointer moves, which keeps the
    // handle just given out valid.
    s.images_[image->props.handle()] = std::move(image);
    ++s.handedOut_;
    return kOfxStatOK;
  }

  static OfxStatus clipGetImage(OfxImageClipHandle clipHandle, OfxTime time, const OfxRectD* region,
                                OfxPropertySetHandle* imageHandle) {
    // kPlainFetch is -1, so plain images share the clip's maps with eye views 0 and 1 without a
    // clash.
    return handOut(self(), "clipGetImage", clipHandle, time, HostClip::kPlainFetch, region, imageHandle);
  }

  static OfxStatus clipGetStereoscopicImage(OfxImageClipHandle clipHandle, OfxTime time, int view,
                                            const OfxRectD* region, OfxPropertySetHandle* imageHandle) {
    return handOut(self(), "clipGetStereoscopicImage", clipHandle, time, view, region, imageHandle);
  }

  static OfxStatus clipReleaseImage(OfxPropertySetHandle imageHandle) {
    ImageEffectSuite& s = self();
    std::lock_guard<std::recursive_mutex> lock(s.mutex_);
    OfxStatus status;
    if (s.control_.shouldFail("clipReleaseImage", status)) return status;
    auto found = s.images_.find(imageHandle);
    if (found == s.images_.end()) return kOfxStatErrBadHandle;
    // Destroys the record with its property set and gives up its share of the buffer. The handle
    // is unknown from then on, so a second release gets kOfxStatErrBadHandle and is not counted.
    s.images_.erase(found);
    ++s.released_;
    return kOfxStatOK;
  }

  static OfxStatus clipGetRegionOfDefinition(OfxImageClipHandle clipHandle, OfxTime time, OfxRectD* bounds) {
    ImageEffectSuite& s = self();
    std::lock_guard<std::recursive_mutex> lock(s.mutex_);
    OfxStatus status;
    if (s.control_.shouldFail("clipGetRegionOfDefinition", status)) return status;
    HostClip* c = clip(s, clipHandle);
    if (!c || !bounds) return kOfxStatErrBadHandle;
    // A region set by the test wins over the image bounds and needs no image at all.
    if (c->regionOfDefinition) {
      *bounds = *c->regionOfDefinition;
      return kOfxStatOK;
    }
    // Considers only the plain image, so a clip that has just eye views fails here. This lookup
    // adds nothing to imageFetches() or the image counters.
    std::shared_ptr<PixelBuffer> buffer = c->imageAt(time, HostClip::kPlainFetch);
    if (!buffer) return kOfxStatFailed;
    // Edges are converted one by one: {-2, 10, 3, 13} becomes {-2.0, 10.0, 3.0, 13.0}.
    const OfxRectI& b = buffer->format().bounds;
    *bounds = OfxRectD{double(b.x1), double(b.y1), double(b.x2), double(b.y2)};
    return kOfxStatOK;
  }

  static int abort(OfxImageEffectHandle) {
    ImageEffectSuite& s = self();
    OfxStatus status;
    // Called only to count the call: abort returns a flag, not a status, so a failure scheduled
    // for it does not change the answer.
    s.control_.shouldFail("abort", status);
    return s.abortAnswer;
  }

  static OfxStatus imageMemoryAlloc(OfxImageEffectHandle, size_t nBytes, OfxImageMemoryHandle* memoryHandle) {
    ImageEffectSuite& s = self();
    std::lock_guard<std::recursive_mutex> lock(s.mutex_);
    OfxStatus status;
    if (s.control_.shouldFail("imageMemoryAlloc", status)) return status;
    if (!memoryHandle) return kOfxStatErrBadHandle;
    auto block = std::make_unique<ImageMemory>();
    // Zero-filled. A request for 0 bytes also succeeds, and locking that block may give a null
    // pointer together with kOfxStatOK.
    block->bytes.assign(nBytes, 0);
    *memoryHandle = reinterpret_cast<OfxImageMemoryHandle>(block.get());
    // The block's address is both handle and map key, which is how free, lock and unlock find it
    // again.
    s.memory_[block.get()] = std::move(block);
    return kOfxStatOK;
  }

  static OfxStatus imageMemoryFree(OfxImageMemoryHandle memoryHandle) {
    ImageEffectSuite& s = self();
    std::lock_guard<std::recursive_mutex> lock(s.mutex_);
    OfxStatus status;
    if (s.control_.shouldFail("imageMemoryFree", status)) return status;
    // erase returns how many entries it removed, 1 or 0, so freeing twice reports a bad handle.
    // The lock count is not consulted: pointers from imageMemoryLock end with the block.
    return s.memory_.erase(memoryHandle) ? kOfxStatOK : kOfxStatErrBadHandle;
  }

  static OfxStatus imageMemoryLock(OfxImageMemoryHandle memoryHandle, void** returnedPtr) {
    ImageEffectSuite& s = self();
    std::lock_guard<std::recursive_mutex> lock(s.mutex_);
    OfxStatus status;
    if (s.control_.shouldFail("imageMemoryLock", status)) return status;
    auto found = s.memory_.find(memoryHandle);
    if (found == s.memory_.end() || !returnedPtr) return kOfxStatErrBadHandle;
    // Locks nest, and each returns the same address, since bytes is not resized after allocation.
    ++found->second->locks;
    *returnedPtr = found->second->bytes.data();
    return kOfxStatOK;
  }

  static OfxStatus imageMemoryUnlock(OfxImageMemoryHandle memoryHandle) {
    ImageEffectSuite& s = self();
    std::lock_guard<std::recursive_mutex> lock(s.mutex_);
    OfxStatus status;
    if (s.control_.shouldFail("imageMemoryUnlock", status)) return status;
    auto found = s.memory_.find(memoryHandle);
    if (found == s.memory_.end()) return kOfxStatErrBadHandle;
    // Stops at 0, so an extra unlock still answers kOfxStatOK without making the count negative.
    if (found->second->locks > 0) --found->second->locks;
    return kOfxStatOK;
  }
};

ImageEffectSuite::ImageEffectSuite(TestHost& host) : host_(host) {
  table_.getPropertySet = Functions::getPropertySet;
  table_.getParamSet = Functions::getParamSet;
  table_.clipDefine = Functions::clipDefine;
  table_.clipGetHandle = Functions::clipGetHandle;
  table_.clipGetPropertySet = Functions::clipGetPropertySet;
  table_.clipGetImage = Functions::clipGetImage;
  table_.clipReleaseImage = Functions::clipReleaseImage;
  table_.clipGetRegionOfDefinition = Functions::clipGetRegionOfDefinition;
  table_.abort = Functions::abort;
  table_.imageMemoryAlloc = Functions::imageMemoryAlloc;
  table_.imageMemoryFree = Functions::imageMemoryFree;
  table_.imageMemoryLock = Functions::imageMemoryLock;
  table_.imageMemoryUnlock = Functions::imageMemoryUnlock;
  stereoTable_.clipGetStereoscopicImage = Functions::clipGetStereoscopicImage;
  // The host receives the addresses of the tables, so a function that a test nulls through table()
  // is null for the plug-in as well.
  host.provideSuite(kOfxImageEffectSuite, 1, &table_);
  host.provideSuite(kOfxZorvaStereoscopicImageEffectSuite, 1, &stereoTable_);
}

ImageEffectSuite::~ImageEffectSuite() {
  // Images first: they point at the clips of the instances.
  images_.clear();
}

ImageEffectSuite& ImageEffectSuite::current() {
  TestHost* host = TestHost::current();
  if (!host) throw std::logic_error("no live test host");
  return host->extension<ImageEffectSuite>();
}

HostEffectDescriptor& ImageEffectSuite::makeDescriptor(const std::string& label) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Held by pointer, so the returned reference and the handle stay valid when later descriptors
  // make the vector grow.
  descriptors_.push_back(std::make_unique<HostEffectDescriptor>(&host_.log(), label));
  descriptors_.back()->paramSet = host_.extension<ParamSuite>().makeParamSet(label + " parameters").handle();
  return *descriptors_.back();
}

HostEffectInstance& ImageEffectSuite::makeInstance(const std::string& context, const std::string& label,
                                                   HostEffectDescriptor* from) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  instances_.push_back(std::make_unique<HostEffectInstance>(&host_.log(), label, context));
  ParamSuite& params = host_.extension<ParamSuite>();
  // Without a descriptor, or when its handle resolves to no set, the instance gets a new set of
  // its own instead of a copy.
  HostParamSet* descriptors = from ? HostParamSet::fromHandle(from->paramSet) : nullptr;
  instances_.back()->paramSet = (descriptors ? params.instantiate(*descriptors, label + " parameters")
                                             : params.makeParamSet(label + " parameters", true))
                                    .handle();
  return *instances_.back();
}

int ImageEffectSuite::imagesHandedOut() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return handedOut_;
}

int ImageEffectSuite::imagesReleased() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return released_;
}

// Equals imagesHandedOut() minus imagesReleased(), because handOut and clipReleaseImage change the
// map and their counter under the same lock.
int ImageEffectSuite::liveImages() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return int(images_.size());
}

int ImageEffectSuite::liveImageMemory() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return int(memory_.size());
}

}  // namespace ofxtest
