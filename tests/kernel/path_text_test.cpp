// Taking Windows paths apart and building them, on text alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/paths.h"

namespace {

std::string narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? char(c) : '?';
  return out;
}

// The offset of a pointer into text, or -1 for null.
long offsetIn(const WCHAR* text, const WCHAR* p) { return p ? long(p - text) : -1; }

}  // namespace

TEST(PathNames, FileNamePartAndExtension) {
  struct Case {
    const char16_t* text;
    long name;       // offset of the file-name part
    long extension;  // offset of the extension's dot (or the end) in the text as a whole
  } cases[] = {
      {u"C:\\dir\\file.txt", 7, 11},
      {u"C:", 2, 2},               // a drive letter: empty file name
      {u"dir/file", 0, 8},         // "/" is no separator
      {u"archive.tar.gz", 0, 11},  // the last dot
      {u"name. txt", 0, 9},        // white space after the dot: no extension
      {u"name.\u3000x", 0, 7},     // the same for any white space
      {u"trail.", 0, 5},           // an empty extension
      {u"C:\\dir.x\\file", 9, 6},  // the text examined is the whole text
      {u"C:\\dir\\", 7, 7},
      {u"C:rel.ini", 2, 5},
      {u"", 0, 0},  // an empty text answers itself
      {u"\u00e9t\u00e9.wav", 0, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(offsetIn(c.text, QvGetFileNamePtrW(c.text)), c.name) << narrow(c.text);
    EXPECT_EQ(offsetIn(c.text, QvGetFileNameExtensionPtrW(c.text)), c.extension) << narrow(c.text);
  }
  EXPECT_EQ(QvGetFileNamePtrW(nullptr), nullptr);
  EXPECT_EQ(QvGetFileNameExtensionPtrW(nullptr), nullptr);

  const char* narrowCases[] = {"C:\\dir\\file.txt", "C:", "a:b\\c.d e", "archive.tar.gz", ""};
  const long names[] = {7, 2, 4, 0, 0}, extensions[] = {11, 2, 9, 11, 0};
  for (size_t i = 0; i < 5; ++i) {
    const char* t = narrowCases[i];
    EXPECT_EQ(QvGetFileNamePtrA(t) - t, names[i]) << t;
    EXPECT_EQ(QvGetFileNameExtensionPtrA(t) - t, extensions[i]) << t;
  }
  EXPECT_EQ(QvGetFileNamePtrA(nullptr), nullptr);
}

TEST(PathNames, SharedTailOfTwoPaths) {
  struct Case {
    const char16_t *a, *b, *tail;
  } cases[] = {
      {u"C:\\old\\x\\f.wav", u"D:\\new\\x\\f.wav", u"x\\f.wav"},
      {u"C:\\OLD\\X\\F.WAV", u"D:\\new\\x\\f.wav", u"x\\f.wav"},  // without case
      {u"C:\\a\\f.wav", u"C:\\a\\f.wav", u"C:\\a\\f.wav"},        // b agrees whole: its start
      {u"x\\f.wav", u"D:\\new\\x\\f.wav", u"f.wav"},              // a runs out first: on past its last character
      {u"C:\\a\\song.wav", u"C:\\b\\long.wav", u""},              // no whole component agrees
      {u"C:\\a\\\\f.wav", u"D:\\b\\\\f.wav", u"f.wav"},           // past every backslash
      {u"", u"D:\\x", u""},
  };
  for (const Case& c : cases) {
    const WCHAR* p = QvGetFileNamePtrRelative(c.a, c.b);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::u16string(p), c.tail) << narrow(c.a) << " / " << narrow(c.b);
    EXPECT_GE(p, c.b);
  }
}

TEST(PathNames, ValidatingAndFixingFileNames) {
  struct Case {
    const char16_t* name;
    BOOL valid;
    const char16_t* fixed;
  } cases[] = {
      {u"take 1.wav", TRUE, u"take 1.wav"},
      {u"", TRUE, u""},
      {u"a:b.", FALSE, u"a_b_"},  // a colon inside and a final dot
      {u"a<b>c|d?e*f\"g/h\\i", FALSE, u"a_b_c_d_e_f_g_h_i"},
      {u"line\nfeed\r", FALSE, u"line_feed_"},
      {u"end ", FALSE, u"end_"},
      {u"..", FALSE, u"._"},  // only the last character is tested for a dot
      {u".hidden", TRUE, u".hidden"},
      {u"\u65e5\u672c.txt", TRUE, u"\u65e5\u672c.txt"},
  };
  for (const Case& c : cases) {
    std::u16string probe = c.name, fix = c.name;
    EXPECT_EQ(QvValidateFileName(&probe[0], FALSE), c.valid) << narrow(c.name);
    EXPECT_EQ(probe, c.name) << narrow(c.name);  // without the flag nothing changes
    EXPECT_EQ(QvValidateFileName(&fix[0], TRUE), c.valid) << narrow(c.name);
    EXPECT_EQ(fix, c.fixed) << narrow(c.name);
  }
  EXPECT_FALSE(QvValidateFileName(nullptr, TRUE));
}

TEST(PathBuild, TrailingBackslashes) {
  struct Case {
    const char16_t* path;
    UINT capacity;
    UINT added;
    const char16_t* withSlash;
    UINT removed;
    const char16_t* withoutSlash;
  } cases[] = {
      {u"C:\\dir", 7, 0, u"C:\\dir", 6, u"C:\\dir"},  // no room for the backslash and terminator
      {u"C:\\dir", 8, 7, u"C:\\dir\\", 6, u"C:\\dir"},
      {u"C:\\dir\\", 8, 7, u"C:\\dir\\", 6, u"C:\\dir"},
      {u"C:\\dir\\\\", 9, 8, u"C:\\dir\\\\", 7, u"C:\\dir\\"},  // one backslash at a time
      {u"", 8, 0, u"", 0, u""},
      {u"C:\\dir", 6, 0, u"C:\\dir", 0, u"C:\\dir"},  // not terminated within the capacity
  };
  for (const Case& c : cases) {
    std::vector<WCHAR> a(16, u'#'), b(16, u'#');
    std::copy(c.path, c.path + std::char_traits<char16_t>::length(c.path) + 1, a.begin());
    std::copy(c.path, c.path + std::char_traits<char16_t>::length(c.path) + 1, b.begin());
    EXPECT_EQ(QvAddSlashToPathName(a.data(), c.capacity), c.added) << narrow(c.path) << " " << c.capacity;
    EXPECT_EQ(std::u16string(a.data()), c.withSlash);
    if (c.capacity > std::char_traits<char16_t>::length(c.path)) {
      EXPECT_EQ(a[c.capacity], u'#');  // nothing past the capacity
    }
    EXPECT_EQ(QvRemoveSlashFromPathNameEnd(b.data(), c.capacity), c.removed) << narrow(c.path);
    EXPECT_EQ(std::u16string(b.data()), c.withoutSlash);
  }
  EXPECT_EQ(QvAddSlashToPathName(nullptr, 8), 0u);
  EXPECT_EQ(QvRemoveSlashFromPathNameEnd(nullptr, 8), 0u);
}

TEST(PathBuild, Extensions) {
  struct Case {
    const char16_t* path;
    UINT capacity;
    const char16_t* extension;
    const char16_t* added;     // QvAddExtensionToPathName
    const char16_t* replaced;  // QvReplaceExtensionOnPathName
  } cases[] = {
      {u"C:\\d\\take.txt", 260, u"wav", u"C:\\d\\take.wav", u"C:\\d\\take.wav"},
      {u"C:\\d\\take.txt", 260, u".wav", u"C:\\d\\take.wav", u"C:\\d\\take.wav"},
      {u"C:\\d\\take.WAV", 260, u"wav", u"C:\\d\\take.WAV", u"C:\\d\\take.wav"},  // the same without case
      {u"C:\\d\\take", 260, u"wav", u"C:\\d\\take.wav", u"C:\\d\\take.wav"},
      {u"C:\\d.x\\take", 260, u"wav", u"C:\\d.x\\take.wav", u"C:\\d.x\\take.wav"},
      {u"C:\\d\\", 260, u"wav", u"C:\\d\\.wav", u"C:\\d\\"},  // no file name: replacing leaves it
      {u"a.b", 6, u"wav", u"a.w", u"a.wav"},                  // adding has the room the text had left
      {u"abcd", 6, u"wav", u"abcd.", u"abcdw"},               // the dot would be the last character that fits
      {u"abc", 6, u"wav", u"abc.w", u"abc.w"},
  };
  for (const Case& c : cases) {
    std::vector<WCHAR> a(300, u'#'), r(300, u'#');
    const size_t n = std::char_traits<char16_t>::length(c.path) + 1;
    std::copy(c.path, c.path + n, a.begin());
    std::copy(c.path, c.path + n, r.begin());
    const UINT addedLength = QvAddExtensionToPathName(a.data(), c.capacity, c.extension);
    EXPECT_EQ(std::u16string(a.data()), c.added) << narrow(c.path) << " + " << narrow(c.extension);
    EXPECT_EQ(addedLength, std::char_traits<char16_t>::length(c.added));
    QvReplaceExtensionOnPathName(r.data(), c.capacity, c.extension);
    EXPECT_EQ(std::u16string(r.data()), c.replaced) << narrow(c.path) << " + " << narrow(c.extension);
    EXPECT_EQ(a[c.capacity], u'#');
    EXPECT_EQ(r[c.capacity], u'#');
  }
}

TEST(PathBuild, AppendingNames) {
  struct Case {
    const char16_t *path, *name, *extension;
    UINT capacity;
    const char16_t* result;
  } cases[] = {
      {u"C:\\dir", u"file", nullptr, 260, u"C:\\dir\\file"},
      {u"C:\\dir\\", u"\\file", nullptr, 260, u"C:\\dir\\file"},    // one leading backslash goes
      {u"C:\\dir", u"\\\\file", nullptr, 260, u"C:\\dir\\\\file"},  // only one
      {u"C:\\dir", u"take.txt", u"wav", 260, u"C:\\dir\\take.wav"},
      {u"", u"file", u".ini", 260, u"file.ini"},
      {u"C:\\d", u"longname", nullptr, 10, u"C:\\d\\long"},           // cut to the capacity
      {u"C:\\d", u"sub\\..\\f", nullptr, 260, u"C:\\d\\sub\\..\\f"},  // text only: ".." stays
  };
  for (const Case& c : cases) {
    std::vector<WCHAR> p(300, u'#');
    std::copy(c.path, c.path + std::char_traits<char16_t>::length(c.path) + 1, p.begin());
    const UINT n = QvAppendToPathName(p.data(), c.capacity, c.name, c.extension);
    EXPECT_EQ(std::u16string(p.data()), c.result) << narrow(c.path) << " + " << narrow(c.name);
    EXPECT_EQ(n, std::char_traits<char16_t>::length(c.result));
    EXPECT_EQ(p[c.capacity], u'#');
  }
}

TEST(PathBuild, FolderRootAndBareNameParts) {
  struct Case {
    const char16_t* path;
    UINT capacity;
    const char16_t* folder;
    UINT folderLength;
    const char16_t* root;
    UINT rootLength;
  } cases[] = {
      {u"C:\\a\\b.txt", 260, u"C:\\a\\", 5, u"C:\\", 3},
      {u"C:b.txt", 260, u"C:", 2, u"", 0},  // the colon is a separator; no root backslash
      {u"b.txt", 260, u"", 0, u"", 0},
      {u"dir\\b", 260, u"dir\\", 4, u"dir\\", 4},
      {u"\\\\server\\share", 260, u"\\\\server\\", 9, u"", 0},  // nothing after the share
      {u"\\\\server\\share\\f\\g", 260, u"\\\\server\\share\\f\\", 17, u"\\\\server\\share\\", 15},
      {u"\\\\server", 260, u"\\\\", 2, u"", 0},
      {u"C:\\a\\b.txt", 5, u"", 0, u"C:\\", 3},  // too small for the folder part: a failure
      {u"C:\\a\\b.txt", 6, u"C:\\a\\", 5, u"C:\\", 3},
      {u"C:\\a\\b.txt", 3, u"", 0, u"", 0},
      {u"", 260, u"", 0, u"", 0},
  };
  for (const Case& c : cases) {
    std::vector<WCHAR> folder(300, u'#'), root(300, u'#');
    EXPECT_EQ(QvGetPathNameFromFilePath(c.path, folder.data(), c.capacity), c.folderLength)
        << narrow(c.path) << " " << c.capacity;
    EXPECT_EQ(std::u16string(folder.data()), c.folder) << narrow(c.path);
    EXPECT_EQ(QvGetRootPathFromFilePath(c.path, root.data(), c.capacity), c.rootLength) << narrow(c.path);
    EXPECT_EQ(std::u16string(root.data()), c.root) << narrow(c.path);
    EXPECT_EQ(folder[c.capacity], u'#');
  }
  // In place.
  WCHAR path[] = u"C:\\a\\b.txt";
  EXPECT_EQ(QvGetPathNameFromFilePath(path, path, 11), 5u);
  EXPECT_EQ(std::u16string(path), u"C:\\a\\");
  EXPECT_EQ(QvGetPathNameFromFilePath(nullptr, path, 11), 0u);
  EXPECT_EQ(path[0], 0);
  EXPECT_EQ(QvGetPathNameFromFilePath(u"C:\\a", nullptr, 11), 0u);

  struct Bare {
    const char16_t* path;
    UINT capacity;
    const char16_t* name;
  } bare[] = {
      {u"C:\\d\\archive.tar.gz", 260, u"archive.tar"},
      {u"C:\\d.x\\noext", 260, u"noext"},
      {u"C:\\d\\long.name.txt", 6, u"long"},  // cut first, then at the copy's extension
      {u"C:\\d\\", 260, u""},
  };
  for (const Bare& b : bare) {
    WCHAR out[300];
    EXPECT_EQ(QvGetFileNameWithoutPathOrExtension(b.path, out, b.capacity), std::char_traits<char16_t>::length(b.name));
    EXPECT_EQ(std::u16string(out), b.name) << narrow(b.path);
  }
}

TEST(PathBuild, BaseFolders) {
  WCHAR out[300];
  EXPECT_EQ(QvGetBasePathRelative(u"C:\\old\\x\\f.wav", u"D:\\new\\x\\f.wav", out, 300), S_OK);
  EXPECT_EQ(std::u16string(out), u"D:\\new\\");
  EXPECT_EQ(QvGetBasePathRelative(u"C:\\old\\x\\f.wav", u"D:\\new\\x\\f.wav", out, 8), S_OK);
  EXPECT_EQ(QvGetBasePathRelative(u"C:\\old\\x\\f.wav", u"D:\\new\\x\\f.wav", out, 7), E_FAIL);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(QvGetBasePathRelative(u"C:\\a\\song.wav", u"C:\\b\\long.wav", out, 300), S_OK);
  EXPECT_EQ(std::u16string(out), u"C:\\b\\long.wav\\");  // nothing agrees: all of b, as a folder
  EXPECT_EQ(QvGetBasePathRelative(u"C:\\a", u"C:\\a", out, 300), S_OK);
  EXPECT_EQ(std::u16string(out), u"");
  EXPECT_EQ(QvGetBasePathRelative(nullptr, u"C:\\a", out, 300), E_INVALIDARG);

  struct Case {
    const char16_t *path, *oldBase, *newBase;
    UINT capacity;
    HRESULT hr;
    const char16_t* result;
  } cases[] = {
      {u"C:\\Old\\x\\f.wav", u"c:\\old\\", u"D:\\new\\", 300, S_OK, u"D:\\new\\x\\f.wav"},  // another case
      {u"C:\\old", u"C:\\old", u"D:\\", 300, S_OK, u"D:\\"},
      {u"C:\\other\\f", u"C:\\old\\", u"D:\\", 300, E_FAIL, u""},
      {u"C:\\o", u"C:\\old\\", u"D:\\", 300, E_FAIL, u""},  // shorter than the old base
      {u"C:\\old\\f.wav", u"C:\\old\\", u"D:\\n\\", 10, E_FAIL, u""},
      {u"C:\\old\\f.wav", u"C:\\old\\", u"D:\\n\\", 11, S_OK, u"D:\\n\\f.wav"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QvReplaceBasePathRelative(c.path, c.oldBase, c.newBase, out, c.capacity), c.hr) << narrow(c.path);
    EXPECT_EQ(std::u16string(out), c.result) << narrow(c.path);
  }
  // The result must fit 260 characters, whatever out holds.
  const std::u16string deep = u"C:\\old\\" + std::u16string(250, u'x');
  EXPECT_EQ(QvReplaceBasePathRelative(deep.c_str(), u"C:\\old\\", u"D:\\newest\\", out, 300), E_FAIL);
  EXPECT_EQ(QvReplaceBasePathRelative(deep.c_str(), u"C:\\old\\", u"D:\\newer\\", out, 300), S_OK);  // 259
  EXPECT_EQ(QvReplaceBasePathRelative(deep.c_str(), u"C:\\old\\", u"D:\\new\\", out, 300), S_OK);
  EXPECT_EQ(std::u16string(out).size(), 257u);
  // In place.
  WCHAR path[64] = u"C:\\old\\f";
  EXPECT_EQ(QvReplaceBasePathRelative(path, u"C:\\old\\", u"E:\\", path, 64), S_OK);
  EXPECT_EQ(std::u16string(path), u"E:\\f");
}

TEST(Wildcard, MatchesWithoutBacktracking) {
  struct Case {
    const char16_t *pattern, *name;
    BOOL match;
  } cases[] = {
      {u"*.wav", u"take1.wav", TRUE},
      {u"t?ke*.*", u"take1.wav", TRUE},
      {u"t?ke*", u"take1.wav", FALSE},  // the name's dot is left over
      {u"*.wav", u"a.b.wav", FALSE},    // no backtracking
      {u"abc", u"abc.", TRUE},          // one dot of the name may be left over
      {u"abc", u"abc..", FALSE},
      {u"\uFF21", u"!", FALSE},  // whole 16-bit characters
      {u"*", u"anything.at.all", TRUE},
      {u"*.*", u"", TRUE},
      {u".", u"", TRUE},
      {u"", u"", TRUE},
      {u"a", u"", FALSE},
      {u"*.WAV", u"take1.wav", FALSE},    // with case
      {u"*1.wav", u"take1.wav", TRUE},    // the star stops at the character after it
      {u"*a.wav", u"banana.wav", FALSE},  // ... at its first occurrence
      {u"?", u"ab", FALSE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QvIsMatchWildCard(c.pattern, c.name), c.match) << narrow(c.pattern) << " ~ " << narrow(c.name);
  EXPECT_FALSE(QvIsMatchWildCard(nullptr, u"a"));
  EXPECT_FALSE(QvIsMatchWildCard(u"*", nullptr));
}
