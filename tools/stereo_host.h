// A small OpenFX host for the stereoscopic adjust effect, built on the test host: it
// loads a plug-in binary with dlopen as a host does, describes the effect, makes one
// instance in the Filter context, sets its parameters, renders eye views over pixel
// buffers (on the CPU through the host's threads, or through the host's OpenCL queue)
// and presses its push buttons. The command-line driver and the benchmarks use it.
//
// A session:
//   s3d::StereoHost host;
//   if (!host.open(s3d::defaultBundlePath(), s3d::kEffectIdentifier, error)) ...
//   host.setDouble("Zoom", 0.05, error);
//   host.setViews(left, right, error);
//   host.render(0, leftOutput, error);
//
// Everything happens at time 0, over the whole frame, at render scale 1.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/host/image_effect_suite.h"
#include "tests/host/message_suite.h"
#include "tests/host/module_suites.h"
#include "tests/host/multi_thread_suite.h"
#include "tests/host/param_suite.h"
#include "tests/host/pixel_buffer.h"
#include "tests/host/plugin_binary.h"
#include "tests/host/progress_suite.h"
#include "tests/host/test_host.h"

namespace ofxtest {
class OpenCLHost;
}

namespace s3d {

// The identifier under which the bundle offers the effect.
constexpr char kEffectIdentifier[] = "com.quonmark:Vantrel.Stereoscopic3DAdjust";

struct StereoHostSettings {
  // Offer the host's OpenCL program suite and render through the host's OpenCL queue.
  bool openCL = false;
  // What the multithread suite reports as the number of CPUs; 0: every hardware thread.
  unsigned threads = 0;
};

// The effect's bundle in this build tree.
std::string defaultBundlePath();

// The binary file inside a bundle folder ("X.ofx.bundle/Contents/Linux-x86-64/X.ofx");
// any other path is taken as the binary itself.
std::string pluginBinaryPath(const std::string& path);

// A short text for an OpenFX status ("kOfxStatFailed", ...).
std::string statusName(OfxStatus status);

class StereoHost {
 public:
  explicit StereoHost(const StereoHostSettings& settings = {});
  ~StereoHost();
  StereoHost(const StereoHost&) = delete;
  StereoHost& operator=(const StereoHost&) = delete;

  // Loads the binary (a .ofx file or a .ofx.bundle folder), finds the plug-in with that
  // identifier, and sends it load, describe, describe in the Filter context and create
  // instance. False with the reason in `error`; the host is then closed.
  bool open(const std::string& path, const std::string& identifier, std::string& error);
  bool isOpen() const { return instance_ != nullptr; }
  // Destroys the instance and unloads the plug-in and the binary (also done at
  // destruction).
  void close();

  // What the describe action answered for "OfxImageEffectPropOpenCLSupported".
  bool openCLSupported() const { return openCLSupported_; }

  // The instance's parameter of that name, or null.
  ofxtest::HostParam* param(const std::string& name);
  // Parameter values, as a user sets them in a host: the parameter must exist, be of
  // the type, and the value must lie within the range the effect declared (for a
  // choice, one of its options). False with the reason in `error`.
  bool setDouble(const std::string& name, double value, std::string& error);
  bool setChoice(const std::string& name, int option, std::string& error);
  bool setBoolean(const std::string& name, bool value, std::string& error);
  bool getDouble(const std::string& name, double& value, std::string& error);

  // The stereo pair: both views of the "Source" clip, of one format and size. The host
  // hands them out as the clip's eye views 0 and 1, and during the render of an eye as
  // the clip's image.
  bool setViews(std::shared_ptr<ofxtest::PixelBuffer> left, std::shared_ptr<ofxtest::PixelBuffer> right,
                std::string& error);
  // Renders eye view `view` (0 left, 1 right) of the whole frame into `output`, which
  // must have the format and bounds of the views. With OpenCL the output's pixels are
  // read back from the host's OpenCL image once the queue has finished.
  bool render(int view, ofxtest::PixelBuffer& output, std::string& error);
  // Presses a push button: begin instance changed, instance changed for the parameter
  // and end instance changed, as a user edit at time 0.
  bool pressButton(const std::string& name, std::string& error);

  // The instance's handle on the host side (its clips, properties and parameters).
  ofxtest::HostEffectInstance* instance() { return instance_; }
  // The host's services, for what the effect reported.
  ofxtest::TestHost& host() { return host_; }
  ofxtest::ProgressSuite& progress() { return progress_; }
  ofxtest::MessageSuite& messages() { return messages_; }
  ofxtest::MultiThreadSuite& threads() { return threads_; }

 private:
  bool act(const char* action, const void* handle, ofxtest::PropertySet* inArgs, std::string& error);
  ofxtest::HostParam* typedParam(const std::string& name, const char* type, std::string& error);

  // Every suite the module fetches on load, as the tests' hosts have them.
  ofxtest::ModuleSuites suites_;
  ofxtest::TestHost& host_;
  ofxtest::ParamSuite& params_;
  ofxtest::ImageEffectSuite& effects_;
  ofxtest::MultiThreadSuite& threads_;
  ofxtest::MessageSuite& messages_;
  ofxtest::ProgressSuite& progress_;
  ofxtest::OpenCLHost* openCL_ = nullptr;
  std::unique_ptr<ofxtest::PluginBinary> binary_;
  int plugin_ = -1;
  bool loaded_ = false;
  bool openCLSupported_ = false;
  ofxtest::HostEffectInstance* instance_ = nullptr;
  std::shared_ptr<ofxtest::PixelBuffer> views_[2];
};

}  // namespace s3d
