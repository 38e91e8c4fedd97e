// The shell's opener started for real: a stand-in "xdg-open" and "xdg-email" on PATH
// write down the arguments and folder they were started with.
#include "platform/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/tools/temp_folder.h"

namespace {

struct Opener : ::testing::Test {
  toolstest::TempFolder folder{"qv-shell"};
  std::string savedPath, savedDrive;
  bool hadDrive = false;

  void SetUp() override {
    savedPath = getenv("PATH") ? getenv("PATH") : "";
    const char* drive = getenv("QV_DRIVE_C");
    hadDrive = drive != nullptr;
    if (drive) savedDrive = drive;
    unsetenv("QV_DRIVE_C");
    std::filesystem::create_directories(folder.path / "bin");
    // Each stand-in writes its folder and then each argument on a line of its own, into
    // a file that appears whole (renamed into place).
    for (const char* program : {"xdg-open", "xdg-email"}) {
      const std::string file = folder.file(std::string("bin/") + program);
      std::ofstream(file) << "#!/bin/sh\n{ echo \"" << program
                          << "\"; pwd; for a in \"$@\"; do echo \"$a\"; done; } > \"" << folder.file("started.tmp")
                          << "\"\n/bin/mv \"" << folder.file("started.tmp") << "\" \"" << folder.file("started") << "\"\n";
      chmod(file.c_str(), 0755);
    }
    setenv("PATH", (folder.path / "bin").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath.c_str(), 1);
    if (hadDrive) setenv("QV_DRIVE_C", savedDrive.c_str(), 1);
  }

  // What the stand-in wrote, once it has run (it runs detached from this process).
  std::string started() {
    const std::string file = folder.file("started");
    for (int i = 0; i < 1000 && !std::filesystem::exists(file); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(file);
    return text.str();
  }
};

INT_PTR code(HINSTANCE h) { return reinterpret_cast<INT_PTR>(h); }

}  // namespace

TEST_F(Opener, StartsTheOpenerWithTheAddressAsOneArgumentAndNoShell) {
  // Every character that a shell would act on reaches the opener as it is, and runs
  // nothing.
  const std::string marker = folder.file("ran");
  const std::string address = "https://example.com/a b?q='x'&r=\"y\";touch " + marker + "|$(touch " + marker + ")`id`";
  const std::u16string wide(address.begin(), address.end());
  EXPECT_GT(code(ShellExecuteW(nullptr, u"open", wide.c_str(), nullptr, nullptr, SW_SHOWDEFAULT)), 32);
  EXPECT_EQ(started(), "xdg-open\n/\n" + address + "\n");
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(Opener, MailAddressesGoToTheMailOpenerAndFoldersStartWhereAsked) {
  std::u16string start = u"C:";
  for (char c : folder.path.string()) start += c == '/' ? u'\\' : char16_t(c);
  EXPECT_GT(code(ShellExecuteW(nullptr, nullptr, u"mailto:a@example.com", u"", start.c_str(), SW_SHOWDEFAULT)), 32);
  EXPECT_EQ(started(), "xdg-email\n" + folder.path.string() + "\nmailto:a@example.com\n");
  // A start folder that is not there is the root.
  EXPECT_GT(code(ShellExecuteW(nullptr, u"Open", start.c_str(), nullptr, u"C:\\no\\such\\folder", SW_SHOWDEFAULT)), 32);
  EXPECT_EQ(started(), "xdg-open\n/\n" + folder.path.string() + "\n");
}

TEST_F(Opener, OtherVerbsParametersAndAMissingOpenerAreRefused) {
  EXPECT_EQ(code(ShellExecuteW(nullptr, u"runas", u"https://example.com/", nullptr, nullptr, SW_SHOWDEFAULT)),
            SE_ERR_NOASSOC);
  EXPECT_EQ(code(ShellExecuteW(nullptr, u"open", u"https://example.com/", u"--flag", nullptr, SW_SHOWDEFAULT)),
            SE_ERR_ACCESSDENIED);
  setenv("PATH", (folder.path / "empty").c_str(), 1);
  EXPECT_EQ(code(ShellExecuteW(nullptr, u"open", u"https://example.com/", nullptr, nullptr, SW_SHOWDEFAULT)),
            SE_ERR_NOASSOC);
  EXPECT_FALSE(std::filesystem::exists(folder.file("started")));
}
