// The built bundle as a host finds it: one plug-in with its record, what the binary
// exports, and the effect's description through the test host, with and without the
// host's OpenCL program suite and in more than one context, down to the order of the
// property writes.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <set>
#include <string>

#include "platform/types.h"
#include "tests/effect/bundle_host.h"
#include "tests/effect/expected_description.h"
#include "tests/host/command_output.h"
#include "tests/host/opencl_host.h"

using effecttest::BundleHost;

namespace {

// The writes of describe: the effect's flags, in the order of the description.
std::vector<Write> expectedDescribeWrites(const std::string& set, bool openCL) {
  // The order of this list matters: expectWrites compares by position, so describe must make its
  // 13 writes in this order. `set` is the name under which the host's log records the effect's
  // property set.
  std::vector<Write> w;
  w.push_back({set, "setString", "OfxImageEffectPropSupportedContexts", 0, "OfxImageEffectContextFilter"});
  // One property with four values: each depth is written at its own index, so "OfxBitDepthFloat"
  // is expected as index 2. The same depths in another order would fail.
  const char* depths[] = {"OfxBitDepthByte", "OfxBitDepthByteBGR", "OfxBitDepthFloat", "OfxBitDepthFloatBGR"};
  for (int i = 0; i < 4; ++i) w.push_back({set, "setString", "OfxImageEffectPropSupportedPixelDepths", i, depths[i]});
  // The values are text, integers included, because a Write holds its value as a string whichever
  // setter made it.
  const std::pair<const char*, const char*> flags[] = {
      {"OfxImageEffectPluginPropSingleInstance", "0"},     {"OfxImageEffectPluginPropHostFrameThreading", "0"},
      {"OfxImageEffectPropSupportsMultiResolution", "1"},  {"OfxImageEffectPropSupportsTiles", "0"},
      {"OfxImageEffectPropTemporalClipAccess", "0"},       {"OfxImageEffectPluginPropFieldRenderTwiceAlways", "1"},
      {"OfxImageEffectPropSupportsMultipleClipPARs", "0"},
  };
  for (const auto& [property, value] : flags) w.push_back({set, "setInt", property, 0, value});
  // The only write that depends on the host. It stands last, so the 12 before it are the same with
  // and without the OpenCL program suite.
  w.push_back({set, "setString", "OfxImageEffectPropOpenCLSupported", 0, openCL ? "true" : "false"});
  return w;
}

// The writes of describe in context: help, clips, then the parameter table.
std::vector<Write> expectedInContextWrites(const std::string& set) {
  // Takes no OpenCL argument, unlike the list for describe: the clips and parameters must come out
  // the same whatever the host offers.
  std::vector<Write> w;
  w.push_back({set, "setInt", "OfxImageEffectPropHelpContextID", 0, "39001"});
  // The clip names do not include `set`, so these writes look alike in every context, while the
  // help and parameter writes carry the context's name.
  const std::string source = "clip descriptor Source", output = "clip descriptor Output";
  w.push_back({source, "setString", "OfxImageEffectPropSupportedComponents", 0, "OfxImageComponentRGBA"});
  w.push_back({source, "setString", "OfxImageEffectPropSupportedComponents", 1, "OfxImageComponentAlpha"});
  w.push_back({source, "setInt", "OfxImageEffectPropTemporalClipAccess", 0, "0"});
  w.push_back({source, "setInt", "OfxImageEffectPropSupportsTiles", 0, "0"});
  w.push_back({source, "setInt", "OfxImageClipPropIsMask", 0, "0"});
  // The output clip gets three writes against the source's five: temporal access and the mask flag
  // are expected on the source alone, and an extra write here would shift everything after it.
  w.push_back({output, "setString", "OfxImageEffectPropSupportedComponents", 0, "OfxImageComponentRGBA"});
  w.push_back({output, "setString", "OfxImageEffectPropSupportedComponents", 1, "OfxImageComponentAlpha"});
  w.push_back({output, "setInt", "OfxImageEffectPropSupportsTiles", 0, "0"});
  // The parameter table is logged under a name derived from the descriptor's, such as "description
  // parameters" for a descriptor called "description", and must follow both clips.
  for (const Write& p : expectedParamWrites(set + " parameters")) w.push_back(p);
  return w;
}

// Compares two write lists position by position. A size mismatch does not stop it: with 12 actual
// writes against 13 expected it reports the sizes, then still compares writes 0 to 11. One missing
// or extra write shifts all that follow, so the first index reported is the one to look at.
void expectWrites(const std::vector<Write>& actual, const std::vector<Write>& expected) {
  EXPECT_EQ(actual.size(), expected.size());
  // The shorter length bounds the loop, so neither list is read past its end when the sizes
  // differ.
  for (size_t i = 0; i < std::min(actual.size(), expected.size()); ++i)
    EXPECT_EQ(actual[i], expected[i]) << "write " << i;
}

}  // namespace

TEST(Bundle, OnePluginWithItsRecord) {
  BundleHost h(QV_EFFECT_BUNDLE);
  ASSERT_TRUE(h.loaded()) << h.error();
  EXPECT_EQ(h.binary.numberOfPlugins(), 1);
  OfxPlugin* record = h.binary.plugin(0);
  // Fatal, unlike the checks around it, because the lines below read through the pointer.
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->pluginApi, "OfxImageEffectPluginAPI");
  EXPECT_EQ(record->apiVersion, 1);
  // An OFX host recognises a plug-in by its identifier and major version. Changing either makes it
  // a different plug-in to the host, and projects saved with the old one no longer find it.
  EXPECT_STREQ(record->pluginIdentifier, "com.quonmark:Vantrel.Stereoscopic3DAdjust");
  EXPECT_EQ(record->pluginVersionMajor, 1u);
  EXPECT_EQ(record->pluginVersionMinor, 0u);
  EXPECT_NE(record->setHost, nullptr);
  EXPECT_NE(record->mainEntry, nullptr);
  // The index just past the end: the bundle must answer null there, in agreement with the count of
  // 1 above.
  EXPECT_EQ(h.binary.plugin(1), nullptr);
}

// Checks the export table from three sides: names that must be there, inner names that must not,
// and finally that every name belongs to a known family. A new export outside those families fails
// the last check until its prefix or exact name is added there.
TEST(Bundle, ExportsTheEntryPointsAndTheCommonLibraryOnly) {
  // Demangled: the few C++ overloads of the common library show by their names.
  const std::string symbols = ofxtest::runCommand(std::string("nm -D -C --defined-only ") + QV_EFFECT_BUNDLE).output;
  // A set, because several symbols can demangle to the same text: the complete-object and
  // base-object variants of a constructor, for instance, both read as A_Buffer::A_Buffer().
  std::set<std::string> names;
  size_t start = 0;
  // Walks the output line by line. When the last line has no newline, `end` is npos, substr takes
  // the rest, and `start` jumps to the size, which ends the loop.
  while (start < symbols.size()) {
    const size_t end = symbols.find('\n', start);
    const std::string line = symbols.substr(start, end - start);
    start = end == std::string::npos ? symbols.size() : end + 1;
    // A line reads address, type letter, name, so the name starts after the second space. In
    // "0000000000001130 T QvDibCopy" the spaces are at 16 and 18 and the name begins at 19.
    // Everything after that is kept, since demangled parameter lists contain spaces themselves. A
    // line with fewer than two spaces is skipped.
    const size_t first = line.find(' '), space = first == std::string::npos ? first : line.find(' ', first + 1);
    if (space != std::string::npos) names.insert(line.substr(space + 1));
  }
  // If nm gave no output the set would be empty and the two loops over `names` further down would
  // pass without checking anything; lookups like these are what fail then.
  EXPECT_TRUE(names.count("OfxGetNumberOfPlugins"));
  EXPECT_TRUE(names.count("OfxGetPlugin"));
  // The common library's families reach the export table whole, used inside or not.
  for (const char* name : {"QvDibCopy", "QvDibFlip", "QvDibFillRect", "QvDibFadeToColor", "QvGetPixelType"})
    EXPECT_TRUE(names.count(name)) << name;
  // The lookup is an exact match. C++ overloads must be spelled just as the demangler prints them,
  // spaces and parameter types included, while functions with C linkage appear as the bare name.
  for (const char* name : {"QvGetString(_qvlang*, unsigned int)", "QvGetString(_qvlang*, QVLANGSTRINGID*)",
                           "QvLoadString(_qvlang*, unsigned int, char16_t*, int)",
                           "QvLoadString(_qvlang*, QVLANGSTRINGID*, char16_t*, int)", "IsQVLANGSTRINGID", "QvLang_Open",
                           "QvLang_ColumnLCIDs"})
    EXPECT_TRUE(names.count(name)) << name;
  for (const char* name : {"QvGetFileNamePtrW", "QvIsMatchWildCard", "QvGetModulePath", "QvGetByteSizeText",
                           "QvNanoTimeToText", "QvTextToNanoTimeToken2", "QvTicksToText"})
    EXPECT_TRUE(names.count(name)) << name;
  for (const char* name : {"QvPerfMapStatus", "QvPerfsFFTInitAlloc_C_32fc", "QvPerfsFFTFwd_RToPerm_64f_I",
                           "QvPerfsRandUniform_Direct_32f", "QvPerfsMalloc_8u"})
    EXPECT_TRUE(names.count(name)) << name;
  for (const char* name :
       {"QvMetric_Open", "QvMetric_OpenSubKey", "QvGetMetricEx", "QvGetMetricStringEx", "QvSetMetricStream",
        "QvGetMetricAny", "QvRegDeleteKey", "QvIsPowerUser", "QvRegisterServer", "QvSelfRegister_Register",
        "QvGuidToString", "QvGuidFromString", "QvIsExplorerFileExtHidden"})
    EXPECT_TRUE(names.count(name)) << name;
  for (const char* name :
       {"QvCreateDirectory", "QvMoveFolder", "QvFormatDiskFreeSpace", "QvGetSpecialFolderVer",
        "QvErrorHandler_GetErrorMessage", "QvErrorHandler_AddErrorTable(_qverror_table const*, unsigned int)",
        "QvErrorHandler_AddErrorTable(_qvlang*, _qverror_table_rcid const*, unsigned int)",
        "QvErrorHandler_ExceptionFilter", "QvMessageBox", "QvMsgBox_CustomExLinkF", "QvWndCenter", "QvWindowPlacement",
        "QvMEditPrintF", "Edit_CursorToEnd"})
    EXPECT_TRUE(names.count(name)) << name;
  // Demangled signatures show the underlying types, not the typedefs used in the source. Changing
  // a member's parameter type therefore changes its exported name, and the string here has to
  // change with it.
  for (const char* name : {"QvOleInit",
                           "QvDllCreateInstance",
                           "QvDllCreateInstanceFromFile",
                           "Internet_BrowseWebPage",
                           "Internet_SendMail",
                           "Internet_MailFile",
                           "Internet_SendFeedback",
                           "CMonitored_CoInitializeEx::CMonitored_CoInitializeEx()",
                           "CMonitored_CoInitializeEx::Initialize()",
                           "CMonitored_CoInitializeEx::UnInitialize()",
                           "CMonitored_CoInitializeEx::CoInitialize(void*)",
                           "CMonitored_CoInitializeEx::CoInitializeEx(void*, unsigned int)",
                           "CMonitored_CoInitializeEx::CoUninitialize()",
                           "CMonitored_CoInitializeEx::OleInitialize(void*)",
                           "CMonitored_CoInitializeEx::OleUninitialize()",
                           "CMonitored_CoInitializeEx::QueryInterface(_GUID const&, void**)",
                           "CMonitored_CoInitializeEx::AddRef()",
                           "CMonitored_CoInitializeEx::Release()",
                           "CMonitored_CoInitializeEx::PreInitialize(unsigned int, unsigned int)",
                           "CMonitored_CoInitializeEx::PostInitialize(int, unsigned int, unsigned int)",
                           "CMonitored_CoInitializeEx::PreUninitialize(unsigned int)",
                           "CMonitored_CoInitializeEx::PostUninitialize(unsigned int)"})
    EXPECT_TRUE(names.count(name)) << name;
  for (const char* name : {"QvGetUIColor", "QvGetUIColorAbsolute", "QvSetUIColor", "QvSysColorsAlphaBlend",
                           "QvGetUIBrush", "QvGetUIPenWithStyle", "QvLoadUIColors", "QvSaveUIColors", "QvRGBtoHSL",
                           "QvHSLtoRGB", "QvWritePrivateProfileDouble", "QvGetUIFont", "QvGetUIFontSize",
                           "QvDlgInitFont", "QvResetUIColorObjects", "QvFreeAllUIGdiObjects"})
    EXPECT_TRUE(names.count(name)) << name;
  for (const char* name :
       {"QvCreateDialogTemplate", "QvCreateDialogTemplateEx", "QvMapDialogTemplate", "QvStrCpyNW", "QvGetDialogSizeEx",
        "QvGetDialogUnitsForFont", "QvGetDialogSize(_qvlang*, _qvdlghdrcreate const*, tagSIZE*)"})
    EXPECT_TRUE(names.count(name)) << name;
  for (const char* name :
       {"QvLoadMenu", "QvLoadCulledMenu", "QvCullMenu", "QvCleanMenu", "QvGrayMenu", "QvGrayAllMenuItems",
        "QvEnableAllMenuItems", "QvFindSubMenu", "QvGetSubmenuByID", "QvMenuReplaceTokens"})
    EXPECT_TRUE(names.count(name)) << name;
  // The last name is written as two adjacent literals that the compiler joins; a comma between
  // them would make two names, neither of them exported. It is the QvGetDialogSize overload taking
  // a resource id and a dialog procedure; the one taking a template header is looked up in the
  // group of template functions.
  for (const char* name : {"QvCreateDialogParam", "QvDialogBoxParam", "QvCreateDialogIndirectParam",
                           "QvDialogBoxIndirectParam", "QvGetDialogSizeIndirect",
                           "QvGetDialogSize(_qvlang*, unsigned short, long (*)(HWND__*, unsigned int, unsigned long, "
                           "long), long, tagSIZE*)"})
    EXPECT_TRUE(names.count(name)) << name;
  for (const char* name : {"QvBltStandardUIGlyph", "QvDrawStandardUIGlyph", "QvDrawEdge", "QvDrawOutline"})
    EXPECT_TRUE(names.count(name)) << name;
  // The OpenCL programs of the DIB engine and the YUV conversion; their work-size choice and runs stay inside.
  for (const char* name :
       {"DibCopy_OpenCL_Initialize", "DibCopy_OpenCL_Shutdown", "QvDibCopyOCL", "QvDibBoxFilterOCL",
        "QvDibFadeToColorOCL", "QvDibSwapRB_OCL", "QvDibFillRectOCL", "DibInterlace_OpenCL_Initialize",
        "DibInterlace_OpenCL_Shutdown", "QvDibCopyInterlaceOCL", "QvDibCopyInterlaceVerticalOCL",
        "QvDibCopyInterlaceCopyFieldOCL", "QvDibResampledInterlacedFrameOCL", "YUV_OpenCL_Initialize",
        "YUV_OpenCL_Shutdown", "QvYUV_YUVToRGB_OCL"})
    EXPECT_TRUE(names.count(name)) << name;
  // Searches anywhere in the name, not just at its start. A name such as DibCopy_OpenCL_GetSource
  // or QvOCLProgram begins with an accepted prefix and would pass the family check at the end, so
  // only this loop can reject it.
  for (const std::string& name : names)
    for (const char* inner : {"QvOCLChooseWorkSize", "QvOCLRunOperation", "QvOCLProgram", "_OpenCL_GetSource"})
      EXPECT_EQ(name.find(inner), std::string::npos) << name;
  for (const char* name : {"HotCheckNTSCYIQ", "HotCheckNTSCYUV", "HotCheckPALYUV", "HotCheckNTSCYIQReturn",
                           "HotCheckNTSCYUVReturn", "HotCheckPALYUVReturn"})
    EXPECT_TRUE(names.count(name)) << name;
  // The A-buffer's classes go out whole, the members that serve only inside them too.
  for (const char* name :
       {"A_Buffer::A_Buffer()",
        "A_Buffer::A_Buffer(A_Buffer const&)",
        "A_Buffer::~A_Buffer()",
        "A_Buffer::operator=(A_Buffer const&)",
        "A_Buffer::Init()",
        "A_Buffer::BeginFrame(tagA_BUFFER_PARAM const*)",
        "A_Buffer::DrawPoly(tagQV3DPOLY*, double, double)",
        "A_Buffer::DrawTriangle(tagQV3DTRIANGLE const*)",
        "A_Buffer::EndFrame()",
        "A_Buffer::Cleanup()",
        "A_Buffer::GetIntersectStructure()",
        "A_Buffer::InsertIntersect(CScanlineIntersect*, int, void (*)(tagACTIVEREGIONLIST*, tagQVRGBA*, "
        "tagA_BUFFER_PARAM*), void (*)(tagACTIVEREGIONLIST*, tagQVRGBAFLOAT*, tagA_BUFFER_PARAM*), int, int)",
        "A_Buffer::PreAllocateListItems()",
        "A_Buffer::FreeListItems()",
        "A_Buffer::BuildSubPixelMaskTable()",
        "A_Buffer::GetSubPixelCoverage(tagSCANLINESTEP const*, tagSUBPIXELMASK*)",
        "A_Buffer::CountBits(tagSUBPIXELMASK const*)",
        "A_Buffer::ClipIntersect(CScanlineIntersect*)",
        "A_Buffer::DrawComplexPoly(tagQV3DPOLY*, double, double)",
        "A_Buffer::DrawScanLine(int)",
        "A_Buffer::GetSubPixelMaskVal()",
        "A_Buffer::DrawScanLineFast()",
        "CScanlineIntersect::CScanlineIntersect()",
        "CScanlineIntersect::operator=(CScanlineIntersect const&)",
        "CScanlineIntersect::SetCurVal(tagSCANEDGE const*, tagSCANEDGE const*, int, float, float)",
        "CScanlineIntersect::PreStep(tagSCANLINESTEP*, int, void*, int)",
        "CScanlineIntersect::Step(tagSCANLINESTEP*, int, int)",
        "CScanlineIntersect::ClipToPixelBoundries(tagSCANLINESTEP*)"})
    EXPECT_TRUE(names.count(name)) << name;
  // The shared-memory token, with its members.
  for (const char* name : {"CMappingOfQvMemoryToken::CMappingOfQvMemoryToken(_qvmemorytoken const&, unsigned int)",
                           "CMappingOfQvMemoryToken::~CMappingOfQvMemoryToken()",
                           "CMappingOfQvMemoryToken::operator=(CMappingOfQvMemoryToken&)",
                           "CMappingOfQvMemoryToken::operator=(CMappingOfQvMemoryToken&&)",
                           "CMappingOfQvMemoryToken::GetPointer(void**) const",
                           "CMappingOfQvMemoryToken::DataSize() const", "CMappingOfQvMemoryToken::Pointer() const",
                           "CMappingOfQvMemoryToken::Dispose()", "CMappingOfQvMemoryToken::Close()"})
    EXPECT_TRUE(names.count(name)) << name;
  for (const char* name : {"QvFindResourceInResPool", "QvFindDialogTemplateInResPool", "QvGetKernelCursorBits",
                           "QvLoadCursorFromBits", "QvLoadKernelCursor", "QvGetUICursor", "QvDestroyKernelCursors",
                           "IsQvGroupCursorPtr", "IsLikelyCursorRESPtr", "IsLikelyCursorFilePtr"})
    EXPECT_TRUE(names.count(name)) << name;
  for (const char* name : {"QvBitmapColorTranslate", "QvCreateBitmapMask"}) EXPECT_TRUE(names.count(name)) << name;
  for (const char* name :
       {"QvFindResourceMulti", "QvFindResInstance", "QvLoadResourceCustom", "QvLoadAccelerators", "QvLoadBitmap",
        "QvLoadIcon", "QvLoadImage", "QvLoadCursor", "QvImageList_LoadImage", "QvLoadUIBitmapEx",
        "QvExtractResourceToFile", "QvMarker_Create", "QvPrepareResPoolTemplate", "QvResPoolDialogBox"})
    EXPECT_TRUE(names.count(name)) << name;
  for (const char* name :
       {"QvKernel_EarlyInitialize", "QvKernel_LateTerminate", "QvKernel_GetAppKernel", "QvKernel_GetAppKernelPathName",
        "QvKernel_SetSplash", "QvKernel_UserPrefChanges", "QvGetOS", "QvVersion_GetString"})
    EXPECT_TRUE(names.count(name)) << name;
  // The log file, with its members.
  for (const char* name : {"CLog::CLog()", "CLog::~CLog()", "CLog::Init(char16_t const*, CLog::LOGFLAGS, int, int)",
                           "CLog::Write(CLog::LOGFLAGS, char16_t const*, int, char16_t const*, ...)",
                           "CLog::Shutdown()", "CLog::GetLogFileName()", "CLog::OpenFile()"})
    EXPECT_TRUE(names.count(name)) << name;
  // Catches what no list above mentions. Library templates or a "vtable for CLog" match no family
  // and fail here, which keeps the symbol visibility of the build tight.
  for (const std::string& name : names) {
    // rfind with position 0 can match only at the very start, so each of these is a prefix test.
    // Names compared with == stand alone: another function beginning with Edit_ would not be
    // accepted.
    const bool known = name.rfind("Ofx", 0) == 0 || name.rfind("Qv", 0) == 0 || name.rfind("QV", 0) == 0 ||
                       name.rfind("Dib", 0) == 0 || name.rfind("YUV_OpenCL_", 0) == 0 ||
                       name.rfind("HotCheck", 0) == 0 || name == "IsQVLANGSTRINGID" || name == "IsQvGroupCursorPtr" ||
                       name.rfind("IsLikelyCursor", 0) == 0 || name == "Edit_CursorToEnd" ||
                       name.rfind("A_Buffer::", 0) == 0 || name.rfind("CScanlineIntersect::", 0) == 0 ||
                       name.rfind("CMappingOfQvMemoryToken::", 0) == 0 || name.rfind("CLog::", 0) == 0 ||
                       name.rfind("Internet_", 0) == 0 || name.rfind("CMonitored_CoInitializeEx::", 0) == 0;
    // Not fatal, so one run lists every stray export.
    EXPECT_TRUE(known) << name;
  }
}

TEST(Bundle, TheLibraryNamesTheBundlesOwnFileInWindowsForm) {
  unsetenv("QV_DRIVE_C");  // C: is "/"
  // RTLD_LOCAL keeps the bundle's symbols out of the global scope, so the functions are reached
  // through dlsym on this handle.
  void* bundle = dlopen(QV_EFFECT_BUNDLE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(bundle, nullptr) << dlerror();
  // One signature serves both exports. dlsym finds a function by name alone, so if the library's
  // parameters change, this typedef still compiles and the calls go wrong.
  typedef DWORD (*ModuleText)(HMODULE, WCHAR*, UINT);
  auto fileName = reinterpret_cast<ModuleText>(dlsym(bundle, "QvGetModuleFileName"));
  auto folder = reinterpret_cast<ModuleText>(dlsym(bundle, "QvGetModulePath"));
  ASSERT_NE(fileName, nullptr);
  ASSERT_NE(folder, nullptr);
  char real[4096];
  // realpath resolves links and relative parts, giving the absolute path that the library's answer
  // is compared with. The buffer must hold PATH_MAX bytes, which is 4096 on Linux.
  ASSERT_NE(realpath(QV_EFFECT_BUNDLE, real), nullptr);
  std::u16string expected = u"C:";
  // Turns "/opt/a.ofx" into "C:\opt\a.ofx", one UTF-16 unit per byte. The cast to unsigned char
  // stops a byte above 127 from being sign-extended: 0xE9 becomes 0x00E9, not 0xFFE9.
  for (const char* p = real; *p; ++p) expected += *p == '/' ? u'\\' : char16_t(static_cast<unsigned char>(*p));
  WCHAR out[260];
  const HMODULE module = reinterpret_cast<HMODULE>(bundle);  // a module handle is the loader's handle
  // The buffer has to hold the terminating null too, so 259 characters is the longest path
  // compared. For a longer one the text checks are skipped and only the loading and the two
  // lookups are tested.
  if (expected.size() < 260) {
    // The returned length does not count the terminating null.
    EXPECT_EQ(fileName(module, out, 260), DWORD(expected.size()));
    EXPECT_EQ(std::u16string(out), expected);
    // The +1 keeps the final backslash: "C:\opt\a.ofx" gives "C:\opt\". The folder function is
    // expected to return it as well.
    const std::u16string folderPart = expected.substr(0, expected.rfind(u'\\') + 1);
    EXPECT_EQ(folder(module, out, 260), DWORD(folderPart.size()));
    EXPECT_EQ(std::u16string(out), folderPart);
  }
  // Comes last because `fileName` and `folder` point into the bundle's code and must not be called
  // once it is closed.
  dlclose(bundle);
}

TEST(Bundle, DescribeGivesTheEffectsFlagsWithOpenCLAsTheHostOffersIt) {
  for (bool openCL : {false, true}) {
    SCOPED_TRACE(openCL ? "with the OpenCL program suite" : "without it");
    // A new host for each round, since whether the suite is offered is fixed when the host is
    // constructed.
    BundleHost h(QV_EFFECT_BUNDLE,
                 openCL ? BundleHost::OpenCLProgramSuite::Offered : BundleHost::OpenCLProgramSuite::Withheld);
    ASSERT_TRUE(h.loaded()) << h.error();
    ASSERT_EQ(h.load(), kOfxStatOK);
    // Cleared after the load action, so that write 0 in the log is the first one describe makes.
    h.host.log().clear();
    // The name given here is the one the log records for the property set, so it must match the
    // name passed to expectedDescribeWrites.
    ofxtest::HostEffectDescriptor& d = h.effects.makeDescriptor("description");
    ASSERT_EQ(h.describe(d), kOfxStatOK);
    expectWrites(writesOf(h.host.log().calls()), expectedDescribeWrites("description", openCL));
  }
}

// Describe announces the filter context alone, yet the general and generator contexts are asked
// for as well and must get the same clips and parameters.
TEST(Bundle, DescribeInContextGivesTheSameTableInEveryContext) {
  for (bool openCL : {false, true}) {
    BundleHost h(QV_EFFECT_BUNDLE,
                 openCL ? BundleHost::OpenCLProgramSuite::Offered : BundleHost::OpenCLProgramSuite::Withheld);
    ASSERT_TRUE(h.loaded()) << h.error();
    ASSERT_EQ(h.load(), kOfxStatOK);
    for (const char* context :
         {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral, kOfxImageEffectContextGenerator}) {
      SCOPED_TRACE(std::string(context) + (openCL ? ", OpenCL program suite" : ""));
      // The three contexts share one host and one log. Without this the second context's writes
      // would be compared with those of the first.
      h.host.log().clear();
      // Each descriptor is named after its context, which keeps their writes apart and gives the
      // expected list its `set` name.
      ofxtest::HostEffectDescriptor& d = h.effects.makeDescriptor(context);
      ASSERT_EQ(h.describeInContext(d, context), kOfxStatOK);
      expectWrites(writesOf(h.host.log().calls()), expectedInContextWrites(context));
    }
  }
}

// Creates one instance with the full parameter set and one lacking a single parameter, and tells
// success from failure by the instance data the plug-in stores on the effect.
TEST(Bundle, AnInstanceNeedsEveryParameterOfTheDescription) {
  BundleHost h(QV_EFFECT_BUNDLE);
  ASSERT_TRUE(h.loaded()) << h.error();
  ofxtest::HostEffectInstance& complete = h.makeInstance();
  EXPECT_NE(complete.props().getPointer(kOfxPropInstanceData), nullptr);

  // A host that lost the crop parameter: the instance cannot be made.
  ofxtest::HostEffectDescriptor& d = h.effects.makeDescriptor("partial");
  // Fills the descriptor's parameter set, from which the loop below takes its names and types, so
  // the test needs no parameter list of its own.
  ASSERT_EQ(h.describeInContext(d, kOfxImageEffectContextFilter), kOfxStatOK);
  // Made directly by the host's effect suite, so the create action has not run yet; its status is
  // checked separately below.
  ofxtest::HostEffectInstance& partial = h.effects.makeInstance(kOfxImageEffectContextFilter, "partial", nullptr);
  ofxtest::HostParamSet* all = ofxtest::HostParamSet::fromHandle(d.paramSet);
  ofxtest::HostParamSet* some = ofxtest::HostParamSet::fromHandle(partial.paramSet);
  for (ofxtest::HostParam* p : all->params())
    if (p->name() != "Crop") some->add(p->name(), p->type());
  // Any status other than OK will do; the test does not fix which error is returned.
  EXPECT_NE(h.createInstance(partial), kOfxStatOK);
  // A failed creation must not leave a pointer behind, or the host would hold instance data for an
  // instance that was never made.
  EXPECT_EQ(partial.props().getPointer(kOfxPropInstanceData), nullptr);
}
