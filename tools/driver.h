// The command-line driver: reads a stereo pair from PNG files, loads the effect's
// bundle through the OpenFX API as a host does, and renders both eye views to PNG files
// or runs Auto Align and prints the values it finds.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/host/pixel_buffer.h"
#include "tools/driver_options.h"
#include "tools/png_io.h"
#include "tools/stereo_host.h"

namespace s3d {

// Exit statuses.
constexpr int kExitOK = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// A PNG picture as the host's image of a view: RGBA, 8-bit (16-bit files rounded to 8
// bits) or float (samples divided by the depth's largest value), rows bottom first.
std::shared_ptr<ofxtest::PixelBuffer> viewBuffer(const PngImage& png, bool floats);

// Presses Auto Align on the pair the host holds and prints the values the effect wrote
// into its parameters, as options ("  --vertical -0.020000"), after a line naming the
// two files. A run that ends with the effect's message "CouldNotAutoCorrect", or a
// press that starts no analysis, is a failure.
int autoAlign(StereoHost& host, const std::string& left, const std::string& right, std::ostream& out,
              std::ostream& err);

// Runs the driver with parsed options: results go to `out`, failures to `err`.
int runDriver(const DriverOptions& options, std::ostream& out, std::ostream& err);

// Parses the arguments that follow the program name, then runs the driver.
int driverMain(const std::string& program, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace s3d
