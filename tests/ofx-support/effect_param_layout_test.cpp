// The stereoscopic adjust effect's parameters, groups and page, defined through the
// descriptors the way its describe-in-context does: the host must receive exactly
// these definitions and property writes, in this order, and an instance made from
// them must fetch and read every parameter by its exact name.
#include <gtest/gtest.h>

#include <map>

#include "ofx-support/param_set.h"
#include "tests/ofx-support/param_fixture.h"

using namespace OFX;

namespace {
// The kind of a row selects three things that must stay in step: the calls describe makes, the
// calls expectedCalls lists and the way the instance is read back.
enum class Kind { Double, Group, Choice, Boolean, PushButton, Page };

// One parameter of the table. Fields left out of an initialiser are zero, so a row of just a name
// and a kind has a null parent. The numeric fields and doubleType matter for Double rows, while a
// Boolean row uses defaultValue alone, as zero or not zero.
struct Row {
  const char* name;
  Kind kind;
  double defaultValue;
  double increment;
  int digits;
  // The display range is what a slider spans and lies within the hard range: Rotation shows -15 to
  // 15 but accepts -44.999 to 44.999.
  double displayMin, displayMax, min, max;
  DoubleTypeEnum doubleType;
  const char* parent;  // null: no parent
};

// The name is spelled as UTF-8 bytes, so it does not depend on the encoding of the source. The
// blanks belong to it: a lookup without them would ask for another name.
const char* const vertical = "\xe5\x9e\x82\xe7\x9b\xb4\x20\x20";  // the two characters, then two blanks
const char* const adjustments = "AdjustmentsGroup";
const char* const floating = "FloatingWindowsGroup";

// The order is part of the test and also a precondition of describe: a group must stand before the
// rows that name it as parent, and the page must stand after all its children, since both are
// looked up among what is already defined.
const Row rows[] = {
    {"Horizontal", Kind::Double, 0, 0.0001, 4, -0.1, 0.1, -0.5, 0.5, eDoubleTypeNormalisedX, nullptr},
    {adjustments, Kind::Group},
    {vertical, Kind::Double, 0, 0.0001, 4, -0.1, 0.1, -0.5, 0.5, eDoubleTypeNormalisedX, adjustments},
    {"Zoom", Kind::Double, 0, 0.0001, 4, -0.1, 0.1, -0.5, 0.5, eDoubleTypeNormalisedX, adjustments},
    {"Keystone", Kind::Double, 0, 0.0001, 4, -0.1, 0.1, -0.15, 0.15, eDoubleTypeNormalisedX, adjustments},
    {"Rotation", Kind::Double, 0, 0.001, 3, -15, 15, -44.999, 44.999, eDoubleTypeAngle, adjustments},
    {"AutoAlignButton", Kind::PushButton, 0, 0, 0, 0, 0, 0, 0, eDoubleTypePlain, adjustments},
    {"FlipHorizontal", Kind::Choice, 0, 0, 0, 0, 0, 0, 0, eDoubleTypePlain, adjustments},
    {"FlipVertical", Kind::Choice, 0, 0, 0, 0, 0, 0, 0, eDoubleTypePlain, adjustments},
    {"AutoCrop", Kind::Boolean, 1},
    {"Crop", Kind::Double, 0, 0.001, 3, 0, 0.5, 0, 0.5, eDoubleTypeNormalisedX, nullptr},
    {floating, Kind::Group},
    {"FloatingWindowLeft", Kind::Double, 0, 0.0001, 4, 0, 0.25, 0, 0.5, eDoubleTypeNormalisedX, floating},
    {"FloatingWindowRight", Kind::Double, 0, 0.0001, 4, 0, 0.25, 0, 0.5, eDoubleTypeNormalisedX, floating},
    {"Controls", Kind::Page},
};

// The twelve parameters that are neither group nor page, in table order. The groups are not listed
// as children of the page.
const std::vector<std::string> pageChildren = {
    "Horizontal",     vertical,       "Zoom",     "Keystone", "Rotation",           "AutoAlignButton",
    "FlipHorizontal", "FlipVertical", "AutoCrop", "Crop",     "FloatingWindowLeft", "FloatingWindowRight",
};

// The effect's describe-in-context, for its parameters: the calls of each kind in
// the effect's order.
void describe(ParamSetDescriptor& d) {
  // Groups defined so far, by name. A row whose parent has not been defined yet makes at() throw
  // instead of silently losing the parent.
  std::map<std::string, GroupParamDescriptor*> groups;
  for (const Row& row : rows) {
    switch (row.kind) {
      case Kind::Double: {
        DoubleParamDescriptor* p = d.defineDoubleParam(row.name);
        p->setScriptName(row.name);
        p->setDefault(row.defaultValue);
        p->setIncrement(row.increment);
        p->setDigits(row.digits);
        // Each range setter becomes two writes, minimum then maximum. The order of the setters in
        // this case is the order expectedCalls demands, so the two have to be changed together.
        p->setDisplayRange(row.displayMin, row.displayMax);
        p->setRange(row.min, row.max);
        p->setDoubleType(row.doubleType);
        if (row.parent) p->setParent(*groups.at(row.parent));
        break;
      }
      // A group is only defined, with no script name or other property, so the host sees a single
      // call for it.
      case Kind::Group:
        groups[row.name] = d.defineGroupParam(row.name);
        break;
      case Kind::Choice: {
        ChoiceParamDescriptor* p = d.defineChoiceParam(row.name);
        p->setScriptName(row.name);
        // Four options with empty labels. The layer asks the host for the current number of
        // options before each one and writes at that index, so equal labels do not replace one
        // another.
        for (int i = 0; i < 4; ++i) p->appendOption("");
        p->setDefault(0);
        // Unlike a Double row, a Choice or PushButton row must have a parent in the table, because
        // the name is used here without a null check.
        p->setParent(*groups.at(row.parent));
        break;
      }
      case Kind::Boolean: {
        BooleanParamDescriptor* p = d.defineBooleanParam(row.name);
        p->setScriptName(row.name);
        // The table holds the default as a double; the 1 of AutoCrop becomes true here and reaches
        // the host as the integer 1.
        p->setDefault(row.defaultValue != 0);
        break;
      }
      case Kind::PushButton: {
        PushButtonParamDescriptor* p = d.definePushButtonParam(row.name);
        p->setScriptName(row.name);
        p->setEnabled(true);
        p->setParent(*groups.at(row.parent));
        break;
      }
      case Kind::Page: {
        PageParamDescriptor* page = d.definePageParam(row.name);
        // The result of the lookup is dereferenced at once, which is why every child must have
        // been defined before the page.
        for (const std::string& child : pageChildren) page->addChild(*d.findPreviouslyDefinedParam(child));
        break;
      }
    }
  }
}

// One recorded call as "set | op property[index] value".
std::string text(const ofxtest::Call& c) {
  // A digits write of Rotation reads "Rotation | setInt OfxParamPropDigits[0] 3". Calls that
  // concern no single element, such as paramDefine and getDimension, show the index -1.
  return c.set + " | " + c.op + " " + c.property + "[" + std::to_string(c.index) + "] " + c.value;
}

// What the host must receive for each row, from the table alone.
std::vector<std::string> expectedCalls() {
  using ofxtest::valueText;
  std::vector<std::string> out;
  // A definition is logged under the name of the parameter set, with the parameter's name in the
  // property's place and its type as the value.
  auto define = [&](const Row& row, const char* type) {
    out.push_back(std::string("descriptors | paramDefine ") + row.name + "[-1] " + type);
  };
  // Later writes are logged under the parameter's own property set, which carries the parameter's
  // name.
  auto write = [&](const Row& row, const std::string& op, const std::string& property, int index,
                   const std::string& value) {
    out.push_back(std::string(row.name) + " | " + op + " " + property + "[" + std::to_string(index) + "] " + value);
  };
  for (const Row& row : rows) {
    switch (row.kind) {
      case Kind::Double:
        define(row, kOfxParamTypeDouble);
        write(row, "setString", kOfxParamPropScriptName, 0, row.name);
        write(row, "setDouble", kOfxParamPropDefault, 0, valueText(row.defaultValue));
        write(row, "setDouble", kOfxParamPropIncrement, 0, valueText(row.increment));
        write(row, "setInt", kOfxParamPropDigits, 0, valueText(row.digits));
        write(row, "setDouble", kOfxParamPropDisplayMin, 0, valueText(row.displayMin));
        write(row, "setDouble", kOfxParamPropDisplayMax, 0, valueText(row.displayMax));
        write(row, "setDouble", kOfxParamPropMin, 0, valueText(row.min));
        write(row, "setDouble", kOfxParamPropMax, 0, valueText(row.max));
        // The Double rows use just two types, so whatever is not an angle is expected as
        // normalised X. A row with a third type needs its own case here.
        write(row, "setString", kOfxParamPropDoubleType, 0,
              row.doubleType == eDoubleTypeAngle ? "OfxParamDoubleTypeAngle" : "OfxParamDoubleTypeNormalisedX");
        if (row.parent) write(row, "setString", kOfxParamPropParent, 0, row.parent);
        break;
      case Kind::Group:
        define(row, kOfxParamTypeGroup);
        break;
      case Kind::Choice:
        define(row, kOfxParamTypeChoice);
        write(row, "setString", kOfxParamPropScriptName, 0, row.name);
        // Each append is a pair of calls: the dimension query, answered with the number of options
        // so far, then the write at that index. Option 2 gives getDimension with the answer 2,
        // then setString at index 2.
        for (int i = 0; i < 4; ++i) {
          write(row, "getDimension", kOfxParamPropChoiceOption, -1, valueText(i));
          write(row, "setString", kOfxParamPropChoiceOption, i, "");
        }
        write(row, "setInt", kOfxParamPropDefault, 0, "0");
        write(row, "setString", kOfxParamPropParent, 0, row.parent);
        break;
      case Kind::Boolean:
        define(row, kOfxParamTypeBoolean);
        write(row, "setString", kOfxParamPropScriptName, 0, row.name);
        write(row, "setInt", kOfxParamPropDefault, 0, "1");
        break;
      case Kind::PushButton:
        define(row, kOfxParamTypePushButton);
        write(row, "setString", kOfxParamPropScriptName, 0, row.name);
        write(row, "setInt", kOfxParamPropEnabled, 0, "1");
        write(row, "setString", kOfxParamPropParent, 0, row.parent);
        break;
      case Kind::Page:
        define(row, kOfxParamTypePage);
        // Children are added in the same way as options, so the twelve of them make 24 calls after
        // the definition.
        for (std::size_t i = 0; i < pageChildren.size(); ++i) {
          write(row, "getDimension", kOfxParamPropPageChild, -1, valueText(static_cast<int>(i)));
          write(row, "setString", kOfxParamPropPageChild, static_cast<int>(i), pageChildren[i]);
        }
        break;
    }
  }
  return out;
}
// Adds nothing to the base fixture; it only gives these tests a name of their own.
class EffectParamLayoutTest : public ParamTest {};
}  // namespace

TEST_F(EffectParamLayoutTest, TheEffectsParametersReachTheHostInTheirOrder) {
  // The set's name appears in the log lines of the definitions, so it has to match the text that
  // expectedCalls builds.
  ofxtest::HostParamSet& hostSet = params.makeParamSet("descriptors");
  std::vector<std::string> received;
  {
    // The descriptor lives only in this block, so the later checks look at what the host keeps
    // once the descriptor is gone.
    ParamSetDescriptor described;
    described.setParamSetHandle(hostSet.handle());
    // Cleared after the handle is set and before anything is described, so only calls made by
    // describe are compared.
    host.log().clear();
    describe(described);
    for (const ofxtest::Call& c : host.log().calls()) {
      EXPECT_EQ(c.status, kOfxStatOK) << text(c);
      received.push_back(text(c));
    }
  }
  EXPECT_EQ(received, expectedCalls());

  // The table's numbers in the host's own notation, for one parameter of each shape.
  std::vector<std::string> rotation;
  // The prefix "Rotation | " is 11 characters long. The definition of Rotation is not picked up,
  // because its line begins with the name of the set.
  for (const std::string& line : received)
    if (line.compare(0, 11, "Rotation | ") == 0) rotation.push_back(line.substr(11));
  EXPECT_EQ(rotation, (std::vector<std::string>{
                          "setString OfxParamPropScriptName[0] Rotation", "setDouble OfxParamPropDefault[0] 0",
                          "setDouble OfxParamPropIncrement[0] 0.001", "setInt OfxParamPropDigits[0] 3",
                          "setDouble OfxParamPropDisplayMin[0] -15", "setDouble OfxParamPropDisplayMax[0] 15",
                          "setDouble OfxParamPropMin[0] -44.999", "setDouble OfxParamPropMax[0] 44.999",
                          "setString OfxParamPropDoubleType[0] OfxParamDoubleTypeAngle",
                          "setString OfxParamPropParent[0] AdjustmentsGroup"}));
  // Index 12 follows from the table: Horizontal takes calls 0 to 9, its definition and nine writes
  // without a parent; the group takes 10; the definition of this parameter is 11 and its script
  // name 12.
  EXPECT_EQ(received[12],
            "\xe5\x9e\x82\xe7\x9b\xb4\x20\x20 | setString OfxParamPropScriptName[0] \xe5\x9e\x82\xe7\x9b\xb4\x20\x20");

  // What the host holds afterwards.
  std::vector<std::string> names;
  // The host lists its parameters in the order of definition, groups and page included, so the
  // names must equal the whole table.
  for (ofxtest::HostParam* p : hostSet.params()) names.push_back(p->name());
  std::vector<std::string> rowNames;
  for (const Row& row : rows) rowNames.push_back(row.name);
  EXPECT_EQ(names, rowNames);
  EXPECT_EQ(hostSet.find("Controls")->props().getStrings(kOfxParamPropPageChild), pageChildren);
  EXPECT_EQ(hostSet.find("FlipVertical")->props().getStrings(kOfxParamPropChoiceOption),
            (std::vector<std::string>{"", "", "", ""}));
  // No parent was written for these two, so the property still reads as empty.
  EXPECT_EQ(hostSet.find("Horizontal")->props().getString(kOfxParamPropParent), "");
  EXPECT_EQ(hostSet.find("Crop")->props().getString(kOfxParamPropParent), "");
  EXPECT_EQ(hostSet.find(vertical)->props().getString(kOfxParamPropParent), adjustments);
  EXPECT_EQ(hostSet.find("FloatingWindowRight")->props().getDoubles(kOfxParamPropDisplayMax),
            std::vector<double>({0.25}));
  EXPECT_EQ(hostSet.find("Keystone")->props().getDoubles(kOfxParamPropMin), std::vector<double>({-0.15}));

  // An instance of this description: every parameter by its exact name, at its default.
  ParamSet instance;
  // The instance is built from what the host stored, not from the table, so a definition lost on
  // the way shows up here as a failed fetch or a wrong value.
  instance.setParamSetHandle(params.instantiate(hostSet, "instance").handle());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    switch (row.kind) {
      case Kind::Double: {
        DoubleParam* p = instance.fetchDoubleParam(row.name);
        EXPECT_EQ(p->getValueAtTime(0), row.defaultValue);
        // The start values are equal to no minimum or maximum in the table, so a getRange that
        // wrote nothing would fail the checks.
        double min = 1, max = -1;
        p->getRange(min, max);
        EXPECT_EQ(min, row.min);
        EXPECT_EQ(max, row.max);
        DoubleTypeEnum type;
        p->getDoubleType(type);
        EXPECT_EQ(type, row.doubleType);
        // A parameter at the top level has a null parent. Both sides are then put as "none", which
        // is not the name of a group in the table.
        GroupParam* parent = p->getParent();
        EXPECT_EQ(parent ? parent->getName() : std::string("none"), row.parent ? row.parent : "none");
        break;
      }
      case Kind::Choice: {
        // Starts at an index no option has, so the 0 expected below must have been written by the
        // call.
        int option = -1;
        instance.fetchChoiceParam(row.name)->getValueAtTime(0, option);
        EXPECT_EQ(option, 0);
        break;
      }
      case Kind::Boolean:
        EXPECT_TRUE(instance.fetchBooleanParam(row.name)->getValueAtTime(0));
        break;
      case Kind::PushButton:
        EXPECT_TRUE(instance.fetchPushButtonParam(row.name)->getIsEnable());
        break;
      case Kind::Group:
        EXPECT_NE(instance.fetchGroupParam(row.name), nullptr);
        break;
      case Kind::Page:
        EXPECT_NE(instance.fetchPageParam(row.name), nullptr);
        break;
    }
  }
}
