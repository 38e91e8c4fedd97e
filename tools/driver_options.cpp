/*
 * Turns the command line into a DriverOptions and writes the help, both from one table of the
 * effect's parameters. parseDriverOptions walks the arguments once, looks each parameter option up
 * in the table, and converts its value by the option's kind and range. Conflicts between options
 * and the number of files are judged only after the walk, so the order of the arguments does not
 * matter for them. Since the help and the refusals take their ranges from the table too, a changed
 * limit shows in all three places.
 */
#include "tools/driver_options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "effect/stereoscopic3d_adjust_names.h"

namespace s3d {
namespace {

// A finite number. strtod reports ERANGE for a number below the smallest normal one
// too ("1e-320"); it then answers the nearest double, which is the number meant. Only
// a number too large for a double (an infinite answer) is refused.
bool parseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  const char* begin = text.c_str();
  char* end = nullptr;
  const double parsed = std::strtod(begin, &end);
  // The text must be used up: for "0.5x" strtod stops after three of four characters, and the text
  // is refused. strtod also reads "inf" and "nan", which the finite test turns away.
  if (end != begin + text.size() || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

// A range's ends as the help writes them: "-0.5", "44.999".
std::string numberText(double value) {
  char text[32];
  // Six significant digits are enough for the table's limits: -44.999 comes out whole and 0.5
  // without trailing zeros.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Takes a lower-case name or plain decimal digits without a sign. A name's place in the array is
// its option number, so "right" gives 2. The upper limit is left to the caller: "7" succeeds here.
bool parseChoice(const std::string& text, int& option) {
  static const char* const names[] = {"none", "left", "right", "both"};
  for (int i = 0; i < 4; ++i)
    if (text == names[i]) {
      option = i;
      return true;
    }
  // Nine digits make at most 999999999, which fits a 32-bit int, so the sum below cannot overflow.
  // An empty text has to be refused here, as the loop would let it through as 0.
  if (text.empty() || text.size() > 9) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  option = value;
  return true;
}

// The spellings are matched exactly, so "On" is refused; `flag` is left untouched then.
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

// The pointer leads into the static table and stays valid while the program runs. Null means that
// the name sets no parameter, which is no error yet: the caller has further options of its own.
const ParamOption* findParamOption(const std::string& option) {
  for (const ParamOption& p : paramOptions())
    if (option == p.option) return &p;
  return nullptr;
}

}  // namespace

// Built on the first call and never changed afterwards. The order of the rows is the order of the
// help's lines. For a choice, `high` is the largest option number accepted; the limits of a
// boolean are not read.
const std::vector<ParamOption>& paramOptions() {
  static const std::vector<ParamOption> options = {
      {"--horizontal", kParamHorizontal, ParamKind::Double, "X", "horizontal offset", -0.5, 0.5},
      {"--vertical", kParamVertical, ParamKind::Double, "X", "vertical offset", -0.5, 0.5},
      {"--zoom", kParamZoom, ParamKind::Double, "X", "zoom", -0.5, 0.5},
      {"--keystone", kParamKeystone, ParamKind::Double, "X", "keystone", -0.15, 0.15},
      {"--rotation", kParamRotation, ParamKind::Double, "DEGREES", "rotation", -44.999, 44.999},
      {"--flip-horizontal", kParamFlipHorizontal, ParamKind::Choice, "EYES", "horizontal flip", 0, 3},
      {"--flip-vertical", kParamFlipVertical, ParamKind::Choice, "EYES", "vertical flip", 0, 3},
      {"--auto-crop", kParamAutoCrop, ParamKind::Boolean, "on|off", "automatic crop", 0, 1},
      {"--crop", kParamCrop, ParamKind::Double, "X", "crop while --auto-crop is off", 0, 0.5},
      {"--floating-window-left", kParamFloatingWindowLeft, ParamKind::Double, "X", "left floating window", 0, 0.5},
      {"--floating-window-right", kParamFloatingWindowRight, ParamKind::Double, "X", "right floating window", 0, 0.5},
  };
  return options;
}

std::string optionValues(const ParamOption& option) {
  switch (option.kind) {
    case ParamKind::Double:
      return "from " + numberText(option.low) + " to " + numberText(option.high);
    case ParamKind::Choice:
      return "none, left, right or both (or " + numberText(option.low) + " to " + numberText(option.high) + ")";
    case ParamKind::Boolean:
      break;
  }
  return "on or off";
}

// Everything is gathered in a local result and copied out at the end, so a refused command line
// leaves `options` as it was.
bool parseDriverOptions(const std::vector<std::string>& args, DriverOptions& options, std::string& error) {
  DriverOptions result;
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty argument count as files, and so does everything after "--": in "--
    // -a.png b.png" the first file is "-a.png".
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Help drops whatever was parsed before it and needs no files. A mistake further left is still
    // reported first, because the walk has not reached this argument by then.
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
    // Only long options are split, and at the first '=': "--output-dir=a=b" gives the folder
    // "a=b", while "-o=a" stays whole and is refused as unknown.
    if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      hasValue = true;
    }
    // Options without a value must be dealt with before the value is fetched below, or they would
    // swallow the file name that follows them.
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
    // Checked before the value is fetched, so that a misspelt last option is called unknown rather
    // than short of a value. It also guarantees that `param` is set in the last branch below.
    if (!param && name != "--depth" && name != "-o" && name != "--output-dir" && name != "--bundle") {
      error = "unknown option " + name;
      return false;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like, which is what lets "--vertical -0.02"
      // pass a negative number. The index moves on, so the value is not examined as an option
      // itself.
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
      bool parsed = false, inRange = true;
      switch (param->kind) {
        case ParamKind::Double:
          parsed = parseNumber(value, setting.number);
          // After a failed parse the number is still 0, so this result says nothing about the
          // text; `parsed` is therefore tested first below.
          inRange = setting.number >= param->low && setting.number <= param->high;
          break;
        case ParamKind::Choice:
          // A number past the last option counts as not parsed, so "4" for a flip is answered with
          // the list of accepted values. parseChoice yields no negative number, so the lower end
          // needs no test.
          parsed = parseChoice(value, setting.option) && setting.option <= param->high;
          break;
        case ParamKind::Boolean:
          parsed = parseFlag(value, setting.flag);
          break;
      }
      if (!parsed) {
        const std::string expected = param->kind == ParamKind::Double ? "a number" : optionValues(*param);
        error = name + " takes " + expected + ", not \"" + value + "\"";
        return false;
      }
      if (!inRange) {
        error = name + " takes values " + optionValues(*param) + ", not " + value;
        return false;
      }
      // An option given twice adds two settings, in the order given.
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
  // The folder has a default, so its text cannot tell whether the user asked for one; the separate
  // mark can.
  if (result.mode == DriverMode::AutoAlign && result.outputDirGiven) {
    error = "Auto Align prints the values it finds and writes no files";
    return false;
  }
  result.left = files[0];
  result.right = files[1];
  options = result;
  return true;
}

namespace {

// The help's line for each parameter option: "  --vertical X  vertical offset, from -0.5
// to 0.5", the descriptions in one column.
std::string parameterLines() {
  std::string lines;
  for (const ParamOption& p : paramOptions()) {
    std::string head = std::string("  ") + p.option + " " + p.value;
    // Descriptions start in column 29 counted from 0. The longest head, "  --floating-window-right
    // X", has 27 characters and just reaches it with two blanks; "  --vertical X" has 14 and gets
    // 15. A longer head would keep its two blanks and push its description to the right.
    head.resize(std::max<std::size_t>(head.size() + 2, 29), ' ');
    lines += head + p.what + (p.kind == ParamKind::Double ? ", " : ": ") + optionValues(p) + "\n";
  }
  return lines;
}

}  // namespace

// Only the parameter lines follow the table. An option that parseDriverOptions handles by name
// needs its lines written here by hand.
std::string driverUsage(const std::string& program, const std::string& defaultBundle) {
  return "Usage: " + program +
         " [options] LEFT.png RIGHT.png\n"
         "\n"
         "Loads the stereoscopic 3D adjust effect through the OpenFX API, as a host does,\n"
         "and renders both eye views of the stereo pair LEFT.png / RIGHT.png with the\n"
         "parameter values given, or runs Auto Align on the pair.\n"
         "\n"
         "Effect parameters (0, none or on by default; the ranges are the effect's own):\n" +
         parameterLines() +
         "\n"
         "Rendering:\n"
         "  -o, --output-dir DIR       write DIR/left.png and DIR/right.png (default: out)\n"
         "  --depth 8|float            render 8-bit RGBA (written as 8-bit PNG, the default)\n"
         "                             or float RGBA (written as 16-bit PNG)\n"
         "  --opencl                   render through the host's OpenCL queue\n"
         "\n"
         "Auto Align:\n"
         "  --auto-align               press the effect's Auto Align button on the pair and\n"
         "                             print the values it finds (the flips and --auto-crop\n"
         "                             given are taken into account)\n"
         "\n"
         "  --bundle PATH              the effect's .ofx.bundle folder or .ofx file\n"
         "                             (default: " +
         defaultBundle +
         ")\n"
         "  -h, --help                 this text\n";
}

}  // namespace s3d
