#include "tools/driver_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "effect/stereoscopic3d_adjust_names.h"

namespace s3d {
namespace {

bool parseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(begin, &end);
  if (end != begin + text.size() || errno == ERANGE || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

bool parseChoice(const std::string& text, int& option) {
  static const char* const names[] = {"none", "left", "right", "both"};
  for (int i = 0; i < 4; ++i)
    if (text == names[i]) {
      option = i;
      return true;
    }
  if (text.empty() || text.size() > 9) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  option = value;
  return true;
}

bool parseFlag(const std::string& text, bool& flag) {
  if (text == "on" || text == "true" || text == "yes" || text == "1") {
    flag = true;
    return true;
  }
  if (text == "off" || text == "false" || text == "no" || text == "0") {
    flag = false;
    return true;
  }
  return false;
}

const ParamOption* findParamOption(const std::string& option) {
  for (const ParamOption& p : paramOptions())
    if (option == p.option) return &p;
  return nullptr;
}

}  // namespace

const std::vector<ParamOption>& paramOptions() {
  static const std::vector<ParamOption> options = {
      {"--horizontal", kParamHorizontal, ParamKind::Double},
      {"--vertical", kParamVertical, ParamKind::Double},
      {"--zoom", kParamZoom, ParamKind::Double},
      {"--keystone", kParamKeystone, ParamKind::Double},
      {"--rotation", kParamRotation, ParamKind::Double},
      {"--flip-horizontal", kParamFlipHorizontal, ParamKind::Choice},
      {"--flip-vertical", kParamFlipVertical, ParamKind::Choice},
      {"--auto-crop", kParamAutoCrop, ParamKind::Boolean},
      {"--crop", kParamCrop, ParamKind::Double},
      {"--floating-window-left", kParamFloatingWindowLeft, ParamKind::Double},
      {"--floating-window-right", kParamFloatingWindowRight, ParamKind::Double},
  };
  return options;
}

bool parseDriverOptions(const std::vector<std::string>& args, DriverOptions& options, std::string& error) {
  DriverOptions result;
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      options = DriverOptions();
      options.mode = DriverMode::Help;
      return true;
    }

    // "--name=value" or "--name value"
    std::string name = arg;
    std::string value;
    bool hasValue = false;
    const std::size_t equals = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      hasValue = true;
    }
    const bool flagOption = name == "--opencl" || name == "--auto-align";
    if (flagOption) {
      if (hasValue) {
        error = name + " takes no value";
        return false;
      }
      if (name == "--opencl")
        result.openCL = true;
      else
        result.mode = DriverMode::AutoAlign;
      continue;
    }
    const ParamOption* param = findParamOption(name);
    if (!param && name != "--depth" && name != "-o" && name != "--output-dir" && name != "--bundle") {
      error = "unknown option " + name;
      return false;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return false;
      }
      value = args[++i];
    }

    if (name == "--depth") {
      if (value != "8" && value != "float") {
        error = "--depth takes 8 or float, not \"" + value + "\"";
        return false;
      }
      result.floatDepth = value == "float";
    } else if (name == "-o" || name == "--output-dir") {
      if (value.empty()) {
        error = name + " needs a folder";
        return false;
      }
      result.outputDir = value;
      result.outputDirGiven = true;
    } else if (name == "--bundle") {
      if (value.empty()) {
        error = "--bundle needs a path";
        return false;
      }
      result.bundle = value;
    } else {
      ParamSetting setting;
      setting.name = param->name;
      setting.kind = param->kind;
      bool parsed = false;
      const char* expected = "";
      switch (param->kind) {
        case ParamKind::Double:
          parsed = parseNumber(value, setting.number);
          expected = "a number";
          break;
        case ParamKind::Choice:
          parsed = parseChoice(value, setting.option);
          expected = "none, left, right, both or an option number";
          break;
        case ParamKind::Boolean:
          parsed = parseFlag(value, setting.flag);
          expected = "on or off";
          break;
      }
      if (!parsed) {
        error = name + " takes " + expected + ", not \"" + value + "\"";
        return false;
      }
      result.settings.push_back(setting);
    }
  }

  if (files.size() != 2) {
    error = "give two PNG files, the left and the right view (" + std::to_string(files.size()) + " given)";
    return false;
  }
  if (result.mode == DriverMode::AutoAlign && result.openCL) {
    error = "--opencl renders through OpenCL; Auto Align renders nothing";
    return false;
  }
  if (result.mode == DriverMode::AutoAlign && result.outputDirGiven) {
    error = "Auto Align prints the values it finds and writes no files";
    return false;
  }
  result.left = files[0];
  result.right = files[1];
  options = result;
  return true;
}

std::string driverUsage(const std::string& program, const std::string& defaultBundle) {
  return "Usage: " + program +
         " [options] LEFT.png RIGHT.png\n"
         "\n"
         "Loads the stereoscopic 3D adjust effect through the OpenFX API, as a host does,\n"
         "and renders both eye views of the stereo pair LEFT.png / RIGHT.png with the\n"
         "parameter values given, or runs Auto Align on the pair.\n"
         "\n"
         "Effect parameters (defaults and ranges are the effect's own):\n"
         "  --horizontal X             horizontal offset (Horizontal), -0.5 to 0.5\n"
         "  --vertical X               vertical offset, -0.5 to 0.5\n"
         "  --zoom X                   Zoom, -0.5 to 0.5\n"
         "  --keystone X               Keystone, -0.15 to 0.15\n"
         "  --rotation DEGREES         Rotation, -44.999 to 44.999\n"
         "  --flip-horizontal EYES     FlipHorizontal: none, left, right or both\n"
         "  --flip-vertical EYES       FlipVertical: none, left, right or both\n"
         "  --auto-crop on|off         AutoCrop (on by default)\n"
         "  --crop X                   Crop, 0 to 0.5 (used while AutoCrop is off)\n"
         "  --floating-window-left X   FloatingWindowLeft, 0 to 0.5\n"
         "  --floating-window-right X  FloatingWindowRight, 0 to 0.5\n"
         "\n"
         "Rendering:\n"
         "  -o, --output-dir DIR       write DIR/left.png and DIR/right.png (default: out)\n"
         "  --depth 8|float            render 8-bit RGBA (written as 8-bit PNG, the default)\n"
         "                             or float RGBA (written as 16-bit PNG)\n"
         "  --opencl                   render through the host's OpenCL queue\n"
         "\n"
         "Auto Align:\n"
         "  --auto-align               press the effect's Auto Align button on the pair and\n"
         "                             print the values it finds (the flips and AutoCrop\n"
         "                             given are taken into account)\n"
         "\n"
         "  --bundle PATH              the effect's .ofx.bundle folder or .ofx file\n"
         "                             (default: " +
         defaultBundle +
         ")\n"
         "  -h, --help                 this text\n";
}

}  // namespace s3d
