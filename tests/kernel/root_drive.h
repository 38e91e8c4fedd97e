// Tests that name real files by their Windows form on drive C:, which is "/" while
// QV_DRIVE_C is unset: the fixture unsets it for the test and puts it back after.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// "C:" followed by the POSIX path with "\" for "/".
inline std::u16string windowsPath(const std::string& posix) {
  std::u16string out = u"C:";
  for (char c : posix) out += c == '/' ? u'\\' : char16_t(static_cast<unsigned char>(c));
  return out;
}

struct RootDriveTest : ::testing::Test {
  std::string savedDrive;
  bool hadDrive = false;
  void SetUp() override {
    const char* drive = getenv("QV_DRIVE_C");
    hadDrive = drive != nullptr;
    if (drive) savedDrive = drive;
    unsetenv("QV_DRIVE_C");
  }
  void TearDown() override {
    if (hadDrive) setenv("QV_DRIVE_C", savedDrive.c_str(), 1);
  }
};
