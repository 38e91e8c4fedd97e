/*
 * Runs a stereoscopic effect over a pair of PNG views from the command line. driverMain parses the
 * arguments and answers a help request itself; runDriver then loads both pictures, opens the
 * effect in a StereoHost, applies the settings and hands over the views, in that order. From there
 * it either renders both eyes to PNG files or presses the auto-align button and prints the values
 * the effect then holds. Each step that fails ends the run with a line on the error stream and a
 * non-success exit code.
 */
#include "tools/driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "effect/stereoscopic3d_adjust_names.h"
#include "tools/png_io.h"
#include "tools/stereo_host.h"

namespace s3d {
namespace {

// Compared with the id of the messages the effect posts, so it has to match the effect's spelling
// exactly.
constexpr char kCouldNotAutoCorrect[] = "CouldNotAutoCorrect";

}  // namespace

// Copies a PNG into an RGBA image whose bounds start at (0, 0). The float form divides by the
// file's own maximum, so 255 in an 8-bit file and 65535 in a 16-bit one both become 1.0.
std::shared_ptr<ofxtest::PixelBuffer> viewBuffer(const PngImage& png, bool floats) {
  ofxtest::ImageFormat format;
  format.type = floats ? ofxtest::ChannelType::Float : ofxtest::ChannelType::Byte;
  format.order = ofxtest::ChannelOrder::RGBA;
  format.bounds = OfxRectI{0, 0, png.width, png.height};
  auto buffer = std::make_shared<ofxtest::PixelBuffer>(format);
  const unsigned maximum = png.bitDepth == 16 ? 65535u : 255u;
  for (int row = 0; row < png.height; ++row) {
    const int y = png.height - 1 - row;  // the file's top row is the image's highest row
    for (int x = 0; x < png.width; ++x) {
      const std::uint16_t* in = png.pixel(x, row);
      unsigned char* out = buffer->pixel(x, y);
      if (floats) {
        float rgba[4];
        for (int c = 0; c < 4; ++c) rgba[c] = float(in[c]) / float(maximum);
        std::memcpy(out, rgba, sizeof rgba);
      } else {
        // Adding half the divisor rounds to nearest: 32768 gives (8355840 + 32767) / 65535 = 128.
        // The largest sum, 16744192, fits easily in 32 bits.
        for (int c = 0; c < 4; ++c) out[c] = png.bitDepth == 16 ? (in[c] * 255u + 32767u) / 65535u : in[c];
      }
    }
  }
  return buffer;
}

namespace {

// A rendered view as a PNG picture: 8-bit images as 8-bit samples, float ones clamped
// to 0..1 as 16-bit samples.
PngImage pngOf(ofxtest::PixelBuffer& buffer) {
  PngImage png;
  png.width = buffer.width();
  png.height = buffer.height();
  const bool floats = buffer.format().type == ofxtest::ChannelType::Float;
  png.bitDepth = floats ? 16 : 8;
  png.rgba.resize(png.sampleCount());
  const OfxRectI& b = buffer.format().bounds;
  for (int row = 0; row < png.height; ++row) {
    // The upper bound is exclusive and the bounds need not start at zero, so row 0 of the file
    // reads y2 - 1 and columns count from x1.
    const int y = b.y2 - 1 - row;
    for (int x = 0; x < png.width; ++x) {
      const unsigned char* in = buffer.pixel(b.x1 + x, y);
      std::uint16_t* out = png.pixel(x, row);
      if (floats) {
        float rgba[4];
        std::memcpy(rgba, in, sizeof rgba);
        for (int c = 0; c < 4; ++c) {
          // NaN becomes 0 and infinities go to the nearer end, so the rounding below stays within
          // 0 to 65535; 0.5 becomes 32768.
          const float v = std::isnan(rgba[c]) ? 0.0f : std::min(1.0f, std::max(0.0f, rgba[c]));
          out[c] = std::uint16_t(std::lround(double(v) * 65535.0));
        }
      } else {
        for (int c = 0; c < 4; ++c) out[c] = in[c];
      }
    }
  }
  return png;
}

// Applies the settings in the order given and stops at the first one refused; those before it have
// already been passed to the host.
bool applySettings(StereoHost& host, const std::vector<ParamSetting>& settings, std::string& error) {
  for (const ParamSetting& s : settings) {
    bool ok = false;
    switch (s.kind) {
      case ParamKind::Double:
        ok = host.setDouble(s.name, s.number, error);
        break;
      case ParamKind::Choice:
        ok = host.setChoice(s.name, s.option, error);
        break;
      case ParamKind::Boolean:
        ok = host.setBoolean(s.name, s.flag, error);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

std::string valueText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

// Writes left.png and right.png in the output folder. The left view is written before the right
// one is rendered, so a failure on the right leaves left.png behind; the paths are printed only
// when both succeed.
int renderViews(StereoHost& host, const DriverOptions& options, std::ostream& out, std::ostream& err,
                const ofxtest::ImageFormat& format) {
  std::error_code ec;
  const std::filesystem::path folder(options.outputDir);
  // A folder that already exists also makes this return false, so only the error code tells a real
  // failure.
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    err << "cannot create the folder " << options.outputDir << ": " << ec.message() << "\n";
    return kExitFailed;
  }
  static const char* const eyes[] = {"left", "right"};
  std::string written[2];
  for (int view = 0; view < 2; ++view) {
    ofxtest::PixelBuffer output(format);
    std::string error;
    if (!host.render(view, output, error)) {
      err << "the " << eyes[view] << " view did not render: " << error << "\n";
      return kExitFailed;
    }
    written[view] = (folder / (std::string(eyes[view]) + ".png")).string();
    if (!writePng(written[view], pngOf(output), error)) {
      err << error << "\n";
      return kExitFailed;
    }
  }
  out << "left view:  " << written[0] << "\n"
      << "right view: " << written[1] << "\n";
  return kExitOK;
}

}  // namespace

// A successful button press does not prove that an analysis ran, so the outcome is judged from the
// messages and progress events the press added.
int autoAlign(StereoHost& host, const std::string& left, const std::string& right, std::ostream& out,
              std::ostream& err) {
  // Taken before the press, so that only later entries count as its result.
  const std::size_t eventsBefore = host.progress().events().size();
  const std::size_t messagesBefore = host.messages().messages().size();
  std::string error;
  if (!host.pressButton(kParamAutoAlignButton, error)) {
    err << "Auto Align failed: " << error << "\n";
    return kExitFailed;
  }
  const std::vector<ofxtest::ProgressSuite::Event> events = host.progress().events();
  const bool started = std::any_of(events.begin() + std::ptrdiff_t(eventsBefore), events.end(),
                                   [](const ofxtest::ProgressSuite::Event& e) { return e.function == "start"; });
  const std::vector<ofxtest::MessageSuite::Message> messages = host.messages().messages();
  // Looked at before the missing start event, so an effect that reports no correction without
  // starting progress still gets this more exact answer.
  for (std::size_t i = messagesBefore; i < messages.size(); ++i)
    if (messages[i].id == kCouldNotAutoCorrect) {
      err << "Auto Align found no correction for this pair (the effect's message " << kCouldNotAutoCorrect << ")\n";
      return kExitFailed;
    }
  if (!started) {
    err << "Auto Align did not run: the effect started no analysis when its " << kParamAutoAlignButton
        << " was pressed (this build of the effect has no Auto Align)\n";
    return kExitFailed;
  }

  struct Found {
    const char* option;
    const char* name;
    double value;
  } found[] = {{"--vertical", kParamVertical, 0.0},
               {"--zoom", kParamZoom, 0.0},
               {"--keystone", kParamKeystone, 0.0},
               {"--rotation", kParamRotation, 0.0}};
  // All four values are read before the first is printed, so a failed read leaves no partial list.
  for (Found& f : found) {
    if (!host.getDouble(f.name, f.value, error)) {
      err << "cannot read the values Auto Align found: " << error << "\n";
      return kExitFailed;
    }
  }
  out << "Auto Align on " << left << " and " << right << " found:\n";
  for (const Found& f : found) out << "  " << f.option << " " << valueText(f.value) << "\n";
  return kExitOK;
}

int runDriver(const DriverOptions& options, std::ostream& out, std::ostream& err) {
  PngImage left, right;
  std::string error;
  // The right picture is not read if the left one fails, so the error text belongs to the first
  // failure.
  if (!readPng(options.left, left, error) || !readPng(options.right, right, error)) {
    err << error << "\n";
    return kExitFailed;
  }
  if (left.width != right.width || left.height != right.height) {
    err << "the views differ in size: " << options.left << " is " << left.width << " x " << left.height << ", "
        << options.right << " is " << right.width << " x " << right.height << "\n";
    return kExitFailed;
  }

  StereoHostSettings settings;
  settings.openCL = options.openCL;
  StereoHost host(settings);
  if (!host.open(options.bundle.empty() ? defaultBundlePath() : options.bundle, kEffectIdentifier, error)) {
    err << error << "\n";
    return kExitFailed;
  }
  if (options.openCL && !host.openCLSupported()) {
    err << "the effect does not render through OpenCL with this host\n";
    return kExitFailed;
  }
  if (!applySettings(host, options.settings, error)) {
    err << error << "\n";
    return kExitFailed;
  }
  std::shared_ptr<ofxtest::PixelBuffer> leftView = viewBuffer(left, options.floatDepth);
  std::shared_ptr<ofxtest::PixelBuffer> rightView = viewBuffer(right, options.floatDepth);
  // Both output images take the left view's format, which the equal sizes and shared depth above
  // make right for either eye.
  const ofxtest::ImageFormat format = leftView->format();
  if (!host.setViews(leftView, rightView, error)) {
    err << error << "\n";
    return kExitFailed;
  }
  // Auto-align only prints its values; no picture is written in this mode.
  if (options.mode == DriverMode::AutoAlign) return autoAlign(host, options.left, options.right, out, err);
  return renderViews(host, options, out, err, format);
}

int driverMain(const std::string& program, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  DriverOptions options;
  std::string error;
  if (!parseDriverOptions(args, options, error)) {
    err << program << ": " << error << "\n"
        << "Try '" << program << " --help'.\n";
    return kExitUsage;
  }
  if (options.mode == DriverMode::Help) {
    out << driverUsage(program, defaultBundlePath());
    return kExitOK;
  }
  return runDriver(options, out, err);
}

}  // namespace s3d
