// Parameter sets: define and fetch by name for every type, the answers to type
// clashes, host failures, untyped fetches, edit blocks and exhausted memory.
#include <gtest/gtest.h>

#include <functional>

#include "ofx-support/param_set.h"
#include "platform/memory.h"
#include "tests/ofx-support/param_fixture.h"

namespace {
// Checks how parameters are defined and fetched by name, and what stays filed in the set
// afterwards. A table pairs each parameter type with its host type name and a define and a fetch
// callable, so that one loop can cover them all. The fixture ties a ParamSetDescriptor and a
// ParamSet to two separate host sets; the tests compare the objects these return with the calls
// the host recorded. A repeated request must give the same pointer without a new host call, and a
// request that raised must leave nothing behind that a later lookup could find.
struct TypeCase {
  OFX::ParamTypeEnum type;
  const char* hostType;
  std::function<OFX::ParamDescriptor*(OFX::ParamSetDescriptor&, const std::string&)> define;
  std::function<OFX::Param*(OFX::ParamSet&, const std::string&)> fetch;
};

// Pastes Kind into the method names: with Int2D the two callables run defineInt2DParam and
// fetchInt2DParam. Their explicit return types convert each typed pointer to its base class, so
// all rows fit the same two std::function signatures.
#define TYPE_CASE(enumerator, hostType, Kind)                                                         \
  TypeCase {                                                                                          \
    OFX::enumerator, hostType,                                                                        \
        [](OFX::ParamSetDescriptor& s, const std::string& n) -> OFX::ParamDescriptor* {               \
          return s.define##Kind##Param(n);                                                            \
        },                                                                                            \
        [](OFX::ParamSet& s, const std::string& n) -> OFX::Param* { return s.fetch##Kind##Param(n); } \
  }

// The define and fetch test repeats the number of rows, 16, as a literal, so a new row needs that
// test changed too.
const TypeCase typeCases[] = {
    TYPE_CASE(eStringParam, kOfxParamTypeString, String),
    TYPE_CASE(eIntParam, kOfxParamTypeInteger, Int),
    TYPE_CASE(eInt2DParam, kOfxParamTypeInteger2D, Int2D),
    TYPE_CASE(eInt3DParam, kOfxParamTypeInteger3D, Int3D),
    TYPE_CASE(eDoubleParam, kOfxParamTypeDouble, Double),
    TYPE_CASE(eDouble2DParam, kOfxParamTypeDouble2D, Double2D),
    TYPE_CASE(eDouble3DParam, kOfxParamTypeDouble3D, Double3D),
    TYPE_CASE(eRGBParam, kOfxParamTypeRGB, RGB),
    TYPE_CASE(eRGBAParam, kOfxParamTypeRGBA, RGBA),
    TYPE_CASE(eBooleanParam, kOfxParamTypeBoolean, Boolean),
    TYPE_CASE(eChoiceParam, kOfxParamTypeChoice, Choice),
    TYPE_CASE(eCustomParam, kOfxParamTypeCustom, Custom),
    TYPE_CASE(eGroupParam, kOfxParamTypeGroup, Group),
    TYPE_CASE(ePageParam, kOfxParamTypePage, Page),
    TYPE_CASE(ePushButtonParam, kOfxParamTypePushButton, PushButton),
    TYPE_CASE(eImageParam, kOfxParamTypeImage, Image),
};
#undef TYPE_CASE

class ParamSetTest : public ParamTest {
 protected:
  // Both sets need a handle before they can be used: with a null one, define raises
  // kOfxStatErrBadHandle, as the page order test shows.
  ParamSetTest()
      : hostDescriptors(params.makeParamSet("descriptors")), hostInstance(params.makeParamSet("instance", true)) {
    described.setParamSetHandle(hostDescriptors.handle());
    instance.setParamSetHandle(hostInstance.handle());
  }

  // Separate from hostInstance, so a parameter defined through described does not appear in
  // instance; tests that fetch add their parameters to hostInstance themselves.
  ofxtest::HostParamSet& hostDescriptors;
  ofxtest::HostParamSet& hostInstance;
  OFX::ParamSetDescriptor described;
  OFX::ParamSet instance;
};
}  // namespace

TEST_F(ParamSetTest, DefineAndFetchByNameWorkForEveryType) {
  for (const TypeCase& c : typeCases) {
    // Built from the type name, for example "p OfxParamTypeDouble", so the sixteen names differ
    // and none meets an entry of another type.
    std::string name = std::string("p ") + c.hostType;
    OFX::ParamDescriptor* d = c.define(described, name);
    ASSERT_NE(d, nullptr) << c.hostType;
    EXPECT_EQ(d->getName(), name);
    EXPECT_EQ(d->getType(), c.type);
    // A second define of the same name and type returns the filed descriptor. The count after the
    // loop confirms it: 32 define calls, but 16 that reached the host.
    EXPECT_EQ(c.define(described, name), d);
    EXPECT_EQ(described.findPreviouslyDefinedParam(name), d);
    ASSERT_NE(hostDescriptors.find(name), nullptr);
    EXPECT_EQ(hostDescriptors.find(name)->type(), c.hostType);
    EXPECT_EQ(lastValue("paramDefine"), c.hostType);
  }
  EXPECT_EQ(countOf("paramDefine"), 16);

  OFX::ParamSet fetched;
  // The new host set is made from the descriptors defined above, so the fetch loop meets the same
  // names and types without adding them by hand.
  fetched.setParamSetHandle(params.instantiate(hostDescriptors, "fetched").handle());
  for (const TypeCase& c : typeCases) {
    std::string name = std::string("p ") + c.hostType;
    OFX::Param* p = c.fetch(fetched, name);
    ASSERT_NE(p, nullptr) << c.hostType;
    EXPECT_EQ(p->getName(), name);
    EXPECT_EQ(p->getType(), c.type);
    EXPECT_EQ(c.fetch(fetched, name), p);
    EXPECT_EQ(fetched.findPreviouslyFetchedParam(name), p);
  }
  // Each parameter is fetched twice, yet handle and property set are requested once for each: the
  // second fetch is served from the set.
  EXPECT_EQ(countOf("paramGetHandle"), 16);
  EXPECT_EQ(countOf("paramGetPropertySet"), 16);
}

TEST_F(ParamSetTest, DefiningANameAgainReturnsItsDescriptorOrNullForAnotherType) {
  OFX::DoubleParamDescriptor* zoom = described.defineDoubleParam("Zoom");
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(described.defineDoubleParam("Zoom"), zoom);
  // A type clash in define gives null and no exception, whereas a fetch with the wrong type raises
  // TypeRequest. Callers of define therefore have to check the pointer.
  EXPECT_EQ(described.defineBooleanParam("Zoom"), nullptr);
  // Three define calls so far and one host call: neither the repeat nor the clash goes to the
  // host.
  EXPECT_EQ(countOf("paramDefine"), 1);
  EXPECT_EQ(described.findPreviouslyDefinedParam("Zoom"), zoom);
  EXPECT_EQ(hostDescriptors.find("Zoom")->type(), kOfxParamTypeDouble);

  OFX::PageParamDescriptor* page = described.definePageParam("Controls");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->getType(), OFX::ePageParam);
  EXPECT_EQ(described.definePageParam("Controls"), page);
  EXPECT_EQ(described.defineGroupParam("Controls"), nullptr);
  EXPECT_EQ(countOf("paramDefine"), 2);
  // A lookup is not a definition: an unknown name gives null.
  EXPECT_EQ(described.findPreviouslyDefinedParam("Missing"), nullptr);
}

// The wrong type is caught in two places with two texts. A name not yet fetched has to be asked
// for from the host first; a name already filed is refused from the filed object alone, with no
// new paramGetHandle call.
TEST_F(ParamSetTest, FetchingAsAnotherTypeRaisesTypeRequest) {
  hostInstance.add("AutoCrop", kOfxParamTypeBoolean);
  hostInstance.add("Zoom", kOfxParamTypeDouble);
  hostInstance.add("FlipHorizontal", kOfxParamTypeChoice);

  Raised r = raisedBy([&] { instance.fetchDoubleParam("AutoCrop"); });
  EXPECT_EQ(r.kind, Raised::TypeRequest);
  EXPECT_EQ(r.what, "Parameter exists but is of the wrong type");
  EXPECT_EQ(instance.findPreviouslyFetchedParam("AutoCrop"), nullptr);
  // Nothing was filed, so the right type still works.
  EXPECT_NE(instance.fetchBooleanParam("AutoCrop"), nullptr);

  OFX::DoubleParam* zoom = instance.fetchDoubleParam("Zoom");
  ASSERT_NE(zoom, nullptr);
  // Taken after AutoCrop and Zoom were fetched, so later differences count new requests only.
  int handlesBefore = countOf("paramGetHandle");
  r = raisedBy([&] { instance.fetchBooleanParam("Zoom"); });
  EXPECT_EQ(r.kind, Raised::TypeRequest);
  EXPECT_EQ(r.what, "Fetching param and attempting to return the wrong type");
  EXPECT_EQ(countOf("paramGetHandle"), handlesBefore);
  EXPECT_EQ(instance.findPreviouslyFetchedParam("Zoom"), zoom);

  OFX::ChoiceParam* flip = instance.fetchChoiceParam("FlipHorizontal");
  EXPECT_EQ(instance.fetchChoiceParam("FlipHorizontal"), flip);
  // One more request for the two choice fetches together; the refused boolean fetch of Zoom added
  // none.
  EXPECT_EQ(countOf("paramGetHandle"), handlesBefore + 1);
}

// Runs six statuses through three host functions. Failures must raise and file nothing, while
// kOfxStatReplyDefault and kOfxStatReplyYes count as success and must leave a usable, filed
// object.
TEST_F(ParamSetTest, HostFailuresOfDefineAndFetchFollowTheStatusRule) {
  struct Case {
    OfxStatus status;
    Raised::Kind kind;
    bool line;  // "Threw suite exception!" on standard error
  } cases[] = {
      {kOfxStatFailed, Raised::Suite, true},          {kOfxStatErrUnknown, Raised::Suite, true},
      {kOfxStatErrBadHandle, Raised::Suite, true},    {kOfxStatErrMemory, Raised::BadAlloc, false},
      {kOfxStatReplyDefault, Raised::Nothing, false}, {kOfxStatReplyYes, Raised::Nothing, false},
  };
  // The host still does its work and then answers the status, so that a passing reply
  // yields a working object. Every call uses a new name.
  int serial = 0;
  for (const Case& c : cases) {
    for (const char* function : {"paramDefine", "paramGetHandle", "paramGetPropertySet"}) {
      SCOPED_TRACE(std::string(function) + " answering " + OFX::mapStatusToString(c.status));
      // paramDefine is reached through the descriptor set; the other two functions are both part
      // of a fetch through the instance set.
      const bool define = std::string(function) == "paramDefine";
      std::string name = "P" + std::to_string(++serial);
      // A fetch needs the parameter to exist on the host, or the answer for an unknown name would
      // hide the status under test. A define must not find it there.
      if (!define) hostInstance.add(name, kOfxParamTypeDouble);
      params.fail(function, ofxtest::ParamSuite::Failure{c.status, 0, true});
      // Remains false when the call throws, because the assignment is then never reached; true
      // means that a non-null object came back.
      bool made = false;
      Raised r = raisedBy([&] {
        made = define ? described.defineDoubleParam(name) != nullptr : instance.fetchDoubleParam(name) != nullptr;
      });
      params.clearFailures();
      EXPECT_EQ(r.kind, c.kind);
      if (c.kind == Raised::Suite) {
        EXPECT_EQ(r.status, c.status);
      }
      EXPECT_EQ(r.stderrText, c.line ? "Threw suite exception!\n" : "");
      bool filed = define ? described.findPreviouslyDefinedParam(name) != nullptr
                          : instance.findPreviouslyFetchedParam(name) != nullptr;
      EXPECT_EQ(filed, c.kind == Raised::Nothing);
      EXPECT_EQ(made, c.kind == Raised::Nothing);
      // A failed fetch filed nothing, so the next one asks the host again and works.
      if (!define && c.kind != Raised::Nothing) {
        // Define is not retried here: the host has already made the name and would refuse it as
        // existing, which the exhausted-memory test below shows.
        EXPECT_NE(instance.fetchDoubleParam(name), nullptr);
      }
    }
  }
}

TEST_F(ParamSetTest, AnUnknownNameRaisesTheHostsAnswerAndNamesAreExactBytes) {
  // Six non-ASCII bytes followed by two spaces, so both the encoding and the trailing blanks have
  // to survive the way to the host and back.
  const std::string vertical = "\xe5\x9e\x82\xe7\x9b\xb4  ";
  hostInstance.add(vertical, kOfxParamTypeDouble);
  hostInstance.add("Zoom", kOfxParamTypeDouble);

  OFX::DoubleParam* p = instance.fetchDoubleParam(vertical);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getName(), vertical);
  // Near misses of the two names: one space fewer, no spaces, a leading space, another letter case
  // and an added trailing space. Each must be unknown, so names are neither trimmed nor folded to
  // one case.
  for (const std::string& near :
       {std::string("\xe5\x9e\x82\xe7\x9b\xb4 "), std::string("\xe5\x9e\x82\xe7\x9b\xb4"),
        std::string(" \xe5\x9e\x82\xe7\x9b\xb4  "), std::string("zoom"), std::string("Zoom ")}) {
    Raised r = raisedBy([&] { instance.fetchDoubleParam(near); });
    EXPECT_EQ(r.kind, Raised::Suite) << near;
    EXPECT_EQ(r.status, kOfxStatErrUnknown) << near;
    EXPECT_EQ(r.stderrText, "Threw suite exception!\n");
    EXPECT_FALSE(instance.paramExists(near));
  }
  // paramExists answers false for a missing name without an exception or a line on standard error,
  // where a fetch of the same name would give both.
  Raised r = raisedBy([&] {
    EXPECT_TRUE(instance.paramExists("Zoom"));
    EXPECT_FALSE(instance.paramExists("Nope"));
  });
  EXPECT_EQ(r.kind, Raised::Nothing);
  EXPECT_EQ(r.stderrText, "");
  // The host is asked with the name's bytes as they are.
  EXPECT_EQ(callsOf("paramGetHandle").front().property, vertical);
}

TEST_F(ParamSetTest, FetchParamFollowsTheHostsTypeAndLeavesImagesAlone) {
  for (const TypeCase& c : typeCases) hostInstance.add(std::string("p ") + c.hostType, c.hostType);
  for (const TypeCase& c : typeCases) {
    std::string name = std::string("p ") + c.hostType;
    // Found before any fetch of this name, so the type comes from the host and not from a filed
    // object.
    EXPECT_EQ(instance.getParamType(name), c.type);
    OFX::Param* p = instance.fetchParam(name);
    // An image gives null from the untyped fetch and nothing is filed, although fetchImageParam
    // works for the same type in the first test.
    if (c.type == OFX::eImageParam) {
      EXPECT_EQ(p, nullptr);
      EXPECT_EQ(instance.findPreviouslyFetchedParam(name), nullptr);
      continue;
    }
    ASSERT_NE(p, nullptr) << name;
    EXPECT_EQ(p->getType(), c.type);
    // The typed fetch must return the object the untyped one filed, so both share one entry per
    // name.
    EXPECT_EQ(c.fetch(instance, name), p);
  }
  Raised r = raisedBy([&] { instance.getParamType("Nope"); });
  EXPECT_EQ(r.kind, Raised::Suite);
  EXPECT_EQ(r.status, kOfxStatErrUnknown);
}

// Runs the pair twice, first plain and then with both host functions failing. Even
// kOfxStatErrFatal must cause neither an exception nor output.
TEST_F(ParamSetTest, EditBlocksReachTheHostWithTheirLabelAndNeverThrow) {
  instance.beginEditBlock("Auto Align");
  instance.endEditBlock();
  std::vector<ofxtest::HostParamSet::EditRecord> blocks = hostInstance.editBlocks();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_TRUE(blocks[0].begin);
  EXPECT_EQ(blocks[0].label, "Auto Align");
  EXPECT_FALSE(blocks[1].begin);

  params.fail("paramEditBegin", kOfxStatErrFatal);
  params.fail("paramEditEnd", kOfxStatFailed);
  Raised r = raisedBy([&] {
    instance.beginEditBlock("Auto Align");
    instance.endEditBlock();
  });
  EXPECT_EQ(r.kind, Raised::Nothing);
  EXPECT_EQ(r.stderrText, "");
  // One call from the plain round and one from the failing round: the failures did reach the
  // library and were ignored.
  EXPECT_EQ(countOf("paramEditBegin"), 2);
  EXPECT_EQ(countOf("paramEditEnd"), 2);
}

TEST_F(ParamSetTest, ExhaustedMemoryFilesNullAndTheNextDefineAsksTheHostAgain) {
  {
    // A local set in its own block, so that its destructor runs inside the test with the null
    // entry still filed.
    OFX::ParamSetDescriptor set;
    set.setParamSetHandle(hostDescriptors.handle());
    OFX::DoubleParamDescriptor* kept = set.defineDoubleParam("Kept");
    ASSERT_NE(kept, nullptr);
    // The allocator runs dry as the host answers: the descriptor cannot be made.
    params.afterNextCall("paramDefine", [] { platform::failGlobalAllocAfter(0); });
    OFX::DoubleParamDescriptor* lost = set.defineDoubleParam("Lost");
    // Allocation is switched back on before the first check, because the checks and the calls
    // after them need memory.
    platform::failGlobalAllocAfter(-1);
    EXPECT_EQ(lost, nullptr);
    EXPECT_EQ(set.findPreviouslyDefinedParam("Lost"), nullptr);
    // The null entry is no descriptor: the host is asked again, and refuses the name.
    Raised r = raisedBy([&] { set.defineDoubleParam("Lost"); });
    EXPECT_EQ(r.kind, Raised::Suite);
    EXPECT_EQ(r.status, kOfxStatErrExists);
    // Kept, Lost and Lost again. A filed null must not pass for an existing descriptor, or the
    // third call would be missing.
    EXPECT_EQ(countOf("paramDefine"), 3);
    EXPECT_EQ(set.defineDoubleParam("Kept"), kept);
  }  // the set is destroyed with the null entry among its descriptors
  // Getting here is the check itself: the set was destroyed without trouble from the null entry.
  SUCCEED();
}

TEST_F(ParamSetTest, TheSetHandleCarriesThePageOrderAndANullHandleClearsIt) {
  // A page already in the list shows that setPageParamOrder appends: "Existing" stays first and
  // "Controls" follows.
  hostDescriptors.props().defineString(kOfxPluginPropParamPageOrder, {"Existing"});
  OFX::PageParamDescriptor* page = described.definePageParam("Controls");
  described.setPageParamOrder(*page);
  EXPECT_EQ(hostDescriptors.props().getStrings(kOfxPluginPropParamPageOrder),
            (std::vector<std::string>{"Existing", "Controls"}));

  // The host's property set is kept even when the host's status then raises.
  ofxtest::HostParamSet& other = params.makeParamSet("other");
  params.fail("paramSetGetPropertySet", ofxtest::ParamSuite::Failure{kOfxStatFailed, 0, true});
  OFX::ParamSetDescriptor failing;
  Raised r = raisedBy([&] { failing.setParamSetHandle(other.handle()); });
  params.clearFailures();
  EXPECT_EQ(r.kind, Raised::Suite);
  EXPECT_EQ(r.status, kOfxStatFailed);
  // Works although setParamSetHandle raised, because the property set was stored before the status
  // was checked. The list holds "Controls" alone, as this host set had no pages before.
  failing.setPageParamOrder(*page);
  EXPECT_EQ(other.props().getStrings(kOfxPluginPropParamPageOrder), (std::vector<std::string>{"Controls"}));

  // A null handle drops the earlier property set and set handle together, so both the page order
  // and a new define raise kOfxStatErrBadHandle rather than reach the old host set.
  described.setParamSetHandle(nullptr);
  r = raisedBy([&] { described.setPageParamOrder(*page); });
  EXPECT_EQ(r.kind, Raised::Suite);
  EXPECT_EQ(r.status, kOfxStatErrBadHandle);
  // "Zoom" has not been defined in this set, so no filed descriptor can answer in place of the
  // handle.
  r = raisedBy([&] { described.defineDoubleParam("Zoom"); });
  EXPECT_EQ(r.kind, Raised::Suite);
  EXPECT_EQ(r.status, kOfxStatErrBadHandle);
}

// The raw calls hand out the host's own handles through their last argument and make no wrapper
// object, so a lookup by name still finds nothing afterwards.
TEST_F(ParamSetTest, RawDefineAndFetchFileNothing) {
  OfxPropertySetHandle props = nullptr;
  described.defineRawParam("Raw", OFX::eChoiceParam, props);
  ASSERT_NE(hostDescriptors.find("Raw"), nullptr);
  EXPECT_EQ(hostDescriptors.find("Raw")->type(), kOfxParamTypeChoice);
  EXPECT_EQ(props, hostDescriptors.find("Raw")->props().handle());
  EXPECT_EQ(described.findPreviouslyDefinedParam("Raw"), nullptr);

  hostInstance.add("Raw", kOfxParamTypeChoice);
  OfxParamHandle handle = nullptr;
  instance.fetchRawParam("Raw", OFX::eChoiceParam, handle);
  EXPECT_EQ(handle, hostInstance.find("Raw")->handle());
  EXPECT_EQ(instance.findPreviouslyFetchedParam("Raw"), nullptr);
  // The type is checked even without a wrapper: the host has a choice, so asking for an integer
  // raises TypeRequest.
  Raised r = raisedBy([&] { instance.fetchRawParam("Raw", OFX::eIntParam, handle); });
  EXPECT_EQ(r.kind, Raised::TypeRequest);
  EXPECT_EQ(r.what, "Parameter exists but is of the wrong type");
}

TEST_F(ParamSetTest, WithoutAParameterSuiteDefineReportsItAndTheQuietOperationsStayQuiet) {
  // The library reaches the host through this global pointer. Without it, define raises an
  // exception that names the suite, while paramExists answers false and the edit block calls do
  // nothing.
  OFX::Private::parameterSuite = nullptr;
  Raised r = raisedBy([&] { described.defineDoubleParam("Zoom"); });
  EXPECT_EQ(r.kind, Raised::HostInadequate);
  EXPECT_EQ(r.what, kOfxParameterSuite);
  r = raisedBy([&] {
    EXPECT_FALSE(instance.paramExists("Zoom"));
    instance.beginEditBlock("Auto Align");
    instance.endEditBlock();
  });
  EXPECT_EQ(r.kind, Raised::Nothing);
  EXPECT_EQ(countOf("paramEditBegin"), 0);
}
