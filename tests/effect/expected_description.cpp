// The effect's parameter table, as the host must see it declared.
#include "tests/effect/expected_description.h"

namespace {

// Restates the parameter description as one flat, ordered list of `Write` records and reduces a
// host's call log to the same form. `expectedParamWrites` builds the list through `addDouble` and
// `addFlip`, which append a parameter's definition and then its properties; `writesOf` filters the
// log. Both results are vectors of `Write`, so comparing them also checks order: moving a
// `push_back` changes what is expected.
const std::string kVertical = "\xE5\x9E\x82\xE7\x9B\xB4  ";  // U+5782 U+76F4, two blanks

struct DoubleRow {
  std::string name;
  double increment;
  int digits;
  double displayMin, displayMax, min, max;
  const char* type;
  const char* parent;  // null: none
};

// The definition is recorded under the parameter set with index -1; the property writes that
// follow are recorded under the parameter's own name. Numbers pass through `valueText` because
// `Write` compares values as text. A row with a parent yields 11 writes, one without yields 10.
void addDouble(std::vector<Write>& w, const std::string& set, const DoubleRow& row) {
  const std::string& n = row.name;
  w.push_back({set, "paramDefine", n, -1, "OfxParamTypeDouble"});
  w.push_back({n, "setString", "OfxParamPropScriptName", 0, n});
  w.push_back({n, "setDouble", "OfxParamPropDefault", 0, ofxtest::valueText(0.0)});
  w.push_back({n, "setDouble", "OfxParamPropIncrement", 0, ofxtest::valueText(row.increment)});
  w.push_back({n, "setInt", "OfxParamPropDigits", 0, ofxtest::valueText(row.digits)});
  w.push_back({n, "setDouble", "OfxParamPropDisplayMin", 0, ofxtest::valueText(row.displayMin)});
  w.push_back({n, "setDouble", "OfxParamPropDisplayMax", 0, ofxtest::valueText(row.displayMax)});
  w.push_back({n, "setDouble", "OfxParamPropMin", 0, ofxtest::valueText(row.min)});
  w.push_back({n, "setDouble", "OfxParamPropMax", 0, ofxtest::valueText(row.max)});
  // The suffix completes the property value: "Angle" gives "OfxParamDoubleTypeAngle".
  w.push_back({n, "setString", "OfxParamPropDoubleType", 0, std::string("OfxParamDoubleType") + row.type});
  // A null parent means no write at all, not an empty one; building a `std::string` from null
  // would be undefined behaviour.
  if (row.parent) w.push_back({n, "setString", "OfxParamPropParent", 0, row.parent});
}

void addFlip(std::vector<Write>& w, const std::string& set, const std::string& n) {
  w.push_back({set, "paramDefine", n, -1, "OfxParamTypeChoice"});
  w.push_back({n, "setString", "OfxParamPropScriptName", 0, n});
  // The four options share one property name, so only the index, 0 to 3, tells them apart.
  for (int i = 0; i < 4; ++i) w.push_back({n, "setString", "OfxParamPropChoiceOption", i, ""});
  w.push_back({n, "setInt", "OfxParamPropDefault", 0, "0"});
  w.push_back({n, "setString", "OfxParamPropParent", 0, "AdjustmentsGroup"});
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Write& w) {
  return out << w.set << " | " << w.op << " | " << w.property << " [" << w.index << "] = \"" << w.value << "\"";
}

std::vector<Write> expectedParamWrites(const std::string& set) {
  std::vector<Write> w;
  const char *adjustments = "AdjustmentsGroup", *windows = "FloatingWindowsGroup";
  addDouble(w, set, {"Horizontal", 0.0001, 4, -0.1, 0.1, -0.5, 0.5, "NormalisedX", nullptr});
  // Each group is defined before the parameters that name it as parent, and expects no property
  // writes of its own.
  w.push_back({set, "paramDefine", adjustments, -1, "OfxParamTypeGroup"});
  addDouble(w, set, {kVertical, 0.0001, 4, -0.1, 0.1, -0.5, 0.5, "NormalisedX", adjustments});
  addDouble(w, set, {"Zoom", 0.0001, 4, -0.1, 0.1, -0.5, 0.5, "NormalisedX", adjustments});
  // The displayed range equals that of the offsets, but the hard limits are tighter: 0.15 either
  // way instead of 0.5.
  addDouble(w, set, {"Keystone", 0.0001, 4, -0.1, 0.1, -0.15, 0.15, "NormalisedX", adjustments});
  addDouble(w, set, {"Rotation", 0.001, 3, -15, 15, -44.999, 44.999, "Angle", adjustments});
  w.push_back({set, "paramDefine", "AutoAlignButton", -1, "OfxParamTypePushButton"});
  w.push_back({"AutoAlignButton", "setString", "OfxParamPropScriptName", 0, "AutoAlignButton"});
  w.push_back({"AutoAlignButton", "setInt", "OfxParamPropEnabled", 0, "1"});
  w.push_back({"AutoAlignButton", "setString", "OfxParamPropParent", 0, adjustments});
  addFlip(w, set, "FlipHorizontal");
  addFlip(w, set, "FlipVertical");
  w.push_back({set, "paramDefine", "AutoCrop", -1, "OfxParamTypeBoolean"});
  w.push_back({"AutoCrop", "setString", "OfxParamPropScriptName", 0, "AutoCrop"});
  w.push_back({"AutoCrop", "setInt", "OfxParamPropDefault", 0, "1"});
  addDouble(w, set, {"Crop", 0.001, 3, 0, 0.5, 0, 0.5, "NormalisedX", nullptr});
  w.push_back({set, "paramDefine", windows, -1, "OfxParamTypeGroup"});
  addDouble(w, set, {"FloatingWindowLeft", 0.0001, 4, 0, 0.25, 0, 0.5, "NormalisedX", windows});
  addDouble(w, set, {"FloatingWindowRight", 0.0001, 4, 0, 0.25, 0, 0.5, "NormalisedX", windows});
  w.push_back({set, "paramDefine", "Controls", -1, "OfxParamTypePage"});
  const std::string children[] = {
      "Horizontal",     kVertical,      "Zoom",     "Keystone", "Rotation",           "AutoAlignButton",
      "FlipHorizontal", "FlipVertical", "AutoCrop", "Crop",     "FloatingWindowLeft", "FloatingWindowRight"};
  // Children are indexed 0 to 11 in order of definition, without the groups. The bound must follow
  // the array's length when a parameter is added or removed.
  for (int i = 0; i < 12; ++i) w.push_back({"Controls", "setString", "OfxParamPropPageChild", i, children[i]});
  return w;
}

std::vector<Write> writesOf(const std::vector<ofxtest::Call>& calls) {
  std::vector<Write> out;
  for (const ofxtest::Call& c : calls) {
    // A refused write is dropped, so it shows up in a comparison as a missing entry.
    if (c.status != kOfxStatOK) continue;
    // `rfind` with position 0 is a prefix test: "setInt" gives 0 and stays, "getInt" gives `npos`
    // and is skipped.
    if (c.op != "paramDefine" && c.op.rfind("set", 0) != 0) continue;
    out.push_back({c.set, c.op, c.property, c.index, c.value});
  }
  return out;
}
