// The declarations through which the main entry reaches effects compile together and
// keep the shapes the dispatch relies on.
#include <gtest/gtest.h>

#include <type_traits>

#include "ofx-support/action_arguments.h"
#include "ofx-support/actions.h"
#include "ofx-support/api/ofx.h"
#include "ofx-support/effect_descriptors.h"
#include "ofx-support/host_description.h"
#include "ofx-support/image_effect.h"
#include "ofx-support/image_effect_descriptor.h"
#include "ofx-support/plugin_factory.h"
#include "ofx-support/property_checks.h"

// Pins down facts about the layer's types that other code depends on without checking. The static
// assertions fix which classes are abstract, which can be deleted through a base pointer and which
// bases they have, and a mismatch stops the build. The tests then measure the C records member by
// member and look at freshly made argument records. No host or suite is involved, since nothing
// here calls through the tables.
static_assert(std::is_abstract<OFX::ImageEffect>::value, "every effect supplies its render");
static_assert(std::has_virtual_destructor<OFX::ImageEffect>::value, "destroyed through the base");
static_assert(std::has_virtual_destructor<OFX::ImageEffectDescriptor>::value, "destroyed through the base");
static_assert(std::is_base_of<OFX::ParamSet, OFX::ImageEffect>::value, "an instance is a parameter set");
static_assert(std::is_base_of<OFX::ParamSetDescriptor, OFX::ImageEffectDescriptor>::value, "likewise");
// Deleting a derived factory through a PluginFactory pointer would be undefined behaviour, so
// whoever holds such a pointer must leave destruction to the owner of the concrete object.
static_assert(!std::has_virtual_destructor<OFX::PluginFactory>::value, "factories are never deleted by the layer");
static_assert(std::is_abstract<OFX::RegionOfInterestSetter>::value && std::is_abstract<OFX::FramesNeededSetter>::value,
              "setters are interfaces");

TEST(Declarations, PublishedRecordsHaveThePublishedLayout) {
  EXPECT_EQ(offsetof(OfxHost, fetchSuite), sizeof(void*));
  EXPECT_EQ(offsetof(OfxPlugin, pluginIdentifier), 2 * sizeof(void*));
  // With 8-byte pointers this member sits at 24 and setHost at 32, so the two 4-byte version
  // numbers share one pointer-sized slot.
  EXPECT_EQ(offsetof(OfxPlugin, pluginVersionMajor), 3 * sizeof(void*));
  EXPECT_EQ(offsetof(OfxPlugin, setHost), 4 * sizeof(void*));
  EXPECT_EQ(offsetof(OfxPlugin, mainEntry), 5 * sizeof(void*));
  // A table of function pointers has no padding, so its size in pointers is its entry count and an
  // offset is an entry's index: propGetDimension at 17 is the last of 18. An entry inserted in the
  // middle would make callers reach the wrong function.
  EXPECT_EQ(sizeof(OfxPropertySuiteV1), 18 * sizeof(void*));
  EXPECT_EQ(offsetof(OfxPropertySuiteV1, propGetPointer), 8 * sizeof(void*));
  EXPECT_EQ(offsetof(OfxPropertySuiteV1, propGetDimension), 17 * sizeof(void*));
  EXPECT_EQ(sizeof(OfxImageEffectSuiteV1), 13 * sizeof(void*));
  EXPECT_EQ(offsetof(OfxImageEffectSuiteV1, clipGetImage), 5 * sizeof(void*));
  EXPECT_EQ(offsetof(OfxImageEffectSuiteV1, abort), 8 * sizeof(void*));
  EXPECT_EQ(sizeof(OfxParameterSuiteV1), 18 * sizeof(void*));
  EXPECT_EQ(offsetof(OfxParameterSuiteV1, paramGetNumKeys), 10 * sizeof(void*));
  EXPECT_EQ(offsetof(OfxParameterSuiteV1, paramEditBegin), 16 * sizeof(void*));
  EXPECT_EQ(sizeof(OfxMultiThreadSuiteV1), 9 * sizeof(void*));
  EXPECT_EQ(offsetof(OfxMultiThreadSuiteV1, mutexCreate), 4 * sizeof(void*));
  EXPECT_EQ(sizeof(OfxMessageSuiteV2), 3 * sizeof(void*));
  EXPECT_EQ(offsetof(OfxMessageSuiteV2, clearPersistentMessage), 2 * sizeof(void*));
  EXPECT_EQ(sizeof(OfxMemorySuiteV1), 2 * sizeof(void*));
  EXPECT_EQ(offsetof(OfxMemorySuiteV1, memoryFree), sizeof(void*));
  EXPECT_EQ(sizeof(OfxProgressSuiteV1), 3 * sizeof(void*));
  EXPECT_EQ(offsetof(OfxProgressSuiteV1, progressEnd), 2 * sizeof(void*));
  EXPECT_EQ(sizeof(OfxTimeLineSuiteV1), 3 * sizeof(void*));
  EXPECT_EQ(offsetof(OfxTimeLineSuiteV1, getTimeBounds), 2 * sizeof(void*));
  EXPECT_EQ(offsetof(OfxZorvaProgressSuiteV2, progressEnd), 2 * sizeof(void*));
  EXPECT_EQ(sizeof(OfxInteractSuiteV1), 3 * sizeof(void*));
  EXPECT_EQ(offsetof(OfxZorvaKeyframeSuiteV1, paramSetKeyInterpolation), 2 * sizeof(void*));
  // Four 4-byte integers give 16 bytes, and four 8-byte doubles give 32.
  EXPECT_EQ(sizeof(OfxRectI), 16u);
  EXPECT_EQ(sizeof(OfxRectD), 32u);
}

TEST(Declarations, ArgumentRecordsStartCleared) {
  // Declared without an initialiser, so the cleared values have to come from the record itself and
  // not from the caller.
  OFX::RenderArguments render;
  EXPECT_EQ(render.fieldToRender, OFX::eFieldNone);
  EXPECT_EQ(render.openCLEnabled, 0);
  EXPECT_EQ(render.openCLCommandQueue, nullptr);
  EXPECT_EQ(render.renderWindow.x2, 0);
  OFX::KeyframeUpliftArgs uplift;
  EXPECT_EQ(uplift.upliftData, nullptr);
  EXPECT_EQ(uplift.keyframeCount, 0);
}
