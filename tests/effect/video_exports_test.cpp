// The bundle's export table holds the video conversion functions a host calls.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "tests/host/command_output.h"

// The second loop searches inside each name, not only at its start, so a C++ mangled form with a
// prefix in front of the identifier is caught as well.
TEST(BundleExports, VideoConversionFunctions) {
  // -D reads the dynamic symbol table, the one a loader resolves names against, and --defined-only
  // leaves out what the bundle merely imports.
  std::istringstream symbols(ofxtest::runCommand(std::string("nm -D --defined-only ") + QV_EFFECT_BUNDLE).output);
  std::set<std::string> names;
  for (std::string line; std::getline(symbols, line);) {
    // nm prints the name last, so the text behind the last blank is kept: a line ending in "T
    // QvUYVY2RGB" gives QvUYVY2RGB.
    const size_t space = line.rfind(' ');
    if (space != std::string::npos) names.insert(line.substr(space + 1));
  }
  // When nm prints nothing the set is empty and each of these lookups fails; the loop over
  // forbidden names would pass on an empty set.
  for (const char* name : {"QvYUV420ToRGBA",
                           "QvYUV420ToRGBA_HalfHorz",
                           "QvYUV420ToRGBA_Half_BlendFields",
                           "QvYUV420ToRGBA_Half",
                           "QvYUV420ToRGBA_QuarterHorz_HalfVert_BlendFields",
                           "QvYUV420ToRGBA_Quarter_BlendFields",
                           "QvYUV420ToRGBA_Quarter",
                           "QvYUV422PlanarToRGBA",
                           "QvUYVY2RGBA",
                           "QvUYVY2RGB",
                           "QvRGBA2UYVY",
                           "QvRGB2UYVY",
                           "QvYUV_YUVToRGB",
                           "QvYUV_RGBToYUV",
                           "QvDibMergeFields",
                           "QvDibMergeFieldsRotated",
                           "QvDibCopyInterlace",
                           "QvYUV_YUVToYUV",
                           "QvYUV_v210_TO_UYVY",
                           "QvYUVImageBytesAndOffsets"})
    EXPECT_TRUE(names.count(name)) << name;
  // The converters behind the exports and their tables stay inside the module, under
  // any name.
  for (const std::string& name : names)
    for (const char* inner :
         {"QvYUV420Conv_", "QvYUV420_InitConverters", "QvUYVYToRGBAStrided", "QvYUVToDib_", "QvDibToYUV_"})
      EXPECT_EQ(name.find(inner), std::string::npos) << name;
}
