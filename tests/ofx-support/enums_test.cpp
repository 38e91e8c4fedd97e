// Every enumeration maps both ways with the host's exact texts; unknown texts are
// handled as each map says.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ofx-support/api/ofx.h"
#include "ofx-support/enums.h"
#include "tests/ofx-support/trace_file.h"

namespace {
// Checks the string maps of the OFX support layer against tables that give, for each enumerator,
// its number and its host text. Most tests loop over such a table, first pinning the number and
// then calling the map in the directions it offers. Texts outside a table end in one of three
// ways: a custom value without a log line, an exception that repeats the text after a log line, or
// an exception with an empty message and no line. A trace object is created before the lookups
// whose logging matters, and its content is compared afterwards.
template <typename E>
struct Named {
  E value;
  // Kept apart from the enumerator so that inserting or reordering enumerators shows up as a
  // changed number, even though the text maps would still agree with each other.
  int number;
  const char* text;
};

// Runs `map` on `text` and returns the message of the std::invalid_argument it throws.
template <typename Map>
std::string rejection(Map map, const std::string& text) {
  // Only std::invalid_argument is caught here; an exception of another type leaves the helper and
  // fails the calling test.
  try {
    map(text);
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  // Reached only when the map returned normally. The failure is not fatal, so a string must still
  // be returned, and this one matches none of the expected messages.
  ADD_FAILURE() << "accepted '" << text << "'";
  return "<accepted>";
}
}  // namespace

TEST(Enumerations, ContextsMapBothWays) {
  const Named<OFX::ContextEnum> table[] = {
      {OFX::eContextGenerator, 1, "OfxImageEffectContextGenerator"},
      {OFX::eContextFilter, 2, "OfxImageEffectContextFilter"},
      {OFX::eContextTransition, 3, "OfxImageEffectContextTransition"},
      {OFX::eContextPaint, 4, "OfxImageEffectContextPaint"},
      {OFX::eContextGeneral, 5, "OfxImageEffectContextGeneral"},
      {OFX::eContextRetimer, 6, "OfxImageEffectContextRetimer"},
  };
  for (const auto& n : table) {
    EXPECT_EQ(n.value, n.number);
    EXPECT_EQ(OFX::mapStringToContext(n.text), n.value);
    EXPECT_STREQ(OFX::mapContextToString(n.value), n.text);
  }
  // The "none" context has no host text, so its map gives a null pointer that callers must check
  // before using it as a string.
  EXPECT_EQ(OFX::mapContextToString(OFX::eContextNone), nullptr);
}

// These three enumerations are checked in one direction only, from the host's text to the value.
TEST(Enumerations, HostContextsAndRenderQualitiesMapFromTheirTexts) {
  const Named<OFX::HostContextEnum> contexts[] = {
      {OFX::eHostContextUnknown, 0, "OfxImageEffectPropZorvaContextUnknown"},
      {OFX::eHostContextMedia, 1, "OfxImageEffectPropZorvaContextMedia"},
      {OFX::eHostContextTrack, 2, "OfxImageEffectPropZorvaContextTrack"},
      {OFX::eHostContextEvent, 3, "OfxImageEffectPropZorvaContextEvent"},
      {OFX::eHostContextEventFadeIn, 4, "OfxImageEffectPropZorvaContextEventFadeIn"},
      {OFX::eHostContextEventFadeOut, 5, "OfxImageEffectPropZorvaContextEventFadeOut"},
      {OFX::eHostContextProject, 6, "OfxImageEffectPropZorvaContextProject"},
      {OFX::eHostContextGenerator, 7, "OfxImageEffectPropZorvaContextGenerator"},
  };
  for (const auto& n : contexts) {
    EXPECT_EQ(n.value, n.number);
    EXPECT_EQ(OFX::mapStringToHostContext(n.text), n.value);
  }
  const Named<OFX::RenderQualityEnum> qualities[] = {
      {OFX::eRenderQualityDraft, 1, "OfxImageEffectPropRenderQualityDraft"},
      {OFX::eRenderQualityPreview, 2, "OfxImageEffectPropRenderQualityPreview"},
      {OFX::eRenderQualityGood, 3, "OfxImageEffectPropRenderQualityGood"},
      {OFX::eRenderQualityBest, 4, "OfxImageEffectPropRenderQualityBest"},
  };
  for (const auto& n : qualities) {
    EXPECT_EQ(n.value, n.number);
    EXPECT_EQ(OFX::mapStringToRenderQuality(n.text), n.value);
  }
  const Named<OFX::InstanceChangeReason> reasons[] = {
      {OFX::eChangeUserEdited, 0, "OfxChangeUserEdited"},
      {OFX::eChangePluginEdited, 1, "OfxChangePluginEdited"},
      {OFX::eChangeTime, 2, "OfxChangeTime"},
  };
  for (const auto& n : reasons) {
    EXPECT_EQ(n.value, n.number);
    EXPECT_EQ(OFX::mapStringToInstanceChangeReason(n.text), n.value);
  }
}

TEST(Enumerations, DepthsAndComponentsMapBothWaysAndOtherTextsAreCustom) {
  // The numbers jump from 3 to 5 because 4 is the custom depth, which has no text of its own and
  // therefore no row here.
  const Named<OFX::BitDepthEnum> depths[] = {
      {OFX::eBitDepthNone, 0, "OfxBitDepthNone"},         {OFX::eBitDepthByte, 1, "OfxBitDepthByte"},
      {OFX::eBitDepthShort, 2, "OfxBitDepthShort"},       {OFX::eBitDepthFloat, 3, "OfxBitDepthFloat"},
      {OFX::eBitDepthByteBGR, 5, "OfxBitDepthByteBGR"},   {OFX::eBitDepthShortBGR, 6, "OfxBitDepthShortBGR"},
      {OFX::eBitDepthFloatBGR, 7, "OfxBitDepthFloatBGR"},
  };
  for (const auto& n : depths) {
    EXPECT_EQ(n.value, n.number);
    EXPECT_EQ(OFX::mapStringToBitDepth(n.text), n.value);
    EXPECT_STREQ(OFX::mapBitDepthToString(n.value), n.text);
  }
  const Named<OFX::PixelComponentEnum> components[] = {
      {OFX::ePixelComponentNone, 0, "OfxImageComponentNone"},
      {OFX::ePixelComponentRGBA, 1, "OfxImageComponentRGBA"},
      {OFX::ePixelComponentAlpha, 2, "OfxImageComponentAlpha"},
  };
  for (const auto& n : components) {
    EXPECT_EQ(n.value, n.number);
    EXPECT_EQ(OFX::mapStringToPixelComponent(n.text), n.value);
    EXPECT_STREQ(OFX::mapPixelComponentToString(n.value), n.text);
  }
  // Created before the unknown lookups so that the empty trace at the end shows that falling back
  // to custom logs nothing.
  TraceFile trace;
  EXPECT_EQ(OFX::mapStringToBitDepth("OfxBitDepthHalf"), OFX::eBitDepthCustom);
  // An empty text is treated like any other unknown one: it gives 4, the custom depth, and not 0,
  // the "none" depth.
  EXPECT_EQ(OFX::mapStringToBitDepth(""), 4);
  EXPECT_EQ(OFX::mapStringToPixelComponent("OfxImageComponentRGB"), OFX::ePixelComponentCustom);
  // Matching is case sensitive: the lower-case spelling of the RGBA text is unknown and gives 3,
  // the custom component.
  EXPECT_EQ(OFX::mapStringToPixelComponent("ofximagecomponentrgba"), 3);
  // Custom values stand for many possible texts, so going back to a string yields null; the host's
  // original text cannot be recovered from the enumerator.
  EXPECT_EQ(OFX::mapBitDepthToString(OFX::eBitDepthCustom), nullptr);
  EXPECT_EQ(OFX::mapPixelComponentToString(OFX::ePixelComponentCustom), nullptr);
  EXPECT_EQ(trace.text(), "");
}

// Pre-multiplication and field are also read back from their texts; the extraction, safety,
// thumbnail and message tables are checked only from value to text.
TEST(Enumerations, WrittenOnlyEnumerationsHaveTheirTexts) {
  const Named<OFX::PreMultiplicationEnum> premult[] = {
      {OFX::eImageOpaque, 0, "OfxImageOpaque"},
      {OFX::eImagePreMultiplied, 1, "OfxImageAlphaPremultiplied"},
      {OFX::eImageUnPreMultiplied, 2, "OfxImageAlphaUnPremultiplied"},
  };
  for (const auto& n : premult) {
    EXPECT_EQ(n.value, n.number);
    EXPECT_EQ(OFX::mapStringToPreMultiplication(n.text), n.value);
    EXPECT_STREQ(OFX::mapPreMultiplicationToString(n.value), n.text);
  }
  const Named<OFX::FieldEnum> fields[] = {
      {OFX::eFieldNone, 0, "OfxFieldNone"},
      {OFX::eFieldBoth, 1, "OfxFieldBoth"},
      {OFX::eFieldLower, 2, "OfxFieldLower"},
      {OFX::eFieldUpper, 3, "OfxFieldUpper"},
  };
  for (const auto& n : fields) {
    EXPECT_EQ(n.value, n.number);
    EXPECT_EQ(OFX::mapStringToField(n.text), n.value);
    EXPECT_STREQ(OFX::mapFieldToString(n.value), n.text);
  }
  // "OfxFieldBoth" is also the text of eFieldBoth, but there the number is 1 and here it is 0, so
  // the two enumerations cannot be cast into each other.
  const Named<OFX::FieldExtractionEnum> extractions[] = {
      {OFX::eFieldExtractBoth, 0, "OfxFieldBoth"},
      {OFX::eFieldExtractSingle, 1, "OfxFieldSingle"},
      {OFX::eFieldExtractDoubled, 2, "OfxFieldDoubled"},
  };
  for (const auto& n : extractions) {
    EXPECT_EQ(n.value, n.number);
    EXPECT_STREQ(OFX::mapFieldExtractionToString(n.value), n.text);
  }
  const Named<OFX::RenderSafetyEnum> safeties[] = {
      {OFX::eRenderUnsafe, 0, "OfxImageEffectRenderUnsafe"},
      {OFX::eRenderInstanceSafe, 1, "OfxImageEffectRenderInstanceSafe"},
      {OFX::eRenderFullySafe, 2, "OfxImageEffectRenderFullySafe"},
  };
  for (const auto& n : safeties) {
    EXPECT_EQ(n.value, n.number);
    EXPECT_STREQ(OFX::mapRenderSafetyToString(n.value), n.text);
  }
  const Named<OFX::PresetThumbnailEnum> thumbnails[] = {
      {OFX::ePresetThumbnailDefault, 0, "OfxProbPluginZorvaPresetThumbnailDefault"},
      {OFX::ePresetThumbnailSolidImage, 1, "OfxProbPluginZorvaPresetThumbnailSolidImage"},
      {OFX::ePresetThumbnailImageWithAlpha, 2, "OfxProbPluginZorvaPresetThumbnailImageWithAlpha"},
  };
  for (const auto& n : thumbnails) {
    EXPECT_EQ(n.value, n.number);
    EXPECT_STREQ(OFX::mapPresetThumbnailToString(n.value), n.text);
  }
  const Named<OFX::MessageTypeEnum> messages[] = {
      {OFX::eMessageFatal, 0, "OfxMessageFatal"},     {OFX::eMessageError, 1, "OfxMessageError"},
      {OFX::eMessageMessage, 2, "OfxMessageMessage"}, {OFX::eMessageWarning, 3, "OfxMessageWarning"},
      {OFX::eMessageLog, 4, "OfxMessageLog"},         {OFX::eMessageQuestion, 5, "OfxMessageQuestion"},
  };
  for (const auto& n : messages) {
    EXPECT_EQ(n.value, n.number);
    EXPECT_STREQ(OFX::mapMessageTypeToString(n.value), n.text);
  }
  // Pixel orders are checked by number only; no text map is exercised for them.
  EXPECT_EQ(OFX::ePixelOrderRGBA, 0);
  EXPECT_EQ(OFX::ePixelOrderBGRA, 1);
  // Values outside an enumeration have no text.
  EXPECT_EQ(OFX::mapFieldToString(OFX::FieldEnum(4)), nullptr);
  // The field value above lies one past its last enumerator and this one lies one below the first,
  // so together they exercise both ends of a range check.
  EXPECT_EQ(OFX::mapRenderSafetyToString(OFX::RenderSafetyEnum(-1)), nullptr);
}

TEST(Enumerations, UnknownTextsOfTheReportingMapsAreLoggedAndThrownWithTheText) {
  TraceFile trace;
  // The trailing space makes the text unknown: nothing is trimmed before matching, and the message
  // returns the text with the space intact.
  EXPECT_EQ(rejection(OFX::mapStringToContext, "OfxImageEffectContextFilter "), "OfxImageEffectContextFilter ");
  EXPECT_EQ(rejection(OFX::mapStringToHostContext, "Media"), "Media");
  EXPECT_EQ(rejection(OFX::mapStringToRenderQuality, ""), "");
  // This is a proper prefix of "OfxChangeUserEdited", so a map that compared only the leading
  // characters would wrongly accept it.
  EXPECT_EQ(rejection(OFX::mapStringToInstanceChangeReason, "OfxChangeUserEdit"), "OfxChangeUserEdit");
  // Comparing the whole list fixes the order and the count too: one line per rejected text, in
  // call order, with the text in quotes so that an empty one stays visible.
  EXPECT_EQ(trace.lines(), (std::vector<std::string>{
                               "ERROR : Unknown image effect context 'OfxImageEffectContextFilter '",
                               "ERROR : Unknown Zorva image effect context 'Media'",
                               "ERROR : Unknown Zorva RenderQuality ''",
                               "ERROR : Unknown instance changed reason 'OfxChangeUserEdit'",
                           }));
}

TEST(Enumerations, PremultiplicationAndFieldRejectSilentlyWithAnEmptyMessage) {
  TraceFile trace;
  // Single and doubled are valid extraction texts, yet the field map refuses them; only
  // "OfxFieldBoth" belongs to both enumerations.
  EXPECT_EQ(rejection(OFX::mapStringToField, "OfxFieldSingle"), "");
  EXPECT_EQ(rejection(OFX::mapStringToField, "OfxFieldDoubled"), "");
  // This resembles the enumerator's name, but the host's text is "OfxImageAlphaPremultiplied", so
  // it is refused.
  EXPECT_EQ(rejection(OFX::mapStringToPreMultiplication, "OfxImagePreMultiplied"), "");
  EXPECT_EQ(trace.text(), "");
}

TEST(Enumerations, MessageTypesAndRepliesOutsideTheirTablesAreLogged) {
  TraceFile trace;
  // 6 is one past eMessageQuestion, the last message type, and unlike the field and safety maps
  // this one logs a line as well as returning null.
  EXPECT_EQ(OFX::mapMessageTypeToString(OFX::MessageTypeEnum(6)), nullptr);
  // Pairs a status with the reply it maps to. The last three rows share one reply but differ in
  // logging, which the trace comparison at the end tells apart.
  struct Reply {
    OfxStatus status;
    OFX::MessageReplyEnum reply;
  } replies[] = {
      {kOfxStatOK, OFX::eMessageReplyOK},
      {kOfxStatReplyYes, OFX::eMessageReplyYes},
      {kOfxStatReplyNo, OFX::eMessageReplyNo},
      {kOfxStatFailed, OFX::eMessageReplyFailed},
      {kOfxStatErrUnknown, OFX::eMessageReplyFailed},
      {kOfxStatReplyDefault, OFX::eMessageReplyFailed},
  };
  for (const Reply& r : replies) EXPECT_EQ(OFX::mapStatusToMessageReply(r.status), r.reply) << r.status;
  EXPECT_EQ(OFX::eMessageReplyFailed, 3);
  // kOfxStatFailed is a known status and leaves no line. The quoted 3 is the number of
  // kOfxStatErrUnknown, not of eMessageReplyFailed, which happens to be 3 as well; 14 is
  // kOfxStatReplyDefault.
  EXPECT_EQ(trace.lines(), (std::vector<std::string>{
                               "ERROR : Unknown message type enum '6'",
                               "ERROR : Unknown message reply status enum '3'",
                               "ERROR : Unknown message reply status enum '14'",
                           }));
}
