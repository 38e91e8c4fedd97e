// A test whose drive C: is a fresh temporary folder (QV_DRIVE_C), with every other
// drive unmapped; the folder and everything in it go when the test ends, and the
// environment and the working directory are put back.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

struct MappedDrive : ::testing::Test {
  void SetUp() override {
    char pattern[] = "/tmp/qv-drive-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    savedCwd = cwd;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      const std::string name = std::string("QV_DRIVE_") + letter;
      const char* value = getenv(name.c_str());
      saved.emplace_back(name, value ? std::make_pair(true, std::string(value)) : std::make_pair(false, std::string()));
      unsetenv(name.c_str());
    }
    const char* tmp = getenv("TMPDIR");
    savedTmp = tmp ? std::make_pair(true, std::string(tmp)) : std::make_pair(false, std::string());
    mapDrive('C', root);
  }

  void TearDown() override {
    if (chdir(savedCwd.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << savedCwd;
    for (const auto& s : saved) {
      if (s.second.first)
        setenv(s.first.c_str(), s.second.second.c_str(), 1);
      else
        unsetenv(s.first.c_str());
    }
    if (savedTmp.first)
      setenv("TMPDIR", savedTmp.second.c_str(), 1);
    else
      unsetenv("TMPDIR");
    // Read-only files and folders must not keep the folder from going.
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
      if (!it->is_symlink()) chmod(it->path().c_str(), 0777);
    std::filesystem::remove_all(root, ignored);
  }

  static void mapDrive(char letter, const std::string& folder) {
    setenv((std::string("QV_DRIVE_") + letter).c_str(), folder.c_str(), 1);
  }

  // The POSIX path of a name below the drive's folder ("a/b.txt").
  std::string posix(const std::string& relative) const { return relative.empty() ? root : root + "/" + relative; }

  // Writes a file below the drive's folder (its folders made as needed).
  void writeFile(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(posix(relative)).parent_path());
    std::ofstream(posix(relative), std::ios::binary) << bytes;
  }
  // The bytes of a file below the drive's folder (empty when it cannot be read).
  std::string readFile(const std::string& relative) const {
    std::ifstream in(posix(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void makeFolder(const std::string& relative) const { std::filesystem::create_directories(posix(relative)); }

  std::string root;

 private:
  std::string savedCwd;
  std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved;
  std::pair<bool, std::string> savedTmp;
};
