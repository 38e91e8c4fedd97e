/*
 * Plays the host's part for one OpenFX image effect. open loads the binary and takes the effect
 * through load, describe, describe in context and create instance; close undoes as much of this as
 * was reached. In between, parameters are set by name, setViews attaches a stereo pair to the
 * source clip, and render draws one eye into the caller's buffer. Actions go to the plug-in
 * through act, which turns a refusal into text. The instance pointer marks an effect ready for
 * use: it is set last in open, and the other steps refuse to work without it.
 */
#include "tools/stereo_host.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "tests/host/opencl_host.h"
#include "tests/host/render_arguments.h"

namespace s3d {
namespace {

// The lengths are compared first because the unsigned subtraction would wrap round for a text
// shorter than the tail.
bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// stat follows symbolic links, so a link to a folder counts as one; a path that cannot be examined
// does not.
bool isDirectory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// All four bounds count, not just the size: two pictures of equal size at different positions do
// not match.
bool sameFormat(const ofxtest::ImageFormat& a, const ofxtest::ImageFormat& b) {
  return a.type == b.type && a.order == b.order && a.bounds.x1 == b.bounds.x1 && a.bounds.y1 == b.bounds.y1 &&
         a.bounds.x2 == b.bounds.x2 && a.bounds.y2 == b.bounds.y2;
}

// The parameter's name as the user reads it: the vertical offset's name ends in blanks.
std::string quoted(const std::string& name) { return "\"" + name + "\""; }

std::string numberText(double value) {
  char text[64];
  // Ten digits, so that a value just past a limit does not look equal to it in a refusal:
  // 0.5000001 is printed as such, where six digits would show 0.5.
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

}  // namespace

// The path comes from a macro, so it is fixed when the program is compiled.
std::string defaultBundlePath() { return S3D_DEFAULT_BUNDLE; }

// Finds the binary inside a bundle folder: "/x/Foo.ofx.bundle/" gives
// "/x/Foo.ofx.bundle/Contents/Linux-x86-64/Foo.ofx". Any other path, including a bundle name with
// no folder behind it, is returned as given and taken for the binary itself.
std::string pluginBinaryPath(const std::string& path) {
  std::string bundle = path;
  while (bundle.size() > 1 && bundle.back() == '/') bundle.pop_back();
  const std::string suffix = ".ofx.bundle";
  if (!endsWith(bundle, suffix) || !isDirectory(bundle)) return path;
  const std::size_t slash = bundle.find_last_of('/');
  const std::string folder = slash == std::string::npos ? bundle : bundle.substr(slash + 1);
  const std::string name = folder.substr(0, folder.size() - suffix.size());
  return bundle + "/Contents/Linux-x86-64/" + name + ".ofx";
}

// The status is the index into the array, so the names must stay in the numeric order of the
// OpenFX constants, from 0 for kOfxStatOK to 14 for kOfxStatReplyDefault. Codes outside are shown
// as numbers.
std::string statusName(OfxStatus status) {
  static const char* const names[] = {"kOfxStatOK",
                                      "kOfxStatFailed",
                                      "kOfxStatErrFatal",
                                      "kOfxStatErrUnknown",
                                      "kOfxStatErrMissingHostFeature",
                                      "kOfxStatErrUnsupported",
                                      "kOfxStatErrExists",
                                      "kOfxStatErrFormat",
                                      "kOfxStatErrMemory",
                                      "kOfxStatErrBadHandle",
                                      "kOfxStatErrBadIndex",
                                      "kOfxStatErrValue",
                                      "kOfxStatReplyYes",
                                      "kOfxStatReplyNo",
                                      "kOfxStatReplyDefault"};
  if (status >= 0 && status < OfxStatus(sizeof names / sizeof names[0])) return names[status];
  return "status " + std::to_string(status);
}

StereoHost::StereoHost(const StereoHostSettings& settings)
    : host_(suites_.host),
      params_(suites_.params),
      effects_(suites_.effects),
      threads_(suites_.threads),
      messages_(suites_.messages),
      progress_(suites_.progress) {
  // A thread setting of 0 asks for the machine's own count. hardware_concurrency may answer 0 when
  // it cannot tell, hence the floor of 1.
  threads_.numCPUs = settings.threads ? settings.threads : std::max(1u, std::thread::hardware_concurrency());
  if (settings.openCL) openCL_ = &host_.extension<ofxtest::OpenCLHost>();
}

// Members are destroyed after this body has run, so the suites are still there to serve the
// plug-in while it destroys its instance and unloads.
StereoHost::~StereoHost() { close(); }

// Sends one action to the chosen plug-in. kOfxStatReplyDefault counts as success, since a plug-in
// gives it for an action it leaves to the default behaviour. `error` is written only on failure.
bool StereoHost::act(const char* action, const void* handle, ofxtest::PropertySet* inArgs, std::string& error) {
  // The message suite keeps messages of earlier actions; counting them first limits the report to
  // what the plug-in said during this one.
  const std::size_t messagesBefore = messages_.messages().size();
  const OfxStatus status = binary_->action(plugin_, action, handle, inArgs ? inArgs->handle() : nullptr);
  if (status == kOfxStatOK || status == kOfxStatReplyDefault) return true;
  error = std::string("the plug-in answered ") + statusName(status) + " to " + action;
  const std::vector<ofxtest::MessageSuite::Message> said = messages_.messages();
  for (std::size_t i = messagesBefore; i < said.size(); ++i) error += "; it said: " + said[i].id + " " + said[i].text;
  return false;
}

// On every failure the host is left closed, and a later open starts afresh.
bool StereoHost::open(const std::string& path, const std::string& identifier, std::string& error) {
  close();
  if (openCL_ && !openCL_->ready()) {
    error = "no OpenCL device for the host: " + openCL_->error();
    return false;
  }
  const std::string file = pluginBinaryPath(path);
  binary_ = std::make_unique<ofxtest::PluginBinary>(file, false);
  if (!binary_->loaded()) {
    error = "cannot load " + file + ": " + binary_->error();
    binary_.reset();
    return false;
  }
  const int count = binary_->numberOfPlugins();
  std::string offered;
  // Stops at the first record with the wanted identifier and the image effect API. The identifiers
  // met on the way are collected for the refusal below, so the user can see what the file does
  // offer.
  for (int i = 0; i < count && plugin_ < 0; ++i) {
    OfxPlugin* record = binary_->plugin(i);
    if (!record || !record->pluginIdentifier) continue;
    if (record->pluginIdentifier == identifier && record->pluginApi &&
        std::strcmp(record->pluginApi, kOfxImageEffectPluginApi) == 0)
      plugin_ = i;
    offered += (offered.empty() ? "" : ", ") + std::string(record->pluginIdentifier);
  }
  if (plugin_ < 0) {
    error = file + " offers no image effect " + identifier + (offered.empty() ? "" : " (it offers " + offered + ")");
    close();
    return false;
  }

  // OpenFX requires the host to be handed over before the first action, as the plug-in fetches its
  // suites from it.
  binary_->setHost(plugin_, host_.ofxHost());
  if (!act(kOfxActionLoad, nullptr, nullptr, error)) {
    close();
    return false;
  }
  // Set only once the load action has succeeded, so close sends an unload only to a plug-in that
  // was loaded.
  loaded_ = true;

  ofxtest::HostEffectDescriptor& descriptor = effects_.makeDescriptor("descriptor");
  if (!act(kOfxActionDescribe, descriptor.handle(), nullptr, error)) {
    close();
    return false;
  }
  // Can be read only now, because the plug-in fills in the descriptor's properties while it
  // answers the describe action.
  openCLSupported_ = descriptor.props().getString(kOfxImageEffectPropOpenCLSupported) == "true";

  // The filter context is described on a descriptor of its own, and the instance below is made
  // from this one, so it gets the clips and parameters defined for that context.
  ofxtest::HostEffectDescriptor& filter = effects_.makeDescriptor("filter descriptor");
  ofxtest::PropertySet contextArgs("describe in context", &host_.log());
  contextArgs.defineString(kOfxImageEffectPropContext, {kOfxImageEffectContextFilter});
  if (!act(kOfxImageEffectActionDescribeInContext, filter.handle(), &contextArgs, error)) {
    close();
    return false;
  }

  ofxtest::HostEffectInstance& instance = effects_.makeInstance(kOfxImageEffectContextFilter, "instance", &filter);
  if (!act(kOfxActionCreateInstance, instance.handle(), nullptr, error)) {
    close();
    return false;
  }
  // Kept only after the plug-in has accepted the instance; otherwise close would ask it to destroy
  // one it never finished creating.
  instance_ = &instance;
  return true;
}

// Runs in the reverse order of open, and the binary goes last because its code must answer the two
// actions. Their refusals are ignored, as closing goes on regardless. A second call finds no
// binary and merely resets the state.
void StereoHost::close() {
  if (binary_) {
    std::string ignored;
    if (instance_) act(kOfxActionDestroyInstance, instance_->handle(), nullptr, ignored);
    if (loaded_) act(kOfxActionUnload, nullptr, nullptr, ignored);
    binary_->close();
    binary_.reset();
  }
  instance_ = nullptr;
  loaded_ = false;
  plugin_ = -1;
  openCLSupported_ = false;
}

ofxtest::HostParam* StereoHost::param(const std::string& name) {
  if (!instance_) return nullptr;
  ofxtest::HostParamSet* set = ofxtest::HostParamSet::fromHandle(instance_->paramSet);
  return set ? set->find(name) : nullptr;
}

// The common check before a parameter is touched: an instance, a parameter of this name, and the
// expected type. Null comes with the reason in `error`.
ofxtest::HostParam* StereoHost::typedParam(const std::string& name, const char* type, std::string& error) {
  if (!instance_) {
    error = "no effect instance";
    return nullptr;
  }
  ofxtest::HostParam* p = param(name);
  if (!p) {
    error = "the effect has no parameter " + quoted(name);
    return nullptr;
  }
  if (p->type() != type) {
    error = "the parameter " + quoted(name) + " is of type " + p->type() + ", not " + type;
    return nullptr;
  }
  return p;
}

bool StereoHost::setDouble(const std::string& name, double value, std::string& error) {
  ofxtest::HostParam* p = typedParam(name, kOfxParamTypeDouble, error);
  if (!p) return false;
  const double low = p->props().getDouble(kOfxParamPropMin);
  const double high = p->props().getDouble(kOfxParamPropMax);
  // Written as a negated "within", so that NaN is refused too: both comparisons are false for it.
  // The limits are those the effect has set on its parameter, not the command line's table.
  if (!(value >= low && value <= high)) {
    error = quoted(name) + " takes values from " + numberText(low) + " to " + numberText(high) + ", not " +
            numberText(value);
    return false;
  }
  p->setNumbers({value});
  return true;
}

bool StereoHost::setChoice(const std::string& name, int option, std::string& error) {
  ofxtest::HostParam* p = typedParam(name, kOfxParamTypeChoice, error);
  if (!p) return false;
  // The number of options is what the effect has defined; with four of them, 3 is the last one
  // accepted.
  const int options = p->props().dimension(kOfxParamPropChoiceOption);
  if (option < 0 || option >= options) {
    error = quoted(name) + " has the options 0 to " + std::to_string(options - 1) + ", not " + std::to_string(option);
    return false;
  }
  p->setNumbers({double(option)});
  return true;
}

bool StereoHost::setBoolean(const std::string& name, bool value, std::string& error) {
  ofxtest::HostParam* p = typedParam(name, kOfxParamTypeBoolean, error);
  if (!p) return false;
  p->setNumbers({value ? 1.0 : 0.0});
  return true;
}

bool StereoHost::getDouble(const std::string& name, double& value, std::string& error) {
  ofxtest::HostParam* p = typedParam(name, kOfxParamTypeDouble, error);
  if (!p) return false;
  // Read at time 0, the same time that render and pressButton give the effect.
  value = p->valueAt(0.0).numbers.at(0);
  return true;
}

bool StereoHost::setViews(std::shared_ptr<ofxtest::PixelBuffer> left, std::shared_ptr<ofxtest::PixelBuffer> right,
                          std::string& error) {
  if (!instance_) {
    error = "no effect instance";
    return false;
  }
  // The pair is checked before anything is replaced, so a refused call leaves the previous views
  // in place.
  if (!left || !right || !sameFormat(left->format(), right->format())) {
    error = "the left and the right view must have the same size and format";
    return false;
  }
  views_[0] = std::move(left);
  views_[1] = std::move(right);
  ofxtest::HostClip& source = instance_->clip(kOfxImageEffectSimpleSourceClipName);
  source.clearImages();
  source.describe(views_[0]->format());
  source.setImage(views_[0], std::nullopt, 0);
  source.setImage(views_[1], std::nullopt, 1);
  // One format is enough for the output of both eyes, since the two views were found equal above;
  // render holds its buffer to the same format.
  instance_->clip(kOfxImageEffectOutputClipName).describe(views_[0]->format());
  return true;
}

bool StereoHost::render(int view, ofxtest::PixelBuffer& output, std::string& error) {
  if (!instance_) {
    error = "no effect instance";
    return false;
  }
  if (view != 0 && view != 1) {
    error = "there is no eye view " + std::to_string(view);
    return false;
  }
  // Testing the left view is enough, as setViews stores both or neither.
  if (!views_[0]) {
    error = "no views to render";
    return false;
  }
  if (!sameFormat(output.format(), views_[0]->format())) {
    error = "the output must have the size and format of the views";
    return false;
  }

  ofxtest::HostClip& source = instance_->clip(kOfxImageEffectSimpleSourceClipName);
  ofxtest::HostClip& out = instance_->clip(kOfxImageEffectOutputClipName);
  // The source's plain image is the eye being rendered, as a stereo host hands it out.
  source.setImage(views_[view]);
  out.clearImages();
  // The caller owns the output, so the shared pointer gets a deleter that does nothing. The clip
  // must not keep this pointer beyond the call, which is why its images are cleared again before
  // returning.
  out.setImage(std::shared_ptr<ofxtest::PixelBuffer>(&output, [](ofxtest::PixelBuffer*) {}));

  const OfxRectI& b = output.format().bounds;
  ofxtest::PropertySet args("render", &host_.log());
  // The render window is the whole of the output's bounds, and `view` tells the effect which eye
  // to draw.
  ofxtest::defineRenderArguments(args, 0.0, b, 2, view);
  if (openCL_) {
    openCL_->setRenderArguments(args, true);
    effects_.useOpenCLImages(openCL_);
  }

  bool ok = act(kOfxImageEffectActionRender, instance_->handle(), &args, error);

  if (openCL_) {
    // Switched off whether or not the render succeeded, so the OpenCL mode lasts for this one
    // action.
    effects_.useOpenCLImages(nullptr);
    if (ok && output.openCLImage) {
      const cl_int read = openCL_->readImage(static_cast<cl_mem>(output.openCLImage), ofxtest::openCLLayout(output));
      if (read != CL_SUCCESS) {
        error = "cannot read the output back from OpenCL: error " + std::to_string(read);
        ok = false;
      }
    } else if (ok) {
      // Success without an output image means that nothing was drawn for the caller to read, so it
      // is turned into a failure.
      error = "the effect fetched no output image";
      ok = false;
    }
    // Done after the read-back, which still needs the output's image, and on failure as well. The
    // pointers are reset because the view's buffer is used again by later renders and must not
    // name a released image.
    for (ofxtest::PixelBuffer* buffer : {views_[view].get(), &output}) {
      if (buffer->openCLImage) openCL_->releaseImage(static_cast<cl_mem>(buffer->openCLImage));
      buffer->openCLImage = nullptr;
    }
  }
  out.clearImages();
  return ok;
}

// Reports a user's click to the effect as an instance change between a begin and an end action.
// The type check also ensures that there is an instance to send them to.
bool StereoHost::pressButton(const std::string& name, std::string& error) {
  if (!typedParam(name, kOfxParamTypePushButton, error)) return false;
  ofxtest::PropertySet reason("instance changed", &host_.log());
  reason.defineString(kOfxPropChangeReason, {kOfxChangeUserEdited});
  ofxtest::PropertySet changed("instance changed", &host_.log());
  changed.defineString(kOfxPropType, {kOfxTypeParameter});
  changed.defineString(kOfxPropName, {name});
  changed.defineString(kOfxPropChangeReason, {kOfxChangeUserEdited});
  changed.defineDouble(kOfxPropTime, {0.0});
  changed.defineDouble(kOfxImageEffectPropRenderScale, {1.0, 1.0});
  if (!act(kOfxActionBeginInstanceChanged, instance_->handle(), &reason, error)) return false;
  const bool ok = act(kOfxActionInstanceChanged, instance_->handle(), &changed, error);
  // The end action is sent even if the change failed, so that the begin is always matched. Its
  // error has its own string, which keeps it from overwriting the reason the change itself gave.
  std::string endError;
  const bool ended = act(kOfxActionEndInstanceChanged, instance_->handle(), &reason, endError);
  if (ok && !ended) error = endError;
  return ok && ended;
}

}  // namespace s3d
