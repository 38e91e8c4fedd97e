// The command line of the driver: two PNG files (the left and the right view), the
// effect's parameter values by option, the pixel depth, OpenCL, and Auto Align.
#pragma once

#include <string>
#include <vector>

namespace s3d {

enum class ParamKind { Double, Choice, Boolean };

// An option that sets one of the effect's parameters.
struct ParamOption {
  const char* option;  // "--vertical"
  const char* name;    // the effect's parameter name
  ParamKind kind;
  const char* value;  // what the help calls its value: "X"
  const char* what;   // what the help says it sets: "vertical offset"
  double low, high;   // the effect's range for a double, the option numbers of a choice
};

// The values an option takes, as the help and the refusals say them: "from -0.5 to
// 0.5", "none, left, right or both (or 0 to 3)", "on or off".
std::string optionValues(const ParamOption& option);

// Every parameter option, in the order of the effect's controls.
const std::vector<ParamOption>& paramOptions();

// One parameter value given on the command line.
struct ParamSetting {
  std::string name;  // the effect's parameter name
  ParamKind kind = ParamKind::Double;
  double number = 0.0;  // for a double
  int option = 0;       // for a choice
  bool flag = false;    // for a boolean
};

enum class DriverMode { Render, AutoAlign, Help };

struct DriverOptions {
  DriverMode mode = DriverMode::Render;
  std::string left;               // PNG file of the left view
  std::string right;              // PNG file of the right view
  std::string outputDir = "out";  // the rendered views go to <dir>/left.png and <dir>/right.png
  bool outputDirGiven = false;
  std::string bundle;                  // empty: the effect's bundle in this build tree
  bool floatDepth = false;             // float RGBA pixels instead of 8-bit ones
  bool openCL = false;                 // render through the host's OpenCL queue
  std::vector<ParamSetting> settings;  // in command-line order
};

// Parses the arguments that follow the program name. False with the reason in `error`.
// Options take their value as the next argument or after '='; "--" ends the options.
bool parseDriverOptions(const std::vector<std::string>& args, DriverOptions& options, std::string& error);

// The help text.
std::string driverUsage(const std::string& program, const std::string& defaultBundle);

}  // namespace s3d
