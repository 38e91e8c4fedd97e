// Parameter descriptors: every setter writes exactly its properties, in order, at its
// indices, and either throws or only traces a host refusal as it should.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "ofx-support/custom_param_interpolation.h"
#include "ofx-support/param_set.h"
#include "tests/ofx-support/param_fixture.h"

using namespace OFX;

namespace {
// One property call as "op property[index] value".
std::string text(const ofxtest::Call& c) {
  // The expected strings in the rows are written in this form, so a change here breaks them
  // together. Writing 4 as the second maximum gives "setInt OfxParamPropMax[1] 4"; a dimension
  // read has no index and shows as [-1].
  return c.op + " " + c.property + "[" + std::to_string(c.index) + "] " + c.value;
}

// Pairs a plugin-side set of descriptors with the host-side set it defines into. A test calls a
// setter on a descriptor from `described`, then checks either the recorded calls after a mark or
// the values held by the parameter of the same name in `hostSet`.
class ParamDescriptorTest : public ParamTest {
 protected:
  // The base class has already built the host and filled the suite pointers when this runs. The
  // handle has to be set before the first define call, because it ties the descriptors to
  // `hostSet`.
  ParamDescriptorTest() : hostSet(params.makeParamSet("descriptors")) { described.setParamSetHandle(hostSet.handle()); }

  // The log is not cleared between steps. A position taken just before the action separates its
  // calls from the earlier ones, so take the mark after any setup that should not count.
  std::size_t mark() { return host.log().calls().size(); }
  // The property calls recorded since the mark (the parameter suite's calls left out).
  std::vector<ofxtest::Call> propertyCallsSince(std::size_t mark) {
    // Works on a copy of the log, so the returned calls stay valid while later setters add to the
    // log.
    std::vector<ofxtest::Call> calls = host.log().calls(), out;
    // Operations are told apart by their prefix: an op starting with "param" is dropped, while
    // "setInt", "setString" or "getDimension" is kept, in recorded order.
    for (std::size_t i = mark; i < calls.size(); ++i)
      if (calls[i].op.compare(0, 5, "param") != 0) out.push_back(calls[i]);
    return out;
  }
  std::vector<std::string> textsSince(std::size_t mark) {
    std::vector<std::string> out;
    for (const ofxtest::Call& c : propertyCallsSince(mark)) out.push_back(text(c));
    return out;
  }

  // Must stay declared before `described`, since members are initialised in declaration order and
  // the constructor body uses both.
  ofxtest::HostParamSet& hostSet;
  // Destroyed before the base destructor clears the suite pointers, so the descriptors go away
  // while the host and its suites still exist.
  ParamSetDescriptor described;
};

// A setter: how to define a descriptor of its class, the call, whether a refusal of
// its first property throws, and the calls the host receives.
struct Row {
  // Comes from the macro's stringified arguments, for example
  // "DoubleParamDescriptor::setDigits(4)", and names the failing row in the test output.
  const char* what;
  // Takes the name as an argument because a row with expected calls is defined twice, once for the
  // accepted run and once for the refused run.
  std::function<ParamDescriptor*(ParamSetDescriptor&, const std::string&)> define;
  // Receives the base pointer that `define` returned and casts it down, so the two must come from
  // the same row.
  std::function<void(ParamSetDescriptor&, ParamDescriptor*)> set;
  // Covers a refusal of the first property alone. setLabels is true here although a refused short
  // label does not throw, which has its own test below.
  bool throws;
  // An empty list means the setter must write nothing, as for an enum value outside the known
  // ones. Such a row has no refused run.
  std::vector<std::string> calls;
};

// Builds a Row from a descriptor kind and a call written as source text. The call sits inside a
// lambda, so its arguments are evaluated when `set` runs and not when the table is built; that is
// how setParent can define its group through `s`. Commas inside the call's parentheses do not
// split the macro arguments. The trailing strings become the expected calls, and leaving them out
// gives an empty list.
#define ROW(Kind, call, throws, ...)                                                                    \
  Row {                                                                                                 \
#Kind "ParamDescriptor::" #call,                                                                      \
        [](ParamSetDescriptor &s, const std::string &n) -> ParamDescriptor * { return s.define##Kind##Param(n); }, \
        [&](ParamSetDescriptor &s, ParamDescriptor *d) {                                                  \
          (void)s;                                                                                        \
          static_cast<Kind##ParamDescriptor *>(d)->call;                                                  \
        },                                                                                                \
        throws, { \
      __VA_ARGS__                                                                                       \
    }                                                                                                   \
  }
}  // namespace

TEST_F(ParamDescriptorTest, EverySetterWritesItsPropertiesInOrderAndThrowsOrOnlyTraces) {
  // The address differs between builds and runs, so the expected text is made at run time with the
  // same formatter the log comparison relies on.
  const std::string entry = ofxtest::valueText(reinterpret_cast<void*>(&customParamIterpolationV1Entry));
  // The cast gives the null a pointer type, so it is formatted as a pointer. Switching custom
  // interpolation off is expected to write this value, not to skip the write.
  const std::string null = ofxtest::valueText(static_cast<const void*>(nullptr));
  // For the 2D and 3D ranges the order is the minimums by index, then the maximums: setRange(1, 2,
  // 3, 4) gives Min[0]=1, Min[1]=2, Max[0]=3, Max[1]=4. The appending setters first read the
  // dimension and then write at the index it returned, here 0 on a fresh parameter.
  const Row rows[] = {
      ROW(Double, setLabels("L", "S", "Long"), true, "setString OfxPropLabel[0] L", "setString OfxPropShortLabel[0] S",
          "setString OfxPropLongLabel[0] Long"),
      ROW(Double, setHint("a hint"), false, "setString OfxParamPropHint[0] a hint"),
      ROW(Double, setScriptName("Zoom"), false, "setString OfxParamPropScriptName[0] Zoom"),
      ROW(Double, setIsSecret(true), true, "setInt OfxParamPropSecret[0] 1"),
      ROW(Double, setEnabled(false), true, "setInt OfxParamPropEnabled[0] 0"),
      ROW(PushButton, setEnabled(true), true, "setInt OfxParamPropEnabled[0] 1"),
      ROW(Group, setParameterExpanded(true), true, "setInt OfxParamPropParameterExpanded[0] 1"),
      ROW(Double, setParent(*s.defineGroupParam("AdjustmentsGroup")), true,
          "setString OfxParamPropParent[0] AdjustmentsGroup"),
      ROW(Int, setAnimates(false), true, "setInt OfxParamPropAnimates[0] 0"),
      ROW(Int, setIsPersistant(false), true, "setInt OfxParamPropPersistant[0] 0"),
      ROW(Int, setEvaluateOnChange(false), true, "setInt OfxParamPropEvaluateOnChange[0] 0"),
      ROW(Int, setCanUndo(false), false, "setInt OfxParamPropCanUndo[0] 0"),
      ROW(Int, setCacheInvalidation(eCacheInvalidateValueChangeToEnd), true,
          "setString OfxParamPropCacheInvalidation[0] OfxParamInvalidateValueChangeToEnd"),
      ROW(Int, setCacheInvalidation(static_cast<CacheInvalidationEnum>(3)), true),
      ROW(Int, setDefault(-3), true, "setInt OfxParamPropDefault[0] -3"),
      ROW(Int, setRange(-2, 5), true, "setInt OfxParamPropMin[0] -2", "setInt OfxParamPropMax[0] 5"),
      ROW(Int, setDisplayRange(-1, 4), true, "setInt OfxParamPropDisplayMin[0] -1",
          "setInt OfxParamPropDisplayMax[0] 4"),
      ROW(Int2D, setDefault(1, 2), true, "setInt OfxParamPropDefault[0] 1", "setInt OfxParamPropDefault[1] 2"),
      ROW(Int2D, setRange(1, 2, 3, 4), true, "setInt OfxParamPropMin[0] 1", "setInt OfxParamPropMin[1] 2",
          "setInt OfxParamPropMax[0] 3", "setInt OfxParamPropMax[1] 4"),
      ROW(Int2D, setDisplayRange(5, 6, 7, 8), true, "setInt OfxParamPropDisplayMin[0] 5",
          "setInt OfxParamPropDisplayMin[1] 6", "setInt OfxParamPropDisplayMax[0] 7",
          "setInt OfxParamPropDisplayMax[1] 8"),
      ROW(Int2D, setDimensionLabels("u", "v"), true, "setString OfxParamPropDimensionLabel[0] u",
          "setString OfxParamPropDimensionLabel[1] v"),
      ROW(Int3D, setDefault(1, 2, 3), true, "setInt OfxParamPropDefault[0] 1", "setInt OfxParamPropDefault[1] 2",
          "setInt OfxParamPropDefault[2] 3"),
      ROW(Int3D, setRange(1, 2, 3, 4, 5, 6), true, "setInt OfxParamPropMin[0] 1", "setInt OfxParamPropMin[1] 2",
          "setInt OfxParamPropMin[2] 3", "setInt OfxParamPropMax[0] 4", "setInt OfxParamPropMax[1] 5",
          "setInt OfxParamPropMax[2] 6"),
      ROW(Int3D, setDisplayRange(-1, -2, -3, 4, 5, 6), true, "setInt OfxParamPropDisplayMin[0] -1",
          "setInt OfxParamPropDisplayMin[1] -2", "setInt OfxParamPropDisplayMin[2] -3",
          "setInt OfxParamPropDisplayMax[0] 4", "setInt OfxParamPropDisplayMax[1] 5",
          "setInt OfxParamPropDisplayMax[2] 6"),
      ROW(Int3D, setDimensionLabels("u", "v", "w"), true, "setString OfxParamPropDimensionLabel[0] u",
          "setString OfxParamPropDimensionLabel[1] v", "setString OfxParamPropDimensionLabel[2] w"),
      ROW(Double, setDoubleType(eDoubleTypeAngle), true, "setString OfxParamPropDoubleType[0] OfxParamDoubleTypeAngle"),
      ROW(Double2D, setDoubleType(eDoubleTypePolar), true,
          "setString OfxParamPropDoubleType[0] OfxParamDoubleTypePolar"),
      ROW(Double3D, setDoubleType(eDoubleTypeChrominance), true,
          "setString OfxParamPropDoubleType[0] OfxParamDoubleTypeChrominance"),
      ROW(Double, setDoubleType(static_cast<DoubleTypeEnum>(13)), true),
      ROW(Double, setIncrement(0.0001), true, "setDouble OfxParamPropIncrement[0] 1e-04"),
      ROW(Double, setDigits(4), true, "setInt OfxParamPropDigits[0] 4"),
      ROW(Double, setDefault(0.5), true, "setDouble OfxParamPropDefault[0] 0.5"),
      ROW(Double, setRange(-0.5, 0.5), true, "setDouble OfxParamPropMin[0] -0.5", "setDouble OfxParamPropMax[0] 0.5"),
      ROW(Double, setDisplayRange(-0.1, 0.1), true, "setDouble OfxParamPropDisplayMin[0] -0.1",
          "setDouble OfxParamPropDisplayMax[0] 0.1"),
      ROW(Double2D, setDefault(0.25, 0.75), true, "setDouble OfxParamPropDefault[0] 0.25",
          "setDouble OfxParamPropDefault[1] 0.75"),
      ROW(Double2D, setRange(-1, -2, 1, 2), true, "setDouble OfxParamPropMin[0] -1", "setDouble OfxParamPropMin[1] -2",
          "setDouble OfxParamPropMax[0] 1", "setDouble OfxParamPropMax[1] 2"),
      ROW(Double2D, setDisplayRange(-0.5, -0.25, 0.5, 0.25), true, "setDouble OfxParamPropDisplayMin[0] -0.5",
          "setDouble OfxParamPropDisplayMin[1] -0.25", "setDouble OfxParamPropDisplayMax[0] 0.5",
          "setDouble OfxParamPropDisplayMax[1] 0.25"),
      ROW(Double2D, setDimensionLabels("w", "h"), true, "setString OfxParamPropDimensionLabel[0] w",
          "setString OfxParamPropDimensionLabel[1] h"),
      ROW(Double2D, setColorWheelLevel(0.5), true, "setDouble OfxParamPropColorWheelLevel[0] 0.5"),
      ROW(Double3D, setDefault(1, 2, 3), true, "setDouble OfxParamPropDefault[0] 1",
          "setDouble OfxParamPropDefault[1] 2", "setDouble OfxParamPropDefault[2] 3"),
      ROW(Double3D, setRange(-1, -2, -3, 1, 2, 3), true, "setDouble OfxParamPropMin[0] -1",
          "setDouble OfxParamPropMin[1] -2", "setDouble OfxParamPropMin[2] -3", "setDouble OfxParamPropMax[0] 1",
          "setDouble OfxParamPropMax[1] 2", "setDouble OfxParamPropMax[2] 3"),
      ROW(Double3D, setDisplayRange(-4, -5, -6, 4, 5, 6), true, "setDouble OfxParamPropDisplayMin[0] -4",
          "setDouble OfxParamPropDisplayMin[1] -5", "setDouble OfxParamPropDisplayMin[2] -6",
          "setDouble OfxParamPropDisplayMax[0] 4", "setDouble OfxParamPropDisplayMax[1] 5",
          "setDouble OfxParamPropDisplayMax[2] 6"),
      ROW(Double3D, setDimensionLabels("x", "y", "z"), true, "setString OfxParamPropDimensionLabel[0] x",
          "setString OfxParamPropDimensionLabel[1] y", "setString OfxParamPropDimensionLabel[2] z"),
      ROW(RGB, setDefault(0.25, 0.5, 0.75), true, "setDouble OfxParamPropDefault[0] 0.25",
          "setDouble OfxParamPropDefault[1] 0.5", "setDouble OfxParamPropDefault[2] 0.75"),
      ROW(RGB, setDefaultColorspace(eColorspaceHSV), true,
          "setString OfxParamColorDefaultColorspace[0] OfxParamColorColorspaceHSV"),
      ROW(RGB, setDefaultColorspace(eColorspaceHSL), true,
          "setString OfxParamColorDefaultColorspace[0] OfxParamColorColorspaceHSL"),
      ROW(RGB, setDefaultColorspace(static_cast<ColorspaceEnum>(4)), true),
      ROW(RGBA, setDefault(0.125, 0.25, 0.5, 1), true, "setDouble OfxParamPropDefault[0] 0.125",
          "setDouble OfxParamPropDefault[1] 0.25", "setDouble OfxParamPropDefault[2] 0.5",
          "setDouble OfxParamPropDefault[3] 1"),
      ROW(RGBA, setDefaultColorspace(eColorspaceLab), true,
          "setString OfxParamColorDefaultColorspace[0] OfxParamColorColorspaceLab"),
      ROW(Boolean, setDefault(true), true, "setInt OfxParamPropDefault[0] 1"),
      ROW(Choice, setDefault(2), true, "setInt OfxParamPropDefault[0] 2"),
      ROW(Choice, appendOption("left eye"), true, "getDimension OfxParamPropChoiceOption[-1] 0",
          "setString OfxParamPropChoiceOption[0] left eye"),
      ROW(String, setDefault("text"), true, "setString OfxParamPropDefault[0] text"),
      ROW(String, setStringType(eStringTypeFilePath), true,
          "setString OfxParamPropStringMode[0] OfxParamStringIsFilePath"),
      ROW(String, setStringType(eStringTypeRichTextFormat), true,
          "setString OfxParamPropStringMode[0] OfxParamStringIsRichTextFormat"),
      ROW(String, setStringType(static_cast<StringTypeEnum>(6)), true),
      ROW(String, setFilePathExists(false), true, "setInt OfxParamPropStringFilePathExists[0] 0"),
      ROW(Custom, setDefault("custom"), true, "setString OfxParamPropDefault[0] custom"),
      ROW(Custom, setUseCustomInterpolation(true), true, "setPointer OfxParamPropCustomCallbackV1[0] " + entry),
      ROW(Custom, setUseCustomInterpolation(false), true, "setPointer OfxParamPropCustomCallbackV1[0] " + null),
      ROW(Image, setHideGrabFromPreview(true), true, "setInt OfxParamImageHideGrabFromPreview[0] 1"),
      ROW(Page, addChild(PageSkipRow), true, "getDimension OfxParamPropPageChild[-1] 0",
          "setString OfxParamPropPageChild[0] OfxParamPageSkipRow"),
      ROW(Page, addChild(PageSkipColumn), true, "getDimension OfxParamPropPageChild[-1] 0",
          "setString OfxParamPropPageChild[0] OfxParamPageSkipColumn"),
  };
  // The rows share one descriptor set and one host set, so names must not repeat. The first row
  // uses "p1" and "p2"; a row without expected calls uses up a single number.
  int serial = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // As the host accepts it.
    ParamDescriptor* d = row.define(described, "p" + std::to_string(++serial));
    // The setter dereferences this pointer, so a failed definition ends the test here.
    ASSERT_NE(d, nullptr);
    // Taken after the definition, so that only what the setter does is compared.
    std::size_t start = mark();
    row.set(described, d);
    // Compares whole lists, so an extra, missing or reordered call fails as well as a wrong index
    // or value.
    EXPECT_EQ(textsSince(start), row.calls);
    // The texts carry no status, so acceptance by the host is checked separately.
    for (const ofxtest::Call& c : propertyCallsSince(start)) EXPECT_EQ(c.status, kOfxStatOK);
    // With no expected call there is no first property to refuse, and the code below takes the
    // front of the recorded list.
    if (row.calls.empty()) continue;

    // As the host refuses the first property.
    ParamDescriptor* refused = row.define(described, "p" + std::to_string(++serial));
    // `start` still marks the accepted run here, so the property name is taken from what the
    // setter really touched first. This has to happen before `start` is moved on.
    std::string first = propertyCallsSince(start).front().property;
    // The refusal is set on a fresh parameter, so values left by the accepted run play no part.
    // For appendOption and addChild the first call is the dimension read, so that read is what
    // gets refused.
    hostSet.find(refused->getName())->props().injectStatus(first, kOfxStatErrUnknown);
    start = mark();
    // raisedBy catches the exception and returns its kind and text, so the loop can go on to the
    // calls made before it.
    Raised r = raisedBy([&] { row.set(described, refused); });
    std::vector<ofxtest::Call> calls = propertyCallsSince(start);
    // Guards the front() below: a setter that made no call at all would leave the list empty.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().status, kOfxStatErrUnknown);
    if (row.throws) {
      // An unknown-property status must surface as its own exception type, with the property name
      // as its text.
      EXPECT_EQ(r.kind, Raised::UnknownToHost);
      EXPECT_EQ(r.what, first);
      EXPECT_EQ(calls.size(), 1u);  // nothing after the refused write
    } else {
      // A setter that only traces must make the same number of calls as when accepted, and nothing
      // may reach the caller.
      EXPECT_EQ(r.kind, Raised::Nothing);
      EXPECT_EQ(calls.size(), row.calls.size());
    }
  }
}

// Defining a parameter may call the parameter suite, but it must leave the property values to the
// host's defaults. The table test depends on this: a write during definition would show up among
// the setters' calls.
TEST_F(ParamDescriptorTest, ConstructionWritesNothingAndKeepsNameAndType) {
  std::size_t start = mark();
  EXPECT_EQ(described.defineGroupParam("G")->getType(), eGroupParam);
  EXPECT_EQ(described.definePageParam("P")->getType(), ePageParam);
  EXPECT_EQ(described.defineRGBAParam("C")->getType(), eRGBAParam);
  EXPECT_EQ(described.defineImageParam("I")->getName(), "I");
  EXPECT_TRUE(propertyCallsSince(start).empty());
  // These two shared objects stand for layout breaks, not real parameters. Their names are the
  // very strings addChild writes into the page's child list, so they must match what the host
  // expects.
  EXPECT_EQ(PageSkipRow.getName(), "OfxParamPageSkipRow");
  EXPECT_EQ(PageSkipColumn.getName(), "OfxParamPageSkipColumn");
  EXPECT_EQ(PageSkipRow.getType(), eDummyParam);
}

TEST_F(ParamDescriptorTest, LabelsThrowOnlyForTheLabel) {
  ParamDescriptor* d = described.defineDoubleParam("Zoom");
  ofxtest::PropertySet& props = hostSet.find("Zoom")->props();
  // Refuses the middle one of the three writes, to show that the long label after it is still
  // written.
  props.injectStatus(kOfxPropShortLabel, kOfxStatErrValue);
  Raised r = raisedBy([&] { d->setLabels("Zoom", "Z", "Zoom factor"); });
  EXPECT_EQ(r.kind, Raised::Nothing);
  EXPECT_EQ(props.getString(kOfxPropLabel), "Zoom");
  EXPECT_EQ(props.getString(kOfxPropLongLabel), "Zoom factor");

  // Without this the second half would have two refusals in place, and it is meant to show the
  // effect of the label's alone.
  props.clearInjectedStatus(kOfxPropShortLabel);
  props.injectStatus(kOfxPropLabel, kOfxStatErrValue);
  r = raisedBy([&] { d->setLabels("New", "N", "New label"); });
  // An illegal-value status gives a different exception type from the unknown-property status used
  // in the table test.
  EXPECT_EQ(r.kind, Raised::IllegalValue);
  EXPECT_EQ(r.what, kOfxPropLabel);
  EXPECT_EQ(props.getString(kOfxPropShortLabel), "Zoom");  // the host's default, untouched
  // Still the text from the first call, which shows that the refused label stopped the setter
  // before its remaining writes.
  EXPECT_EQ(props.getString(kOfxPropLongLabel), "Zoom factor");
}

TEST_F(ParamDescriptorTest, ASetterStopsAtTheFirstWriteThatThrows) {
  auto* d = described.defineInt2DParam("Size");
  ofxtest::PropertySet& props = hostSet.find("Size")->props();
  // The injected status applies to the property by name. setRange(1, 2, 3, 4) therefore gets both
  // minimums through and fails on the first maximum.
  props.injectStatus(kOfxParamPropMax, kOfxStatFailed);
  Raised r = raisedBy([&] { d->setRange(1, 2, 3, 4); });
  // A general failure status is not turned into a property exception; it arrives as a Suite
  // exception that carries the status.
  EXPECT_EQ(r.kind, Raised::Suite);
  EXPECT_EQ(r.status, kOfxStatFailed);
  EXPECT_EQ(r.stderrText, "Threw suite exception!\n");
  // There is no rollback: the minimums written before the failure stay in the host, so a caller
  // that catches the exception is left with half a range.
  EXPECT_EQ(props.getInts(kOfxParamPropMin), (std::vector<int>{1, 2}));
  // The second maximum still has its initial value. Both sides go through valueText so that they
  // are compared in the form the log uses.
  EXPECT_EQ(ofxtest::valueText(props.getInt(kOfxParamPropMax, 1)), ofxtest::valueText(INT_MAX));
  // One attempt for Max[0] and none for Max[1]. The count includes the refused call.
  EXPECT_EQ(host.log().count("setInt", kOfxParamPropMax), 1);
}

TEST_F(ParamDescriptorTest, AppendsGoToTheHostsNextIndex) {
  auto* flip = described.defineChoiceParam("FlipHorizontal");
  // An empty label takes up an index like any other: "" lands at 0, "left" at 1 and "right" at 2.
  // Skipping it would shift the choice values that follow.
  for (const char* label : {"", "left", "right"}) flip->appendOption(label);
  EXPECT_EQ(hostSet.find("FlipHorizontal")->props().getStrings(kOfxParamPropChoiceOption),
            (std::vector<std::string>{"", "left", "right"}));

  // A list the host pre-filled is appended to, not overwritten.
  auto* choice = described.defineChoiceParam("Prefilled");
  // Gives the property two values before the append, so the dimension read returns 2 and "ours"
  // must go to index 2. An index counted on the plugin side would start at 0 and overwrite "host
  // one".
  hostSet.find("Prefilled")->props().defineString(kOfxParamPropChoiceOption, {"host one", "host two"});
  choice->appendOption("ours");
  EXPECT_EQ(hostSet.find("Prefilled")->props().getStrings(kOfxParamPropChoiceOption),
            (std::vector<std::string>{"host one", "host two", "ours"}));

  auto* page = described.definePageParam("Controls");
  // The page stores children by parameter name in the order they were added, and real parameters
  // and skip markers share the same list.
  page->addChild(*described.defineDoubleParam("Horizontal"));
  page->addChild(PageSkipRow);
  page->addChild(*choice);
  EXPECT_EQ(hostSet.find("Controls")->props().getStrings(kOfxParamPropPageChild),
            (std::vector<std::string>{"Horizontal", "OfxParamPageSkipRow", "Prefilled"}));

  // A refused dimension read appends nothing.
  hostSet.find("Controls")->props().injectStatus(kOfxParamPropPageChild, kOfxStatErrBadIndex, ofxtest::kDimension);
  // Without a dimension there is no index to write to, so the setter has to give up before the
  // write instead of falling back to some index.
  Raised r = raisedBy([&] { page->addChild(PageSkipColumn); });
  EXPECT_EQ(r.kind, Raised::Suite);
  EXPECT_EQ(r.status, kOfxStatErrBadIndex);
  // Still the three children added above.
  EXPECT_EQ(hostSet.find("Controls")->props().dimension(kOfxParamPropPageChild), 3);
}

namespace {
// The tests compare its address with the pointer stored in the host's property; what it returns
// does not matter to them.
OfxStatus interactEntry(const char*, const void*, OfxPropertySetHandle, OfxPropertySetHandle) { return kOfxStatOK; }

// Makes visible what the parameter descriptor does with an interact: the names it passes on are
// kept in order, and deletions are counted outside the object.
class TestInteract : public ParamInteractDescriptor {
 public:
  // The counter belongs to the test and must outlive this object, because it is read after the
  // descriptor has deleted the interact.
  explicit TestInteract(int& deleted) : deleted_(deleted) {}
  ~TestInteract() override { ++deleted_; }
  OFX::Interact* createInstance(OfxInteractHandle, OFX::ImageEffect*) override { return nullptr; }
  OfxPluginEntryPoint* getMainEntry() override { return &interactEntry; }
  // Appends instead of overwriting, so a repeated assignment shows up as a second entry.
  void setParamName(const std::string& name) override { names.push_back(name); }
  std::vector<std::string> names;

 private:
  int& deleted_;
};
}  // namespace

TEST_F(ParamDescriptorTest, AnInteractDescriptorIsOwnedReplacedAndDeletedWithTheSet) {
  const std::string entry = ofxtest::valueText(reinterpret_cast<void*>(&interactEntry));
  // Declared outside the block below, since the destructor of `set` still increments one of them
  // when the block ends.
  int deletedA = 0, deletedB = 0;
  {
    // A local set is used instead of `described` so that its destruction can be observed inside
    // the test. It defines into the same host set.
    ParamSetDescriptor set;
    set.setParamSetHandle(hostSet.handle());
    auto* d = set.defineDoubleParam("Overlay");
    ofxtest::PropertySet& props = hostSet.find("Overlay")->props();
    auto* a = new TestInteract(deletedA);
    // Ownership passes to the descriptor with this call, so the test does not delete the interact
    // itself.
    d->setInteractDescriptor(a);
    EXPECT_EQ(ofxtest::valueText(props.getPointer(kOfxParamPropInteractV1)), entry);
    d->setInteractDescriptor(a);  // the same one again: kept, told again
    // Assigning the held pointer again must not count as a replacement. Deleting the old one first
    // would leave the descriptor holding a dead object.
    EXPECT_EQ(deletedA, 0);
    EXPECT_EQ(a->names, (std::vector<std::string>{"Overlay", "Overlay"}));
    EXPECT_EQ(host.log().count("setPointer", kOfxParamPropInteractV1), 2);

    auto* b = new TestInteract(deletedB);
    d->setInteractDescriptor(b);
    // The replaced interact is deleted at once, not when the set goes away, so `a` must not be
    // used from here on.
    EXPECT_EQ(deletedA, 1);
    // A refused write still leaves the interact owned by the descriptor.
    props.injectStatus(kOfxParamPropInteractV1, kOfxStatErrUnsupported);
    // An unsupported status raises the same exception kind as an unknown property. The pointer
    // passed is the one already held, so the failure must neither delete it nor let go of it.
    Raised r = raisedBy([&] { d->setInteractDescriptor(b); });
    EXPECT_EQ(r.kind, Raised::UnknownToHost);
    EXPECT_EQ(deletedB, 0);
  }
  // The end of the block destroyed the set and with it the descriptor and its interact. Exactly 1
  // rules out both a leak (0) and a second deletion (2).
  EXPECT_EQ(deletedB, 1);

  int deletedC = 0;
  auto* d = described.defineDoubleParam("Cleared");
  d->setInteractDescriptor(new TestInteract(deletedC));
  // Null is a valid argument that clears the interact: the held one is deleted, and there is no
  // new object to ask for an entry or to give a name.
  d->setInteractDescriptor(nullptr);
  EXPECT_EQ(deletedC, 1);
  // The host's pointer has to be cleared too, or it would keep the entry of an interact that has
  // been deleted.
  EXPECT_EQ(hostSet.find("Cleared")->props().getPointer(kOfxParamPropInteractV1), nullptr);
}
