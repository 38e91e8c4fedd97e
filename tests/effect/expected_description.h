// What the effect's description must write, call by call, restated from the effect's
// table of clips and parameters; and the writes a test host recorded, to compare.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tests/host/property_store.h"

struct Write {
  std::string set;  // the property set's label: the parameter's name, a clip's, ...
  std::string op;   // "paramDefine" (value: the type), "setString", "setInt", "setDouble", ...
  std::string property;
  int index;
  std::string value;
  bool operator==(const Write& o) const {
    return set == o.set && op == o.op && property == o.property && index == o.index && value == o.value;
  }
};
std::ostream& operator<<(std::ostream& out, const Write& w);

// The parameters, groups and page, in the order of definition; `paramSet` is the
// label of the descriptor's parameter set.
std::vector<Write> expectedParamWrites(const std::string& paramSet);

// The calls of the log that write something (definitions and property writes that
// the host answered with kOfxStatOK), in order; reads are left out.
std::vector<Write> writesOf(const std::vector<ofxtest::Call>& calls);
