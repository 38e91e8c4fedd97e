// The path and position writers with every small capacity and with texts that end at
// their capacity without a terminator: nothing is written past the capacity, a capacity
// of 0 is written not at all, and what is written is terminated.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "kernel/paths.h"
#include "kernel/position.h"
#include "platform/display.h"
#include "tests/kernel/locale_fixture.h"

namespace {

// Drives the text writers through a few tiny buffers and checks only where they write and that
// they terminate, not what the text says. The tests wrap each writer in a lambda that fixes its
// other arguments, and sweep calls it once per capacity on a fresh buffer, then inspects the
// guards and the text. 7 and 16 leave room for some short texts, while the smaller values force
// cuts and refusals.
const UINT kCapacities[] = {0, 1, 2, 3, 4, 7, 16};

// Runs write(buffer, capacity) on a buffer of the capacity followed by guard characters,
// the buffer first holding `start` (cut to the capacity, unterminated when it fills it).
void sweep(const char* what, const std::u16string& start, const std::function<void(WCHAR*, UINT)>& write) {
  for (UINT capacity : kCapacities) {
    // The four guards show an overrun of up to four characters, and they keep data() a real
    // pointer even at capacity 0.
    std::vector<WCHAR> buffer(capacity + 4, u'#');
    for (UINT i = 0; i < capacity && i < start.size(); ++i) buffer[i] = start[i];
    // "C:\dir" has 6 characters, so it is terminated from capacity 7 on and fills a buffer of 4
    // without a terminator.
    if (start.size() < capacity) buffer[start.size()] = 0;
    const std::vector<WCHAR> before = buffer;
    write(buffer.data(), capacity);
    for (UINT i = capacity; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], u'#') << what << " past " << capacity;
    // With no room at all a terminator cannot be asked for; the guards checked above already cover
    // this case.
    if (capacity == 0) continue;
    bool terminated = false;
    for (UINT i = 0; i < capacity && !terminated; ++i) terminated = buffer[i] == 0;
    // An unterminated text that the function refused stays as it was.
    if (!terminated) {
      // A buffer that began empty had its terminator at index 0, so this check then fails for any
      // writer that overwrote it without ending its own text.
      EXPECT_EQ(buffer, before) << what << " left no terminator in " << capacity;
    }
  }
}

}  // namespace

TEST_F(LocaleTest, PathWritersStayWithinTheirCapacity) {
  startUp();
  const std::u16string path = u"C:\\music\\take.wav";
  // The path has 17 characters and so is unterminated even at 16, "C:\dir" is terminated at 7 and
  // 16, and the empty text from 1 on.
  for (const std::u16string& start : {path, std::u16string(u"C:\\dir"), std::u16string()}) {
    sweep("QvAddSlashToPathName", start, [](WCHAR* b, UINT n) { QvAddSlashToPathName(b, n); });
    sweep("QvRemoveSlashFromPathNameEnd", start, [](WCHAR* b, UINT n) { QvRemoveSlashFromPathNameEnd(b, n); });
    sweep("QvAddExtensionToPathName", start, [](WCHAR* b, UINT n) { QvAddExtensionToPathName(b, n, u"aiff"); });
    sweep("QvReplaceExtensionOnPathName", start, [](WCHAR* b, UINT n) { QvReplaceExtensionOnPathName(b, n, u"aiff"); });
    sweep("QvAppendToPathName", start, [](WCHAR* b, UINT n) { QvAppendToPathName(b, n, u"name", u"ext"); });
  }
  sweep("QvGetPathNameFromFilePath", u"", [&](WCHAR* b, UINT n) { QvGetPathNameFromFilePath(path.c_str(), b, n); });
  sweep("QvGetRootPathFromFilePath", u"", [&](WCHAR* b, UINT n) { QvGetRootPathFromFilePath(path.c_str(), b, n); });
  sweep("QvGetFileNameWithoutPathOrExtension", u"",
        [&](WCHAR* b, UINT n) { QvGetFileNameWithoutPathOrExtension(path.c_str(), b, n); });
  sweep("QvGetBasePathRelative", u"",
        [&](WCHAR* b, UINT n) { QvGetBasePathRelative(u"C:\\old\\take.wav", path.c_str(), b, n); });
  sweep("QvReplaceBasePathRelative", u"",
        [&](WCHAR* b, UINT n) { QvReplaceBasePathRelative(path.c_str(), u"C:\\", u"D:\\", b, n); });
  sweep("QvGetLongPathName", u"", [&](WCHAR* b, UINT n) { QvGetLongPathName(path.c_str(), b, n); });
  // This writer takes the capacity before the buffer, so the lambda swaps the two; QvGetTempPath
  // below needs the same.
  sweep("QvGetFullPathName", u"", [&](WCHAR* b, UINT n) { QvGetFullPathName(path.c_str(), n, b, nullptr); });
  sweep("QvQualifyPath", u"", [&](WCHAR* b, UINT n) { QvQualifyPath(path.c_str(), b, n); });
  sweep("QvGetTempPath", u"", [](WCHAR* b, UINT n) { QvGetTempPath(n, b); });
  sweep("QvGetModuleFileName", u"", [](WCHAR* b, UINT n) { QvGetModuleFileName(nullptr, b, n); });
  sweep("QvGetModulePath", u"", [](WCHAR* b, UINT n) { QvGetModulePath(nullptr, b, n); });
  HDC dc = GetDC(nullptr);
  for (int width : {0, 60, 100, 1000}) {
    sweep("QvCalcPathEllipsisEx", u"", [&](WCHAR* b, UINT n) { QvCalcPathEllipsisEx(dc, path.c_str(), b, n, width); });
    // This one shortens the text in place, so its buffer starts with the path, unlike the variant
    // above that reads from a separate source.
    sweep("QvCalcPathEllipsis", path, [&](WCHAR* b, UINT n) { QvCalcPathEllipsis(dc, b, n, width); });
    for (int mode = 0; mode <= 5; ++mode)
      sweep("QvFilenameFormat", u"", [&](WCHAR* b, UINT n) { QvFilenameFormat(dc, width, path.c_str(), b, n, mode); });
  }
  ReleaseDC(nullptr, dc);
}

TEST_F(LocaleTest, PositionWritersStayWithinTheirCapacity) {
  startUp();
  // The loop includes QVPOSFMT_COUNT itself, so an id equal to the count must keep within the
  // buffer too. LLONG_MIN is tried because it has no positive counterpart: negating it overflows.
  for (DWORD id = 0; id <= QVPOSFMT_COUNT; ++id)
    for (LONGLONG time : {0LL, 36615000000LL, -36615000000LL, LLONG_MIN})
      for (DWORD flags : {0u, QVPOSFMT_COARSE}) {
        _qvposfmt f = {id, 48000, 25, 120, 0, 4, 4, 960};
        sweep("QvNanoTimeToTextExN", u"", [&](WCHAR* b, UINT n) { QvNanoTimeToTextExN(b, n, &f, time, flags); });
      }
}
