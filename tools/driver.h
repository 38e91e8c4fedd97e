// The command-line driver: reads a stereo pair from PNG files, loads the effect's
// bundle through the OpenFX API as a host does, and renders both eye views to PNG files
// or runs Auto Align and prints the values it finds.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/driver_options.h"

namespace s3d {

// Exit statuses.
constexpr int kExitOK = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Runs the driver with parsed options: results go to `out`, failures to `err`.
int runDriver(const DriverOptions &options, std::ostream &out, std::ostream &err);

// Parses the arguments that follow the program name, then runs the driver.
int driverMain(const std::string &program, const std::vector<std::string> &args, std::ostream &out,
               std::ostream &err);

}  // namespace s3d
