// The runtime's wide file streams: modes, text-mode line ends, the append position and
// share modes.
#include "platform/crt_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "platform/codepage.h"
#include "platform/file_io.h"
#include "tests/platform/mapped_drive.h"

namespace {

std::string readAll(FILE* f) {
  std::string out;
  char buffer[7];  // small reads: pairs split across them
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  return out;
}

}  // namespace

TEST_F(MappedDrive, StreamModesWriteAndReadAsTheRuntimeDoes) {
  const struct {
    const WCHAR* mode;
    const char* before;  // null: no file
    const char16_t* written;
    const char* after;
  } cases[] = {
      {u"w", nullptr, u"a\nb\n", "a\r\nb\r\n"}, {u"wt", "old text", u"\u00E9\n", "\xC3\xA9\r\n"},
      {u"wb", nullptr, u"a\nb", "a\nb"},        {u"a", "old\r\n", u"new\n", "old\r\nnew\r\n"},
      {u"a+b", "old", u"\n", "old\n"},          {u"r+", "abcdef", u"XY\n", "XY\r\nef"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::utf8FromWide(c.mode));
    std::remove(posix("f.txt").c_str());
    if (c.before) writeFile("f.txt", c.before);
    FILE* f = nullptr;
    ASSERT_EQ(_wfopen_s(&f, u"C:\\f.txt", c.mode), 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fputws(c.written, f), 0);
    EXPECT_EQ(fclose(f), 0);
    EXPECT_EQ(readFile("f.txt"), c.after);
  }

  // Reading in text mode takes "\r\n" as "\n", also where a read ends between the two;
  // a lone "\r" stays.
  writeFile("f.txt", "abcdef\r\nx\ry\r\n\r\nlast\r");
  FILE* f = _wfsopen(u"C:\\f.txt", u"r", _SH_DENYNO);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(readAll(f), "abcdef\nx\ry\n\nlast\r");
  fclose(f);
  f = _wfsopen(u"C:\\f.txt", u"rb", _SH_DENYNO);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(readAll(f), "abcdef\r\nx\ry\r\n\r\nlast\r");
  fclose(f);
}

TEST_F(MappedDrive, AnAppendStreamStartsAtTheEndAndWritesThere) {
  writeFile("f.txt", std::string(950, 'o'));
  FILE* f = _wfsopen(u"C:\\f.txt", u"a+t", _SH_DENYWR);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ftell(f), 950);
  ASSERT_EQ(fseek(f, 0, SEEK_SET), 0);
  EXPECT_EQ(fputws(u"end\n", f), 0);  // at the end all the same
  EXPECT_EQ(fflush(f), 0);
  EXPECT_EQ(ftell(f), 955);  // the file's bytes, "\r\n" counted as two
  fclose(f);
  EXPECT_EQ(readFile("f.txt"), std::string(950, 'o') + "end\r\n");
}

TEST_F(MappedDrive, StreamOpensThatFail) {
  FILE* f = (FILE*)1;
  EXPECT_EQ(_wfopen_s(&f, u"C:\\missing.txt", u"r"), ENOENT);
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(_wfopen_s(&f, u"C:\\no folder\\f.txt", u"w"), ENOENT);
  for (const WCHAR* mode : {u"", u"x", u"rw", u"r+q"}) EXPECT_EQ(_wfopen_s(&f, u"C:\\f.txt", mode), EINVAL);
  EXPECT_EQ(_wfopen_s(&f, nullptr, u"r"), EINVAL);
  EXPECT_EQ(_wfopen_s(&f, u"C:\\f.txt", nullptr), EINVAL);
  EXPECT_EQ(_wfopen_s(nullptr, u"C:\\f.txt", u"r"), EINVAL);
  errno = 0;
  EXPECT_EQ(_wfsopen(u"C:\\f.txt", u"w", 0x55), nullptr);  // no share mode
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(fputws((const WCHAR*)nullptr, stdout), EOF);

  // The secure open of a writer shares nothing; a reader shares reading.
  ASSERT_EQ(_wfopen_s(&f, u"C:\\f.txt", u"w"), 0);
  FILE* g = nullptr;
  EXPECT_EQ(_wfopen_s(&g, u"C:\\f.txt", u"r"), EACCES);
  fclose(f);
  ASSERT_EQ(_wfopen_s(&f, u"C:\\f.txt", u"r"), 0);
  ASSERT_EQ(_wfopen_s(&g, u"C:\\f.txt", u"r"), 0);
  fclose(g);
  errno = 0;
  EXPECT_EQ(_wfsopen(u"C:\\f.txt", u"a", _SH_DENYNO), nullptr);  // the reader does not share writing
  EXPECT_EQ(errno, EACCES);
  fclose(f);
}
