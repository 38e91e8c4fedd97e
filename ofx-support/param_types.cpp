/*
 * Translates between the layer's enumerations and the host's property texts through tables
 * searched by position. textAt goes from value to text with a bounds check, indexOf from text to
 * value by linear search. Unknown input is treated differently by each kind: parameter types fall
 * back to integer or push button, double types read back as plain and cache invalidation as all,
 * an unknown keyframe text throws, and the remaining value-to-text functions give null.
 */
#include "ofx-support/param_types.h"

#include <cstring>
#include <stdexcept>

#include "ofx-support/api/ofx.h"
#include "ofx-support/log.h"

namespace OFX {
namespace {
// The host's type names of values 1 to 16, in value order.
const char* const paramTypeNames[] = {
    kOfxParamTypeString, kOfxParamTypeInteger,  kOfxParamTypeInteger2D,  kOfxParamTypeInteger3D,
    kOfxParamTypeDouble, kOfxParamTypeDouble2D, kOfxParamTypeDouble3D,   kOfxParamTypeRGB,
    kOfxParamTypeRGBA,   kOfxParamTypeBoolean,  kOfxParamTypeChoice,     kOfxParamTypeCustom,
    kOfxParamTypeGroup,  kOfxParamTypePage,     kOfxParamTypePushButton, kOfxParamTypeImage,
};

// A text's position here and in the tables below is its enum value, so reordering a table, or
// inserting anywhere but at the end, changes what existing values mean.
const char* const doubleTypeNames[] = {
    kOfxParamDoubleTypePlain,
    kOfxParamDoubleTypeAngle,
    kOfxParamDoubleTypeScale,
    kOfxParamDoubleTypeTime,
    kOfxParamDoubleTypeAbsoluteTime,
    kOfxParamDoubleTypeNormalisedX,
    kOfxParamDoubleTypeNormalisedY,
    kOfxParamDoubleTypeNormalisedXAbsolute,
    kOfxParamDoubleTypeNormalisedYAbsolute,
    kOfxParamDoubleTypeNormalisedXY,
    kOfxParamDoubleTypeNormalisedXYAbsolute,
    kOfxParamDoubleTypePolar,
    kOfxParamDoubleTypeChrominance,
};
// Of these, an instance recognises the published ones only.
constexpr int publishedDoubleTypes = 11;

const char* const stringTypeNames[] = {
    kOfxParamStringIsSingleLine,    kOfxParamStringIsMultiLine, kOfxParamStringIsFilePath,
    kOfxParamStringIsDirectoryPath, kOfxParamStringIsLabel,     kOfxParamStringIsRichTextFormat,
};

const char* const cacheInvalidationNames[] = {
    kOfxParamInvalidateValueChange,
    kOfxParamInvalidateValueChangeToEnd,
    kOfxParamInvalidateAll,
};

const char* const colorspaceNames[] = {
    kOfxParamColorColorspaceRGB,
    kOfxParamColorColorspaceHSV,
    kOfxParamColorColorspaceHSL,
    kOfxParamColorColorspaceLab,
};

const char* const keyframeInterpolationNames[] = {
    kOfxZorvaKeyframeInterpolationUnknown, kOfxZorvaKeyframeInterpolationLinear, kOfxZorvaKeyframeInterpolationFast,
    kOfxZorvaKeyframeInterpolationSlow,    kOfxZorvaKeyframeInterpolationSmooth, kOfxZorvaKeyframeInterpolationSharp,
    kOfxZorvaKeyframeInterpolationHold,    kOfxZorvaKeyframeInterpolationManual, kOfxZorvaKeyframeInterpolationSplit,
};

template <std::size_t N>
const char* textAt(const char* const (&texts)[N], int value) {
  return value >= 0 && value < static_cast<int>(N) ? texts[value] : nullptr;
}

// The index of the first of the first `count` texts equal to `text`, or -1.
int indexOf(const char* const* texts, int count, const char* text) {
  for (int i = 0; i < count; ++i)
    if (isEqual(texts[i], text)) return i;
  return -1;
}

template <std::size_t N>
int indexOf(const char* const (&texts)[N], const char* text) {
  return indexOf(texts, static_cast<int>(N), text);
}
}  // namespace

bool isEqual(const char* a, const char* b) {
  // strcmp must not receive a null pointer; two nulls compare equal, null and a text do not.
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0;
}

const char* mapParamTypeEnumToString(ParamTypeEnum type) {
  // Values start at 1 and the table at 0: 8 gives index 7, the RGB name, while 0 gives index -1,
  // which textAt rejects, so the result is the integer name.
  const char* name = textAt(paramTypeNames, static_cast<int>(type) - 1);
  return name ? name : kOfxParamTypeInteger;
}

ParamTypeEnum mapParamTypeStringToEnum(const char* text) {
  int i = indexOf(paramTypeNames, text);
  // Unknown or null text gives -1 and so the push button; a match at index 7 gives back 8.
  return i < 0 ? ePushButtonParam : static_cast<ParamTypeEnum>(i + 1);
}

const char* mapDoubleTypeToString(DoubleTypeEnum type) { return textAt(doubleTypeNames, type); }
const char* mapStringTypeToString(StringTypeEnum type) { return textAt(stringTypeNames, type); }
const char* mapCacheInvalidationToString(CacheInvalidationEnum invalidation) {
  return textAt(cacheInvalidationNames, invalidation);
}
const char* mapColorspaceToString(ColorspaceEnum colorspace) { return textAt(colorspaceNames, colorspace); }

DoubleTypeEnum mapStringToDoubleType(const std::string& text) {
  // Searches the first 11 of 13 texts, so the mapping is not symmetric: value 11 is written as the
  // Polar text, but reading that text back gives plain.
  int i = indexOf(doubleTypeNames, publishedDoubleTypes, text.c_str());
  return i < 0 ? eDoubleTypePlain : static_cast<DoubleTypeEnum>(i);
}

CacheInvalidationEnum mapStringToCacheInvalidation(const std::string& text) {
  if (text == kOfxParamInvalidateValueChange) return eCacheInvalidateValueChange;
  if (text == kOfxParamInvalidateValueChangeToEnd) return eCacheInvalidateValueChangeToEnd;
  // Unrecognised text ends up here as well.
  return eCacheInvalidateValueAll;
}

KeyframeInterpolationEnum mapStringToKeyframeInterpolation(const std::string& text) {
  int i = indexOf(keyframeInterpolationNames, text.c_str());
  // The unknown state has its own text at index 0 and maps normally; text outside the table throws
  // and becomes the exception's message.
  if (i < 0) {
    Log::error(true, "Unknown keyframe Interpolation '%s'", text.c_str());
    throw std::invalid_argument(text);
  }
  return static_cast<KeyframeInterpolationEnum>(i);
}

// Gives null for a value outside 0 to 8, so callers must test the result before using it as a
// string.
const char* mapKeyframeInterpolationToString(KeyframeInterpolationEnum interpolation) {
  const char* name = textAt(keyframeInterpolationNames, interpolation);
  Log::error(name == nullptr, "Unknown interpolation type enum '%d'", static_cast<int>(interpolation));
  return name;
}

}  // namespace OFX
