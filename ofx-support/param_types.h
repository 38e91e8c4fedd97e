// The parameter types and the enumerations that parameter descriptors and parameter
// instances share, each with its host text, and the maps between texts and values.
//
// Texts are compared byte for byte and whole: parameter names and host texts are
// never trimmed, folded or re-encoded.
#pragma once

#include <string>

#include "ofx-support/property_set.h"

namespace OFX {

// The type of a parameter. Dummy is only the two page-layout fillers; Image is the
// host's own type.
enum ParamTypeEnum {
  eDummyParam = 0,
  eStringParam = 1,
  eIntParam = 2,
  eInt2DParam = 3,
  eInt3DParam = 4,
  eDoubleParam = 5,
  eDouble2DParam = 6,
  eDouble3DParam = 7,
  eRGBParam = 8,
  eRGBAParam = 9,
  eBooleanParam = 10,
  eChoiceParam = 11,
  eCustomParam = 12,
  eGroupParam = 13,
  ePageParam = 14,
  ePushButtonParam = 15,
  eImageParam = 16,
};

// What a double parameter measures ("OfxParamDoubleType" + the name). Polar and
// Chrominance are the host's.
enum DoubleTypeEnum {
  eDoubleTypePlain = 0,
  eDoubleTypeAngle = 1,
  eDoubleTypeScale = 2,
  eDoubleTypeTime = 3,
  eDoubleTypeAbsoluteTime = 4,
  eDoubleTypeNormalisedX = 5,
  eDoubleTypeNormalisedY = 6,
  eDoubleTypeNormalisedXAbsolute = 7,
  eDoubleTypeNormalisedYAbsolute = 8,
  eDoubleTypeNormalisedXY = 9,
  eDoubleTypeNormalisedXYAbsolute = 10,
  eDoubleTypePolar = 11,
  eDoubleTypeChrominance = 12,
};

// How a string parameter is edited ("OfxParamStringIs" + the name).
enum StringTypeEnum {
  eStringTypeSingleLine = 0,
  eStringTypeMultiLine = 1,
  eStringTypeFilePath = 2,
  eStringTypeDirectoryPath = 3,
  eStringTypeLabel = 4,
  eStringTypeRichTextFormat = 5,
};

// Which cached frames a change of the parameter invalidates.
enum CacheInvalidationEnum {
  eCacheInvalidateValueChange = 0,
  eCacheInvalidateValueChangeToEnd = 1,
  eCacheInvalidateValueAll = 2,
};

// The host's default colour space of a colour parameter. HSV is 1 and HSL is 2.
enum ColorspaceEnum {
  eColorspaceRGB = 0,
  eColorspaceHSV = 1,
  eColorspaceHSL = 2,
  eColorspaceLab = 3,
};

// The host's interpolation of one key ("OfxZorvaKeyframeInterpolation" + the name).
enum KeyframeInterpolationEnum {
  eKeyframeInterpolationUnknown = 0,
  eKeyframeInterpolationLinear = 1,
  eKeyframeInterpolationFast = 2,
  eKeyframeInterpolationSlow = 3,
  eKeyframeInterpolationSmooth = 4,
  eKeyframeInterpolationSharp = 5,
  eKeyframeInterpolationHold = 6,
  eKeyframeInterpolationManual = 7,
  eKeyframeInterpolationSplit = 8,
};

// The direction of a key search; the host receives -1, 0 and 1.
enum KeySearchEnum {
  eKeySearchBackwards = 0,
  eKeySearchNear = 1,
  eKeySearchForwards = 2,
};

// Whether two NUL-terminated texts are equal byte for byte (two null texts are equal,
// a null text equals no other).
bool isEqual(const char* a, const char* b);

// The host's type name of values 1 to 16; every other value gives "OfxParamTypeInteger".
const char* mapParamTypeEnumToString(ParamTypeEnum type);
// The first type whose name equals the text, String first, Image last; a text that
// matches none (a null text too) gives PushButton.
ParamTypeEnum mapParamTypeStringToEnum(const char* text);

// The texts the descriptor setters write; null for a value outside the enumeration.
const char* mapDoubleTypeToString(DoubleTypeEnum type);
const char* mapStringTypeToString(StringTypeEnum type);
const char* mapCacheInvalidationToString(CacheInvalidationEnum invalidation);
const char* mapColorspaceToString(ColorspaceEnum colorspace);

// What an instance reads back: the eleven published double types give 0 to 10, any
// other text (the host's Polar and Chrominance included) gives Plain.
DoubleTypeEnum mapStringToDoubleType(const std::string& text);
// "OfxParamInvalidateValueChange" 0, "OfxParamInvalidateValueChangeToEnd" 1, any
// other text 2.
CacheInvalidationEnum mapStringToCacheInvalidation(const std::string& text);

// The nine key interpolation names in value order. A text that is none of them is
// traced as an error and raises std::invalid_argument carrying the text.
KeyframeInterpolationEnum mapStringToKeyframeInterpolation(const std::string& text);
// Values 0 to 8 give their names; any other value is traced as an error and gives null.
const char* mapKeyframeInterpolationToString(KeyframeInterpolationEnum interpolation);

}  // namespace OFX
