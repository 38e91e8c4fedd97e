/*
 * Translates between the host's strings and the layer's enumerations through one constant table
 * per enumeration. The same table serves both directions: find searches the texts for a value,
 * textOf uses the value as an index. The public functions differ mainly in what unknown input
 * does: throw, fall back to a custom value, or give null. Message replies use no table, since they
 * come from numeric statuses. The texts stand in the order of the enumerators in enums.h, so the
 * two must be changed together.
 */
#include "ofx-support/enums.h"

#include <stdexcept>

#include "ofx-support/api/ofx.h"
#include "ofx-support/log.h"

namespace OFX {
namespace {
// One table per enumeration: the text of each value, in value order from `first`.
template <typename E, std::size_t N>
struct TextTable {
  // The number of the enumerator that texts[0] belongs to; 1 for the enumerations in which 0 has
  // no text.
  int first;
  // A null entry keeps the place of a value without a text: textOf hands the null on and find
  // skips it.
  const char* texts[N];

  // In contexts, where first is 1, eContextFilter (2) gives index 1, while eContextNone (0) gives
  // -1 and therefore null.
  const char* textOf(E value) const {
    int i = static_cast<int>(value) - first;
    return i >= 0 && i < static_cast<int>(N) ? texts[i] : nullptr;
  }
  // The value whose text is `text`, or false.
  bool find(const std::string& text, E& value) const {
    for (std::size_t i = 0; i < N; ++i) {
      // The null test has to come first, because comparing a std::string with a null pointer is
      // undefined.
      if (texts[i] && text == texts[i]) {
        // Reverses textOf: index 1 in contexts becomes 1 + 1 = 2, eContextFilter.
        value = static_cast<E>(first + static_cast<int>(i));
        return true;
      }
    }
    // Here value is still untouched, so a caller may read it only after true.
    return false;
  }
};

// Starts at 1, so no text maps to eContextNone and eContextNone has no text.
const TextTable<ContextEnum, 6> contexts{
    1,
    {kOfxImageEffectContextGenerator, kOfxImageEffectContextFilter, kOfxImageEffectContextTransition,
     kOfxImageEffectContextPaint, kOfxImageEffectContextGeneral, kOfxImageEffectContextRetimer}};

const TextTable<HostContextEnum, 8> hostContexts{
    0,
    {kOfxImageEffectPropZorvaContextUnknown, kOfxImageEffectPropZorvaContextMedia, kOfxImageEffectPropZorvaContextTrack,
     kOfxImageEffectPropZorvaContextEvent, kOfxImageEffectPropZorvaContextEventFadeIn,
     kOfxImageEffectPropZorvaContextEventFadeOut, kOfxImageEffectPropZorvaContextProject,
     kOfxImageEffectPropZorvaContextGenerator}};

// The null at index 4 stands for eBitDepthCustom; without it the three BGR texts would each map to
// a value one too low.
const TextTable<BitDepthEnum, 8> bitDepths{0,
                                           {kOfxBitDepthNone, kOfxBitDepthByte, kOfxBitDepthShort, kOfxBitDepthFloat,
                                            nullptr, kOfxBitDepthByteBGR, kOfxBitDepthShortBGR, kOfxBitDepthFloatBGR}};

// Ends before ePixelComponentCustom (3), whose index is out of range and so yields null.
const TextTable<PixelComponentEnum, 3> pixelComponents{
    0, {kOfxImageComponentNone, kOfxImageComponentRGBA, kOfxImageComponentAlpha}};

const TextTable<PreMultiplicationEnum, 3> preMultiplications{
    0, {kOfxImageOpaque, kOfxImagePreMultiplied, kOfxImageUnPreMultiplied}};

const TextTable<FieldEnum, 4> fields{
    0, {kOfxImageFieldNone, kOfxImageFieldBoth, kOfxImageFieldLower, kOfxImageFieldUpper}};

// Cannot share the table of FieldEnum: kOfxImageFieldBoth is value 0 here and value 1 there.
const TextTable<FieldExtractionEnum, 3> fieldExtractions{
    0, {kOfxImageFieldBoth, kOfxImageFieldSingle, kOfxImageFieldDoubled}};

const TextTable<RenderSafetyEnum, 3> renderSafeties{
    0, {kOfxImageEffectRenderUnsafe, kOfxImageEffectRenderInstanceSafe, kOfxImageEffectRenderFullySafe}};

const TextTable<PresetThumbnailEnum, 3> presetThumbnails{
    0,
    {kOfxProbPluginZorvaPresetThumbnailDefault, kOfxProbPluginZorvaPresetThumbnailSolidImage,
     kOfxProbPluginZorvaPresetThumbnailImageWithAlpha}};

const TextTable<RenderQualityEnum, 4> renderQualities{
    1,
    {kOfxImageEffectPropRenderQualityDraft, kOfxImageEffectPropRenderQualityPreview,
     kOfxImageEffectPropRenderQualityGood, kOfxImageEffectPropRenderQualityBest}};

const TextTable<InstanceChangeReason, 3> changeReasons{0,
                                                       {kOfxChangeUserEdited, kOfxChangePluginEdited, kOfxChangeTime}};

const TextTable<MessageTypeEnum, 6> messageTypes{
    0,
    {kOfxMessageFatal, kOfxMessageError, kOfxMessageMessage, kOfxMessageWarning, kOfxMessageLog, kOfxMessageQuestion}};

// A map that reports an unknown text with `errorFormat` and then throws it.
template <typename E, std::size_t N>
E mapOrThrow(const TextTable<E, N>& table, const std::string& text, const char* errorFormat) {
  // Left unset on purpose; it is read only when find has filled it.
  E value;
  if (table.find(text, value)) return value;
  if (errorFormat) Log::error(true, errorFormat, text.c_str());
  // The format also decides the message: with a format the exception carries the text, without one
  // it is empty and nothing has been traced.
  throw std::invalid_argument(errorFormat ? text : std::string());
}
}  // namespace

ContextEnum mapStringToContext(const std::string& text) {
  return mapOrThrow(contexts, text, "Unknown image effect context '%s'");
}

HostContextEnum mapStringToHostContext(const std::string& text) {
  return mapOrThrow(hostContexts, text, "Unknown Zorva image effect context '%s'");
}

RenderQualityEnum mapStringToRenderQuality(const std::string& text) {
  return mapOrThrow(renderQualities, text, "Unknown Zorva RenderQuality '%s'");
}

InstanceChangeReason mapStringToInstanceChangeReason(const std::string& text) {
  return mapOrThrow(changeReasons, text, "Unknown instance changed reason '%s'");
}

PreMultiplicationEnum mapStringToPreMultiplication(const std::string& text) {
  return mapOrThrow(preMultiplications, text, nullptr);
}

// Silent on failure, so a caller that wants a trace line catches the exception and writes its own,
// as the Image constructor does.
FieldEnum mapStringToField(const std::string& text) { return mapOrThrow(fields, text, nullptr); }

BitDepthEnum mapStringToBitDepth(const std::string& text) {
  BitDepthEnum value;
  return bitDepths.find(text, value) ? value : eBitDepthCustom;
}

PixelComponentEnum mapStringToPixelComponent(const std::string& text) {
  PixelComponentEnum value;
  return pixelComponents.find(text, value) ? value : ePixelComponentCustom;
}

const char* mapMessageTypeToString(MessageTypeEnum type) {
  const char* text = messageTypes.textOf(type);
  // Only traced, not thrown, so the caller has to cope with the null.
  if (!text) Log::error(true, "Unknown message type enum '%d'", static_cast<int>(type));
  return text;
}

MessageReplyEnum mapStatusToMessageReply(OfxStatus status) {
  switch (status) {
    case kOfxStatOK:
      return eMessageReplyOK;
    case kOfxStatReplyYes:
      return eMessageReplyYes;
    case kOfxStatReplyNo:
      return eMessageReplyNo;
    case kOfxStatFailed:
      return eMessageReplyFailed;
    default:
      Log::error(true, "Unknown message reply status enum '%d'", status);
      // Same reply as for kOfxStatFailed; only the trace line tells the two apart.
      return eMessageReplyFailed;
  }
}

// This and the lookups below return the table's own pointer, which callers must not free.
const char* mapContextToString(ContextEnum value) { return contexts.textOf(value); }
const char* mapBitDepthToString(BitDepthEnum value) { return bitDepths.textOf(value); }
const char* mapPixelComponentToString(PixelComponentEnum value) { return pixelComponents.textOf(value); }
const char* mapPreMultiplicationToString(PreMultiplicationEnum value) { return preMultiplications.textOf(value); }
const char* mapFieldToString(FieldEnum value) { return fields.textOf(value); }
const char* mapFieldExtractionToString(FieldExtractionEnum value) { return fieldExtractions.textOf(value); }
const char* mapRenderSafetyToString(RenderSafetyEnum value) { return renderSafeties.textOf(value); }
const char* mapPresetThumbnailToString(PresetThumbnailEnum value) { return presetThumbnails.textOf(value); }

}  // namespace OFX
