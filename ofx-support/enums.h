// The layer's enumerations of the host's texts, and the maps between them.
//
// The host speaks in strings (contexts, depths, components, fields, change reasons,
// message types and its own render qualities, contexts, pixel orders, thumbnails);
// the effect works with these enumerations only. Texts are case-sensitive and
// compared whole.
#pragma once

#include <string>

#include "ofx-support/api/ofx_core.h"

namespace OFX {

// Effect contexts; 0 is "no context" (the context-free describe).
enum ContextEnum {
  eContextNone = 0,
  eContextGenerator = 1,
  eContextFilter = 2,
  eContextTransition = 3,
  eContextPaint = 4,
  eContextGeneral = 5,
  eContextRetimer = 6,
};

// Where an effect instance sits in the host's project (the host's extension).
enum HostContextEnum {
  eHostContextUnknown = 0,
  eHostContextMedia = 1,
  eHostContextTrack = 2,
  eHostContextEvent = 3,
  eHostContextEventFadeIn = 4,
  eHostContextEventFadeOut = 5,
  eHostContextProject = 6,
  eHostContextGenerator = 7,
};

// Pixel depths; the BGR forms are the host's, for pixels stored blue, green, red, alpha.
enum BitDepthEnum {
  eBitDepthNone = 0,
  eBitDepthByte = 1,
  eBitDepthShort = 2,
  eBitDepthFloat = 3,
  eBitDepthCustom = 4,  // any other text
  eBitDepthByteBGR = 5,
  eBitDepthShortBGR = 6,
  eBitDepthFloatBGR = 7,
};

enum PixelComponentEnum {
  ePixelComponentNone = 0,
  ePixelComponentRGBA = 1,
  ePixelComponentAlpha = 2,
  ePixelComponentCustom = 3,  // any other text
};

enum PreMultiplicationEnum {
  eImageOpaque = 0,
  eImagePreMultiplied = 1,
  eImageUnPreMultiplied = 2,
};

enum FieldEnum {
  eFieldNone = 0,
  eFieldBoth = 1,
  eFieldLower = 2,
  eFieldUpper = 3,
};

enum FieldExtractionEnum {
  eFieldExtractBoth = 0,
  eFieldExtractSingle = 1,
  eFieldExtractDoubled = 2,
};

enum RenderSafetyEnum {
  eRenderUnsafe = 0,
  eRenderInstanceSafe = 1,
  eRenderFullySafe = 2,
};

// The host's preset thumbnail kinds.
enum PresetThumbnailEnum {
  ePresetThumbnailDefault = 0,
  ePresetThumbnailSolidImage = 1,
  ePresetThumbnailImageWithAlpha = 2,
};

// The host's render qualities.
enum RenderQualityEnum {
  eRenderQualityDraft = 1,
  eRenderQualityPreview = 2,
  eRenderQualityGood = 3,
  eRenderQualityBest = 4,
};

// The host's order of the channels in memory.
enum PixelOrderEnum {
  ePixelOrderRGBA = 0,
  ePixelOrderBGRA = 1,
};

enum InstanceChangeReason {
  eChangeUserEdited = 0,
  eChangePluginEdited = 1,
  eChangeTime = 2,
};

enum MessageTypeEnum {
  eMessageFatal = 0,
  eMessageError = 1,
  eMessageMessage = 2,
  eMessageWarning = 3,
  eMessageLog = 4,
  eMessageQuestion = 5,
};

enum MessageReplyEnum {
  eMessageReplyOK = 0,
  eMessageReplyYes = 1,
  eMessageReplyNo = 2,
  eMessageReplyFailed = 3,
};

// ---- text to enumeration ----
// These four write an error line to the trace for a text they do not know and throw
// std::invalid_argument whose message is the text.
ContextEnum mapStringToContext(const std::string& text);
HostContextEnum mapStringToHostContext(const std::string& text);
RenderQualityEnum mapStringToRenderQuality(const std::string& text);
InstanceChangeReason mapStringToInstanceChangeReason(const std::string& text);
// These two throw std::invalid_argument with an empty message, silently.
PreMultiplicationEnum mapStringToPreMultiplication(const std::string& text);
FieldEnum mapStringToField(const std::string& text);
// These two never fail: any other text is the custom value.
BitDepthEnum mapStringToBitDepth(const std::string& text);
PixelComponentEnum mapStringToPixelComponent(const std::string& text);

// ---- enumeration to text ----
// The message type's text; for a value outside the enumeration an error line and null.
const char* mapMessageTypeToString(MessageTypeEnum type);
// kOfxStatOK, kOfxStatReplyYes, kOfxStatReplyNo and kOfxStatFailed map to their
// replies; any other status writes an error line and gives Failed.
MessageReplyEnum mapStatusToMessageReply(OfxStatus status);

// The host text of each value, for the writers of descriptors, clips and clip
// preferences; null for a value without a text. Each writer decides which of the
// values it writes.
const char* mapContextToString(ContextEnum value);
const char* mapBitDepthToString(BitDepthEnum value);
const char* mapPixelComponentToString(PixelComponentEnum value);
const char* mapPreMultiplicationToString(PreMultiplicationEnum value);
const char* mapFieldToString(FieldEnum value);
const char* mapFieldExtractionToString(FieldExtractionEnum value);
const char* mapRenderSafetyToString(RenderSafetyEnum value);
const char* mapPresetThumbnailToString(PresetThumbnailEnum value);

}  // namespace OFX
