// Folders over real files: drive C: is a temporary folder (tests/platform/mapped_drive.h),
// D: another one where a test needs a second volume.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kernel/error_codes.h"
#include "kernel/error_handler.h"
#include "kernel/folders.h"
#include "platform/disk_space.h"
#include "platform/file_io.h"
#include "tests/kernel/locale_fixture.h"
#include "tests/platform/mapped_drive.h"

namespace {

namespace fs = std::filesystem;

// "C:\" followed by a relative POSIX path with "\" for "/".
std::u16string onDrive(const std::string& relative, char16_t drive = u'C') {
  std::u16string out{drive, u':', u'\\'};
  // Bytes are widened one at a time, so only ASCII names come out right. A backslash already in
  // the input passes through, which is how onDrive("t\\") yields a path that ends in one.
  for (char c : relative) out += c == '/' ? u'\\' : char16_t(c);
  return out;
}

// Cuts each UTF-16 unit to one char, enough for the ASCII texts compared here. Null gives an empty
// string, so a missing details text fails a comparison instead of crashing the test.
std::string narrowText(const WCHAR* text) {
  std::string out;
  for (; text && *text; ++text) out += char(*text);
  return out;
}

struct Folders : MappedDrive {
  // The volume sizes and the error details are kept outside the fixture and would otherwise carry
  // over into the next test. The base class goes last, because it takes the drive mapping away.
  void TearDown() override {
    platform::clearVolumeSizes();
    QvErrorHandler_DetailsInit();
    MappedDrive::TearDown();
  }
  // symlink_status looks at the link itself, so a link left behind counts as existing even when
  // its target is gone.
  bool exists(const std::string& relative) const { return fs::exists(fs::symlink_status(posix(relative))); }
  // For the same reason a link to a folder is not a folder here.
  bool isFolder(const std::string& relative) const { return fs::is_directory(fs::symlink_status(posix(relative))); }
  // Mode 0444 takes the write permission from the owner too, which stands for the read-only
  // attribute that makes a plain Win32 delete fail.
  void readOnly(const std::string& relative) const { chmod(posix(relative).c_str(), 0444); }
  // A folder outside the drive with one file, and a link to each from inside the tree.
  std::string outside;
  // May run more than once in a test: the outside files are written again with the same content,
  // and only the tree that holds the links is new.
  void plantLinks(const std::string& tree) {
    // The suffix is appended to the text of root, not joined as a path, so the folder lies beside
    // the drive's folder and no path on C: reaches it except through the links.
    outside = root + "-outside";
    fs::create_directories(outside + "/inner");
    std::ofstream(outside + "/keep.wav") << "outside";
    std::ofstream(outside + "/inner/deep.wav") << "deep";
    makeFolder(tree);
    fs::create_directory_symlink(outside, posix(tree + "/folderlink"));
    fs::create_symlink(outside + "/keep.wav", posix(tree + "/filelink.wav"));
  }
  // The content is compared as well as the names, since a file truncated or overwritten through
  // its link would still exist.
  void expectOutsideWhole() const {
    EXPECT_TRUE(fs::exists(outside + "/keep.wav"));
    EXPECT_TRUE(fs::exists(outside + "/inner/deep.wav"));
    std::ifstream in(outside + "/keep.wav");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ("outside", text);
  }
  void removeOutside() const {
    // The folder is not part of the drive, so tests that plant links call this themselves. The
    // name stays empty until plantLinks has run.
    if (!outside.empty()) fs::remove_all(outside);
  }
};

TEST_F(Folders, CreateDirectoryMakesEveryMissingParent) {
  EXPECT_TRUE(QvCreateDirectory(onDrive("a/b/c").c_str(), nullptr));
  EXPECT_TRUE(isFolder("a/b/c"));
  EXPECT_TRUE(QvCreateDirectory(onDrive("a/b/d/").c_str(), nullptr));  // a trailing "\" ends the walk
  EXPECT_TRUE(isFolder("a/b/d"));
  EXPECT_TRUE(QvCreateDirectory(onDrive("a/b/c").c_str(), nullptr));  // already there
  // The root alone is a success although there is nothing to create.
  EXPECT_TRUE(QvCreateDirectory(u"C:\\", nullptr));
}

// Each path must be refused as a whole. C:\m\n\\o has two good folders before the doubled
// backslash, yet "m" must not appear, so the path has to be checked before the first folder is
// made.
TEST_F(Folders, CreateDirectoryRefusesWithoutCreatingAnything) {
  writeFile("file", "x");
  const struct {
    std::u16string path;
    std::string notMade;
  } cases[] = {
      {u"Q:\\x\\y", ""},                  // a drive that does not exist
      {onDrive("m/n") + u"\\\\o", "m"},   // "\\" after the root
      {onDrive("file/sub"), "file/sub"},  // a file where a folder must be
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(QvCreateDirectory(c.path.c_str(), nullptr)) << narrowText(c.path.c_str());
    // The missing drive has no folder to look into, so its row leaves notMade empty and only the
    // result is checked.
    if (!c.notMade.empty()) {
      EXPECT_FALSE(exists(c.notMade)) << c.notMade;
    }
  }
  EXPECT_FALSE(QvCreateDirectory(nullptr, nullptr));
}

TEST_F(Folders, DirectoryUpOneLevel) {
  const struct {
    std::u16string path;
    BOOL ok;
    std::u16string parent;
  } cases[] = {
      {u"C:\\a\\b\\", TRUE, u"C:\\a\\"}, {u"C:\\a\\b", TRUE, u"C:\\a\\"}, {u"C:\\a", TRUE, u"C:\\"},
      {u"C:\\", FALSE, u"C:\\"},         {u"abcd", FALSE, u"abcd"},       {u"ab\\", FALSE, u"ab\\"},
      {u"abcd\\", FALSE, u"abcd\\"},
  };
  for (const auto& c : cases) {
    // The function shortens the text in place, so it gets a writable copy. The capacity passed
    // includes the terminator added below.
    std::vector<WCHAR> buffer(c.path.begin(), c.path.end());
    buffer.push_back(0);
    EXPECT_EQ(c.ok, QvDirectoryUpOneLevel(buffer.data(), UINT(buffer.size()))) << narrowText(c.path.c_str());
    EXPECT_EQ(c.parent, std::u16string(buffer.data())) << narrowText(c.path.c_str());
  }
  EXPECT_FALSE(QvDirectoryUpOneLevel(nullptr, 260));
  // Three characters of root and 257 of name make 260. With the terminator they fit the capacity
  // of 261, so it is the path's length that is refused, not the buffer.
  std::u16string tooLong = u"C:\\" + std::u16string(257, u'a');  // 260 characters
  EXPECT_FALSE(QvDirectoryUpOneLevel(&tooLong[0], 261));
  std::u16string unterminated = u"C:\\a\\b";  // not terminated within the capacity
  // The first four units are C:\a with no terminator among them, so the function must give up at
  // the capacity instead of reading on.
  EXPECT_FALSE(QvDirectoryUpOneLevel(&unterminated[0], 4));
}

// Candidates are tried as n, n1, n2 and so on, and only an existing folder makes one unusable. The
// function returns a name and leaves making the folder to its caller.
TEST_F(Folders, UniqueSubFolderSkipsFoldersButNotFiles) {
  WCHAR out[260];
  writeFile("p/n", "a file named n");
  EXPECT_EQ(S_OK, QvGetUniqueSubFolder(onDrive("p").c_str(), u"n", out, 260));
  EXPECT_EQ(onDrive("p/n"), out);
  fs::remove(posix("p/n"));
  makeFolder("p/n");
  makeFolder("p/n1");
  // With n and n1 present as folders the answer is n2. The trailing backslash on the parent must
  // not be doubled in the result.
  EXPECT_EQ(S_OK, QvGetUniqueSubFolder(onDrive("p/").c_str(), u"n", out, 260));
  EXPECT_EQ(onDrive("p/n2"), out);
  EXPECT_FALSE(exists("p/n2"));  // named, not made

  // C:\p\n would fit easily, but a capacity below 260 is refused whatever the length of the
  // result.
  EXPECT_EQ(E_INVALIDARG, QvGetUniqueSubFolder(onDrive("p").c_str(), u"n", out, 259));
  EXPECT_EQ(E_INVALIDARG, QvGetUniqueSubFolder(nullptr, u"n", out, 260));
  EXPECT_EQ(E_INVALIDARG, QvGetUniqueSubFolder(onDrive("p").c_str(), nullptr, out, 260));
  EXPECT_EQ(E_INVALIDARG, QvGetUniqueSubFolder(onDrive("p").c_str(), u"n", nullptr, 260));
  const std::u16string longName(300, u'x');
  EXPECT_EQ(E_INVALIDARG, QvGetUniqueSubFolder(onDrive("p").c_str(), longName.c_str(), out, 260));
  // The buffer still held a path from an earlier call, so this shows that a name too long to fit
  // also empties the output.
  EXPECT_EQ(u"", std::u16string(out));
}

TEST_F(Folders, TemporaryFilesTakeTheFirstFreeNumber) {
  makeFolder("T");
  WCHAR out[260];
  EXPECT_EQ(S_OK, QvCreateTempFileAndNameEx(onDrive("T").c_str(), u"tmp", u".wav", nullptr, out, 260));
  EXPECT_EQ(onDrive("T/tmp1.wav"), out);
  EXPECT_EQ(S_OK, QvCreateTempFileAndNameEx(onDrive("T\\").c_str(), u"tmp", u".wav", nullptr, out, 260));
  EXPECT_EQ(onDrive("T/tmp2.wav"), out);
  EXPECT_TRUE(exists("T/tmp1.wav"));
  // The file is there but empty; the caller writes the content.
  EXPECT_EQ(0u, fs::file_size(posix("T/tmp2.wav")));
  // The format replaces the plain number, so 1 is written as "-001". Counting starts at 1 again
  // because no file with this prefix exists yet.
  EXPECT_EQ(S_OK, QvCreateTempFileAndNameEx(onDrive("T").c_str(), u"take", u"", u"-%03d", out, 260));
  EXPECT_EQ(onDrive("T/take-001"), out);

  // Relative to the current folder without one.
  ASSERT_EQ(0, chdir(posix("T").c_str()));
  EXPECT_EQ(S_OK, QvCreateTempFileAndName(u"rel", u".txt", out, 260));
  // The name comes back as relative as it was asked for, without the current folder in front, so
  // it is good only while that folder stays current.
  EXPECT_EQ(u"rel1.txt", std::u16string(out));
  EXPECT_TRUE(exists("T/rel1.txt"));
}

TEST_F(Folders, TemporaryFileRefusals) {
  makeFolder("T");
  // Filled beforehand, so that an output left untouched can be told from one that was emptied.
  WCHAR out[260] = u"junk";
  EXPECT_EQ(E_INVALIDARG, QvCreateTempFileAndNameEx(nullptr, nullptr, nullptr, nullptr, out, 260));
  EXPECT_EQ(E_INVALIDARG, QvCreateTempFileAndNameEx(onDrive("T").c_str(), u"a", u"b", nullptr, nullptr, 260));
  // No room for the name: out stays empty, nothing is made.
  EXPECT_EQ(E_INVALIDARG, QvCreateTempFileAndNameEx(onDrive("T").c_str(), u"tmp", u".wav", nullptr, out, 10));
  // C:\T\tmp1.wav needs 13 characters and a terminator, more than the 10 offered.
  EXPECT_EQ(u"", std::u16string(out));
  EXPECT_TRUE(fs::is_empty(posix("T")));
  // A folder that is not there: the Win32 error translated, out empty.
  EXPECT_EQ(QV_E_NOTFOUND, QvCreateTempFileAndNameEx(onDrive("missing").c_str(), u"tmp", u".wav", nullptr, out, 260));
  EXPECT_EQ(u"", std::u16string(out));
  // A format whose text never changes names one file: the second call cannot go on.
  EXPECT_EQ(S_OK, QvCreateTempFileAndNameEx(onDrive("T").c_str(), u"tmp", u".wav", u"x", out, 260));
  EXPECT_EQ(onDrive("T/tmpx.wav"), out);
  // tmpx.wav is taken and the next number gives the same name again, so the search must end with
  // an error instead of looping forever.
  EXPECT_EQ(E_FAIL, QvCreateTempFileAndNameEx(onDrive("T").c_str(), u"tmp", u".wav", u"x", out, 260));
}

TEST_F(Folders, WritableFoldersLeaveNothingBehind) {
  makeFolder("w");
  EXPECT_TRUE(QvIsDirectoryWritable(onDrive("w").c_str()));
  // Whatever the check writes to find its answer must be gone afterwards.
  EXPECT_TRUE(fs::is_empty(posix("w")));
  EXPECT_FALSE(QvIsDirectoryWritable(onDrive("missing").c_str()));
  writeFile("file", "x");
  // A file is refused even though it could be written to itself: the question is about folders.
  EXPECT_FALSE(QvIsDirectoryWritable(onDrive("file").c_str()));
  EXPECT_FALSE(QvIsDirectoryWritable(nullptr));
}

// The last argument chooses the depth: FALSE stays in the named folder, TRUE goes down into
// subfolders. In both cases only files that match are removed, and a folder stays even when it
// ends up empty.
TEST_F(Folders, DeleteFilesByPatternKeepsFolders) {
  writeFile("t/a.wav", "a");
  writeFile("t/b.txt", "b");
  writeFile("t/d.wav", "d");
  writeFile("t/sub/c.wav", "c");
  readOnly("t/d.wav");
  EXPECT_TRUE(QvDeleteFiles(onDrive("t").c_str(), u"*.wav", FALSE));
  EXPECT_FALSE(exists("t/a.wav"));
  EXPECT_FALSE(exists("t/d.wav"));  // read-only files go too
  EXPECT_TRUE(exists("t/b.txt"));
  EXPECT_TRUE(exists("t/sub/c.wav"));
  EXPECT_TRUE(QvDeleteFiles(onDrive("t\\").c_str(), u"*.wav", TRUE));
  EXPECT_FALSE(exists("t/sub/c.wav"));
  EXPECT_TRUE(isFolder("t/sub"));
}

// The last argument decides about the top folder: FALSE empties it and keeps it, TRUE removes it
// too.
TEST_F(Folders, DeleteDirectoryTree) {
  writeFile("t/a", "a");
  writeFile("t/s/b", "b");
  writeFile("t/s/ro", "r");
  // A read-only file one level down must not stop the removal halfway.
  readOnly("t/s/ro");
  EXPECT_TRUE(QvDeleteDirectoryTree(onDrive("t").c_str(), FALSE));
  EXPECT_TRUE(isFolder("t"));
  EXPECT_TRUE(fs::is_empty(posix("t")));
  writeFile("t/x", "x");
  EXPECT_TRUE(QvDeleteDirectoryTree(onDrive("t").c_str(), TRUE));
  EXPECT_FALSE(exists("t"));
  EXPECT_FALSE(QvDeleteDirectoryTree(onDrive("t").c_str(), TRUE));  // nothing to remove
}

// A walk that followed the links would measure or delete files outside the tree. Two deletions are
// tried, by pattern and of the whole tree, and the outside files are checked after each.
TEST_F(Folders, TreeWalksNeverFollowLinksOutOfTheTree) {
  plantLinks("t");
  writeFile("t/own.wav", "own");
  ULONGLONG size = 0;
  EXPECT_EQ(S_OK, QvGetDirectorySize(onDrive("t").c_str(), &size));
  EXPECT_LT(size, 3u + 1000u);  // the links' own sizes at most, never what they name
  EXPECT_FALSE(QvIsDirectoryEmptyRecursive(onDrive("t").c_str(), TRUE));
  // As on Windows, "*.*" matches names without a dot as well, so "folderlink" is covered too.
  EXPECT_TRUE(QvDeleteFiles(onDrive("t").c_str(), u"*.*", TRUE));
  EXPECT_FALSE(exists("t/folderlink"));  // the links themselves go
  EXPECT_FALSE(exists("t/filelink.wav"));
  expectOutsideWhole();
  plantLinks("u");
  EXPECT_TRUE(QvDeleteDirectoryTree(onDrive("u").c_str(), TRUE));
  EXPECT_FALSE(exists("u"));
  expectOutsideWhole();
  removeOutside();
}

// The plain check counts subfolders as content; the recursive one counts only files. Its last
// argument makes it overlook thumbnail caches, with the name compared without regard to case.
TEST_F(Folders, Emptiness) {
  makeFolder("e");
  EXPECT_TRUE(QvIsDirectoryEmpty(onDrive("e").c_str()));
  // A missing folder counts as empty, while null and a path of 260 characters further down count
  // as not empty.
  EXPECT_TRUE(QvIsDirectoryEmpty(onDrive("missing").c_str()));  // cannot be searched
  makeFolder("e/sub");
  EXPECT_FALSE(QvIsDirectoryEmpty(onDrive("e").c_str()));
  // Only a folder lies inside, so the same tree that was "not empty" a line ago is empty for the
  // recursive check.
  EXPECT_TRUE(QvIsDirectoryEmptyRecursive(onDrive("e").c_str(), FALSE));
  writeFile("e/Thumbs.DB", "cache");
  EXPECT_FALSE(QvIsDirectoryEmptyRecursive(onDrive("e").c_str(), FALSE));
  EXPECT_TRUE(QvIsDirectoryEmptyRecursive(onDrive("e").c_str(), TRUE));
  writeFile("e/sub/thumbs.db", "cache");
  EXPECT_TRUE(QvIsDirectoryEmptyRecursive(onDrive("e").c_str(), TRUE));
  // The name sorts after both caches, so skipping a cache must continue the search and not end it.
  writeFile("e/zz.txt", "after the thumbnails");
  EXPECT_FALSE(QvIsDirectoryEmptyRecursive(onDrive("e").c_str(), TRUE));

  const std::u16string tooLong = u"C:\\" + std::u16string(257, u'a');
  EXPECT_FALSE(QvIsDirectoryEmpty(tooLong.c_str()));
  EXPECT_FALSE(QvIsDirectoryEmptyRecursive(tooLong.c_str(), TRUE));
  EXPECT_FALSE(QvIsDirectoryEmpty(nullptr));
}

// Files on three levels hold 3, 5 and 7 bytes, which makes 15. Folders add nothing.
TEST_F(Folders, DirectorySizeAddsEveryFile) {
  writeFile("s/a", "123");
  writeFile("s/b/c", "12345");
  writeFile("s/b/d/e", "1234567");
  // Starts at a wrong value and is reused, so a total added to the old one instead of replacing it
  // would show: 99 + 15, then 15 + 15.
  ULONGLONG size = 99;
  EXPECT_EQ(S_OK, QvGetDirectorySize(onDrive("s").c_str(), &size));
  EXPECT_EQ(15u, size);
  EXPECT_EQ(S_OK, QvGetDirectorySize(onDrive("s\\").c_str(), &size));
  EXPECT_EQ(15u, size);
  makeFolder("empty");
  EXPECT_EQ(S_OK, QvGetDirectorySize(onDrive("empty").c_str(), &size));
  EXPECT_EQ(0u, size);
  EXPECT_EQ(E_INVALIDARG, QvGetDirectorySize(onDrive("s").c_str(), nullptr));
  // The Win32 code 3, path not found, wrapped as an HRESULT. Size queries hand it on like this
  // instead of reporting 0 bytes.
  EXPECT_EQ(HRESULT(0x80070003L), QvGetDirectorySize(onDrive("missing").c_str(), &size));
}

// The destination is the first argument and the source the second. The count covers files only:
// src/a and src/sub/b give 2, the subfolder is not counted.
TEST_F(Folders, MoveWithinOneVolumeRenamesAndRemovesTheSource) {
  writeFile("src/a", "a");
  writeFile("src/sub/b", "bb");
  writeFile("dst/a", "old");  // replaced
  UINT count = 99;
  EXPECT_EQ(S_OK, QvMoveFolder(onDrive("dst").c_str(), onDrive("src").c_str(), &count, nullptr, nullptr));
  EXPECT_EQ(2u, count);
  EXPECT_EQ("a", readFile("dst/a"));
  EXPECT_EQ("bb", readFile("dst/sub/b"));
  EXPECT_FALSE(exists("src"));
  // Paths that differ only in case are the same folder, so there is nothing to do: success with a
  // count of 0, although no such folder was ever made.
  EXPECT_EQ(S_OK, QvMoveFolder(u"c:\\same", u"C:\\SAME", &count, nullptr, nullptr));
  EXPECT_EQ(0u, count);
}

TEST_F(Folders, DestinationUnderTheSourceIsAPathPrefix) {
  writeFile("Data/a", "a");
  UINT count = 5;
  // The comparison ignores case, so "data\inner" lies inside "Data". The count must drop from 5 to
  // 0 even on this early refusal.
  EXPECT_EQ(QV_E_DESTUNDERSOURCE,
            QvMoveFolder(onDrive("data/inner").c_str(), onDrive("Data").c_str(), &count, nullptr, nullptr));
  EXPECT_EQ(0u, count);
  // On a case-sensitive file system "data" would be a separate new folder, so this catches a
  // destination made before the check.
  EXPECT_FALSE(exists("data"));  // nothing touched
  EXPECT_FALSE(exists("Data/inner"));
  // With a trailing backslash the source itself counts as lying under the source, unlike the
  // identical paths in the test above, which succeed.
  EXPECT_EQ(QV_E_DESTUNDERSOURCE,
            QvMoveFolder(onDrive("Data/").c_str(), onDrive("Data").c_str(), &count, nullptr, nullptr));
  // Written with "." and "..", a folder inside the source, or the source itself, is
  // still under the source.
  EXPECT_EQ(QV_E_DESTUNDERSOURCE,
            QvMoveFolder(onDrive("Other/../Data/inner").c_str(), onDrive("Data").c_str(), &count, nullptr, nullptr));
  EXPECT_FALSE(exists("Data/inner"));
  EXPECT_EQ(QV_E_DESTUNDERSOURCE,
            QvMoveFolder(onDrive("Data/./x/..").c_str(), onDrive("Data").c_str(), &count, nullptr, nullptr));
  EXPECT_EQ("a", readFile("Data/a"));
  // A sibling whose name starts with the source's is no folder inside it.
  EXPECT_EQ(S_OK, QvMoveFolder(onDrive("Data2").c_str(), onDrive("Data").c_str(), &count, nullptr, nullptr));
  EXPECT_EQ("a", readFile("Data2/a"));
}

// Records the calls of a move and can refuse one. The object travels as the callback's data
// pointer, because a static function has no object of its own.
struct Progress {
  std::vector<double> percents;
  std::vector<std::u16string> files;
  // Counted from 1. The default of -1 equals no number of calls, so nothing is refused.
  int failAt = -1;
  static HRESULT call(void* data, double percent, const WCHAR* file) {
    auto* p = static_cast<Progress*>(data);
    p->percents.push_back(percent);
    p->files.push_back(file ? file : u"(none)");
    // The call is recorded before it is answered, so the refused one is in the lists too.
    return int(p->percents.size()) == p->failAt ? E_FAIL : S_OK;
  }
};

// D: is the folder dvol inside C:, so files moved to D: can be read back as "dvol/...". Only the
// drive letters make these two volumes. The base SetUp runs first, since C: must be mapped before
// the folder can be made on it.
struct FoldersTwoVolumes : Folders {
  void SetUp() override {
    Folders::SetUp();
    makeFolder("dvol");
    mapDrive('D', posix("dvol"));
  }
};

// Progress is measured in bytes, not files: of 400 bytes in all, the first file's 100 give 25
// percent and the other 300 complete it. One call at 0 percent, without a file name, comes before
// any copying.
TEST_F(FoldersTwoVolumes, MoveAcrossVolumesCopiesWithProgressThenDeletes) {
  writeFile("src/a", std::string(100, 'a'));
  writeFile("src/s/b", std::string(300, 'b'));
  Progress progress;
  UINT count = 0;
  EXPECT_EQ(S_OK, QvMoveFolder(u"D:\\dst", onDrive("src").c_str(), &count, Progress::call, &progress));
  EXPECT_EQ(2u, count);
  EXPECT_EQ(std::string(300, 'b'), readFile("dvol/dst/s/b"));
  EXPECT_FALSE(exists("src"));
  ASSERT_EQ(3u, progress.percents.size());
  EXPECT_EQ(0.0, progress.percents[0]);
  EXPECT_EQ(u"(none)", progress.files[0]);
  EXPECT_EQ(25.0, progress.percents[1]);  // "a" sorts before "s"
  EXPECT_EQ(onDrive("src/a"), progress.files[1]);
  EXPECT_EQ(100.0, progress.percents[2]);
  // A successful move leaves no error details behind.
  EXPECT_EQ(nullptr, QvErrorHandler_DetailsInfo(nullptr, nullptr, nullptr));
}

TEST_F(FoldersTwoVolumes, ACancelledCopyLeavesTheSourceWholeAndSaysWhatIsLeft) {
  writeFile("src/a", "a");
  writeFile("src/b", "b");
  Progress progress;
  // The opening call at 0 percent is number 1, so number 2 belongs to src/a.
  progress.failAt = 2;  // the first file's report
  UINT count = 7;
  EXPECT_EQ(QV_E_CANCELLED, QvMoveFolder(u"D:\\dst", onDrive("src").c_str(), &count, Progress::call, &progress));
  // Nothing counts as moved, because the source is deleted only after the whole copy has
  // succeeded.
  EXPECT_EQ(0u, count);
  EXPECT_EQ("a", readFile("src/a"));
  EXPECT_EQ("b", readFile("src/b"));
  DWORD last = 0, lines = 0;
  // The result code alone cannot say which folder is still whole, so the details name both the
  // source and the partly filled destination.
  const WCHAR* details = QvErrorHandler_DetailsInfo(&last, &lines, nullptr);
  EXPECT_EQ(DWORD(QV_E_CANCELLED), last);
  EXPECT_EQ(1u, lines);
  EXPECT_EQ("The folder " + narrowText(onDrive("src/").c_str()) +
                " was left as it was; D:\\dst\\ holds the files copied before the move failed.\r\n",
            narrowText(details));

  progress = Progress{};
  progress.failAt = 1;  // the first call refuses: its answer is the result
  // Unlike a refusal during the copy, which becomes QV_E_CANCELLED, this answer is passed back as
  // it is, before a file is copied.
  EXPECT_EQ(E_FAIL, QvMoveFolder(u"D:\\dst2", onDrive("src").c_str(), &count, Progress::call, &progress));
  EXPECT_FALSE(exists("dvol/dst2/a"));
}

// Across volumes a link can be neither renamed nor followed, so the move fails and the source
// stays complete, links included.
TEST_F(FoldersTwoVolumes, ALinkFailsTheCopyAndNothingOutsideIsTouched) {
  plantLinks("src");
  writeFile("src/own", "own");
  UINT count = 0;
  EXPECT_EQ(QV_E_WRITEFAILED, QvMoveFolder(u"D:\\dst", onDrive("src").c_str(), &count, nullptr, nullptr));
  EXPECT_EQ(0u, count);
  EXPECT_EQ("own", readFile("src/own"));
  EXPECT_TRUE(exists("src/folderlink"));
  EXPECT_FALSE(exists("dvol/dst/folderlink"));
  EXPECT_FALSE(exists("dvol/dst/filelink.wav"));
  expectOutsideWhole();
  removeOutside();
}

TEST_F(FoldersTwoVolumes, MoveAcrossVolumesNeedsTheSpace) {
  writeFile("src/a", "a");
  platform::setVolumeSizes(1048576, 1 << 30);  // 1 MB free: 1 MB needed, times 1.05
  UINT count = 0;
  // The space is checked before the source is touched.
  EXPECT_EQ(QV_E_DISKFULL, QvMoveFolder(u"D:\\dst", onDrive("src").c_str(), &count, nullptr, nullptr));
  EXPECT_EQ("a", readFile("src/a"));
  // 2 MB cover the 1.05 MB needed, so the same move now goes through.
  platform::setVolumeSizes(2 * 1048576, 1 << 30);
  EXPECT_EQ(S_OK, QvMoveFolder(u"D:\\dst", onDrive("src").c_str(), &count, nullptr, nullptr));
  EXPECT_EQ(E_FAIL, QvMoveFolder(u"D:\\dst", u"\\\\server", &count, nullptr, nullptr));  // no root
}

TEST_F(Folders, CanMoveFolderSeesFilesHeldOpen) {
  writeFile("m/a", "a");
  writeFile("m/s/b", "b");
  EXPECT_EQ(S_OK, QvCanMoveFolder(onDrive("m/").c_str()));
  // A share mode of 0 lets nobody else open the file while the handle lives. It lies one folder
  // down, so the check has to look into subfolders.
  HANDLE held = CreateFileW(onDrive("m/s/b").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  EXPECT_EQ(HRESULT(0x8004E16EL), QvCanMoveFolder(onDrive("m/").c_str()));
  CloseHandle(held);
  EXPECT_EQ(S_OK, QvCanMoveFolder(onDrive("m/").c_str()));
}

// The locale record is global, so it is zeroed before and after. The default locale goes back to
// US English because a test here may start another.
struct DiskSpace : Folders {
  void SetUp() override {
    Folders::SetUp();
    std::memset(&g_qvInternationals, 0, sizeof(g_qvInternationals));
  }
  void TearDown() override {
    std::memset(&g_qvInternationals, 0, sizeof(g_qvInternationals));
    platform::setDefaultLocale(0x0409);
    Folders::TearDown();
  }
};

// Sizes are divided by the unit: 524288000 / 102400 = 5120, and 524288000 / 1048576 = 500. A unit
// of 0 gives plain bytes. Results that do not fit 32 bits become 0xFFFFFFFF, as with the total of
// 10737418240 bytes.
TEST_F(DiskSpace, FreeAndTotalInUnits) {
  platform::setVolumeSizes(524288000, 10737418240ull);
  EXPECT_EQ(5120u, QvGetDiskFreeSpace(u"C:\\", 102400));
  writeFile("f/file", "x");
  EXPECT_EQ(500u, QvGetDiskFreeSpace(onDrive("f/file").c_str(), 1048576));  // the volume of its folder
  EXPECT_EQ(0u, QvGetDiskFreeSpace(onDrive("no/such/file").c_str(), 1048576));
  EXPECT_EQ(524288000u, QvGetDiskFreeSpace(u"C:\\", 0));
  EXPECT_EQ(0xFFFFFFFFu, QvGetDiskTotalSpace(u"C:\\", 0));  // above 32 bits
  EXPECT_EQ(10240u, QvGetDiskTotalSpace(u"C:\\", 1048576));
  EXPECT_EQ(0u, QvGetDiskFreeSpace(u"Q:\\", 1));                           // a drive without a folder
  EXPECT_EQ(0xFFFFFFFFu, QvGetDiskFreeSpace(u"\\\\server\\share\\x", 1));  // a share is never reached
  EXPECT_EQ(0u, QvGetDiskFreeSpace(u"nowhere", 1));                        // no root
  EXPECT_EQ(0u, QvGetDiskFreeSpace(nullptr, 1));
  platform::clearVolumeSizes();
  EXPECT_GT(QvGetDiskTotalSpace(u"C:\\", 1), 0u);  // the real file system
}

// The size is first counted in units of 102400 bytes, and the last digit becomes the decimal.
// 524288000 bytes give 5120, shown as 512.0. From 10000 units on they are divided by 1024:
// 10737418240 bytes give 104857, then 102, shown as 10.2.
TEST_F(DiskSpace, FreeSpaceText) {
  LocaleTest::startUp(0x0409);
  const struct {
    ULONGLONG bytes;
    const char* text;
  } cases[] = {
      {524288000ull, "512.0 Megabytes"},
      {10737418240ull, "10.2 Gigabytes"},
      {9999ull * 102400, "999.9 Megabytes"},
      {10000ull * 102400, "0.9 Gigabytes"},  // whole units of 1024 from 10000 on
      {0, "0.0 Megabytes"},
  };
  // The function is told no capacity, so the caller has to provide enough room.
  WCHAR out[64];
  for (const auto& c : cases) {
    platform::setVolumeSizes(c.bytes, c.bytes);
    QvFormatDiskFreeSpace(u"C:\\", out);
    EXPECT_EQ(c.text, narrowText(out)) << c.bytes;
  }
  QvFormatDiskFreeSpace(u"", out);
  EXPECT_EQ("-- Megabytes", narrowText(out));
  QvFormatDiskFreeSpace(nullptr, out);
  EXPECT_EQ("-- Megabytes", narrowText(out));
  // A share reports 0xFFFFFFFF as its free space, which must appear as unknown and not as a huge
  // number.
  QvFormatDiskFreeSpace(u"\\\\server\\share\\", out);
  EXPECT_EQ("-- Megabytes", narrowText(out));
  QvFormatDiskFreeSpace(u"C:\\", nullptr);  // nothing to write to
}

}  // namespace
