// The parameter type names and the texts of the parameter enumerations, both ways.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ofx-support/api/ofx.h"
#include "ofx-support/param_types.h"
#include "tests/ofx-support/trace_file.h"

using namespace OFX;

// Checks the functions that turn parameter enumerations into the host's texts and back, together
// with the text comparison isEqual. They are plain functions, so each test stands alone and needs
// no host. The main concern is input outside the tables, where the functions differ: some fall
// back to a fixed value, some return null, and an unknown keyframe interpolation name raises
// std::invalid_argument. Both keyframe functions also write an error line to the trace.
TEST(ParamTypes, TypeNamesBothWays) {
  const char* names[] = {
      "OfxParamTypeString", "OfxParamTypeInteger",  "OfxParamTypeInteger2D",  "OfxParamTypeInteger3D",
      "OfxParamTypeDouble", "OfxParamTypeDouble2D", "OfxParamTypeDouble3D",   "OfxParamTypeRGB",
      "OfxParamTypeRGBA",   "OfxParamTypeBoolean",  "OfxParamTypeChoice",     "OfxParamTypeCustom",
      "OfxParamTypeGroup",  "OfxParamTypePage",     "OfxParamTypePushButton", "OfxParamTypeImage",
  };
  // Parameter types are numbered from 1, hence names[type - 1]: type 1 is the string and type 16
  // the image. That makes 0 an invalid type below.
  for (int type = 1; type <= 16; ++type) {
    EXPECT_STREQ(mapParamTypeEnumToString(static_cast<ParamTypeEnum>(type)), names[type - 1]);
    EXPECT_EQ(mapParamTypeStringToEnum(names[type - 1]), type);
  }
  // The two fallbacks differ: an unknown number gives the integer's name, while an unknown text
  // gives the push button. A bad value therefore does not survive a round trip.
  for (int other : {0, 17, -1, 1000})
    EXPECT_STREQ(mapParamTypeEnumToString(static_cast<ParamTypeEnum>(other)), "OfxParamTypeInteger");
  // Matching is exact: a trailing space, another letter case or a part of a name all count as
  // unknown.
  for (const char* other : {"", "OfxParamTypeImage ", "ofxparamtypedouble", "OfxParamType", "Double"})
    EXPECT_EQ(mapParamTypeStringToEnum(other), ePushButtonParam) << other;
  EXPECT_EQ(mapParamTypeStringToEnum(nullptr), ePushButtonParam);
}

TEST(ParamTypes, IsEqualComparesWholeTextsByteForByte) {
  EXPECT_TRUE(isEqual("abc", "abc"));
  EXPECT_TRUE(isEqual("", ""));
  // Null equals only null; the empty text is a different value, as the last two checks show.
  EXPECT_TRUE(isEqual(nullptr, nullptr));
  EXPECT_FALSE(isEqual("abc", "abc "));
  EXPECT_FALSE(isEqual("abc", "ABC"));
  // The texts differ in their last byte alone.
  EXPECT_FALSE(isEqual("\xe5\x9e\x82", "\xe5\x9e\x83"));
  EXPECT_FALSE(isEqual("", nullptr));
  EXPECT_FALSE(isEqual(nullptr, "a"));
}

TEST(ParamTypes, SetterTextsOfTheEnumerationsAndNothingOutsideThem) {
  struct Case {
    // Takes an int so that one table can hold four enumerations and also pass numbers outside
    // them.
    const char* (*map)(int);
    int count;
    const char* first;
    const char* last;
  } cases[] = {
      {[](int v) { return mapDoubleTypeToString(static_cast<DoubleTypeEnum>(v)); }, 13, "OfxParamDoubleTypePlain",
       "OfxParamDoubleTypeChrominance"},
      {[](int v) { return mapStringTypeToString(static_cast<StringTypeEnum>(v)); }, 6, "OfxParamStringIsSingleLine",
       "OfxParamStringIsRichTextFormat"},
      {[](int v) { return mapCacheInvalidationToString(static_cast<CacheInvalidationEnum>(v)); }, 3,
       "OfxParamInvalidateValueChange", "OfxParamInvalidateAll"},
      {[](int v) { return mapColorspaceToString(static_cast<ColorspaceEnum>(v)); }, 4, "OfxParamColorColorspaceRGB",
       "OfxParamColorColorspaceLab"},
  };
  // Tests both ends of each range. With a count of 13, values 0 and 12 give texts, while 13 and -1
  // give null.
  for (const Case& c : cases) {
    EXPECT_STREQ(c.map(0), c.first);
    EXPECT_STREQ(c.map(c.count - 1), c.last);
    EXPECT_EQ(c.map(c.count), nullptr) << c.first;
    EXPECT_EQ(c.map(-1), nullptr) << c.first;
  }
  // The loop sees only the first and last text, so a few entries from the middle are checked by
  // name.
  EXPECT_STREQ(mapDoubleTypeToString(eDoubleTypeAngle), "OfxParamDoubleTypeAngle");
  EXPECT_STREQ(mapDoubleTypeToString(eDoubleTypeNormalisedX), "OfxParamDoubleTypeNormalisedX");
  EXPECT_STREQ(mapDoubleTypeToString(eDoubleTypePolar), "OfxParamDoubleTypePolar");
  EXPECT_STREQ(mapColorspaceToString(eColorspaceHSV), "OfxParamColorColorspaceHSV");
  EXPECT_STREQ(mapColorspaceToString(eColorspaceHSL), "OfxParamColorColorspaceHSL");
  EXPECT_STREQ(mapCacheInvalidationToString(eCacheInvalidateValueChangeToEnd), "OfxParamInvalidateValueChangeToEnd");
}

TEST(ParamTypes, InstancesReadThePublishedDoubleTypesOnly) {
  const char* published[] = {
      "OfxParamDoubleTypePlain",
      "OfxParamDoubleTypeAngle",
      "OfxParamDoubleTypeScale",
      "OfxParamDoubleTypeTime",
      "OfxParamDoubleTypeAbsoluteTime",
      "OfxParamDoubleTypeNormalisedX",
      "OfxParamDoubleTypeNormalisedY",
      "OfxParamDoubleTypeNormalisedXAbsolute",
      "OfxParamDoubleTypeNormalisedYAbsolute",
      "OfxParamDoubleTypeNormalisedXY",
      "OfxParamDoubleTypeNormalisedXYAbsolute",
  };
  // The position in the list is the expected enumeration value, 0 to 10.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(mapStringToDoubleType(published[i]), i);
  // Polar and chrominance have setter texts, but reading them back gives plain, so these two do
  // not survive a round trip.
  for (const char* other : {"OfxParamDoubleTypePolar", "OfxParamDoubleTypeChrominance", "", "Angle"})
    EXPECT_EQ(mapStringToDoubleType(other), eDoubleTypePlain) << other;

  EXPECT_EQ(mapStringToCacheInvalidation("OfxParamInvalidateValueChange"), eCacheInvalidateValueChange);
  EXPECT_EQ(mapStringToCacheInvalidation("OfxParamInvalidateValueChangeToEnd"), eCacheInvalidateValueChangeToEnd);
  EXPECT_EQ(mapStringToCacheInvalidation("OfxParamInvalidateAll"), eCacheInvalidateValueAll);
  EXPECT_EQ(mapStringToCacheInvalidation("OfxParamInvalidateSomething"), eCacheInvalidateValueAll);
}

TEST(ParamTypes, KeyframeInterpolationNamesBothWaysWithTheirErrorLines) {
  const char* names[] = {"Unknown", "Linear", "Fast", "Slow", "Smooth", "Sharp", "Hold", "Manual", "Split"};
  // The names stand in the order of the values: v = 6 builds "OfxZorvaKeyframeInterpolationHold"
  // and must map both ways.
  for (int v = 0; v < 9; ++v) {
    std::string text = std::string("OfxZorvaKeyframeInterpolation") + names[v];
    EXPECT_EQ(mapStringToKeyframeInterpolation(text), v);
    EXPECT_EQ(mapKeyframeInterpolationToString(static_cast<KeyframeInterpolationEnum>(v)), text);
  }
  // Opened after the valid conversions, so its lines belong to the three bad calls below.
  TraceFile trace;
  try {
    // The ending of a valid name is not enough; without the prefix it is refused.
    mapStringToKeyframeInterpolation("Linear");
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Linear");
  }
  // This direction reports a bad value with null instead of an exception, so a caller has to check
  // the result before using it as a text.
  EXPECT_EQ(mapKeyframeInterpolationToString(static_cast<KeyframeInterpolationEnum>(9)), nullptr);
  EXPECT_EQ(mapKeyframeInterpolationToString(static_cast<KeyframeInterpolationEnum>(-2)), nullptr);
  // Compares the whole list, so an extra line or another order fails as well.
  EXPECT_EQ(trace.lines(), (std::vector<std::string>{"ERROR : Unknown keyframe Interpolation 'Linear'",
                                                     "ERROR : Unknown interpolation type enum '9'",
                                                     "ERROR : Unknown interpolation type enum '-2'"}));
}
