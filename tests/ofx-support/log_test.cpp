// The trace log: silent without a file, exact lines with one.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "ofx-support/log.h"
#include "tests/ofx-support/trace_file.h"

namespace {
// Restores the indentation level a test changed.
struct LevelGuard {
  // Read when the guard is constructed, so declare the guard before the test changes the level. It
  // restores the level of its own thread only.
  int saved = OFX::Log::indentLevel();
  ~LevelGuard() {
    while (OFX::Log::indentLevel() < saved) OFX::Log::indent();
    while (OFX::Log::indentLevel() > saved) OFX::Log::outdent();
  }
};
// The log offers only single steps up and down, so the level is walked to its target. Targets
// below 0 work too.
void setLevel(int level) {
  while (OFX::Log::indentLevel() < level) OFX::Log::indent();
  while (OFX::Log::indentLevel() > level) OFX::Log::outdent();
}
}  // namespace

TEST(TraceLog, WritesNothingAndTouchesNoArgumentWithoutAFile) {
  LevelGuard guard;
  // The rest of the test depends on this: with a file open the calls below would format the bad
  // pointer.
  ASSERT_FALSE(OFX::Log::isOpen());
  // A pointer that must never be read: nothing formats it while no file is open.
  const char* poison = reinterpret_cast<const char*>(16);
  OFX::Log::print("%s", poison);
  OFX::Log::warning(true, "%s", poison);
  OFX::Log::error(true, "%s", poison);
  OFX::Log::printIndent();
  OFX::Log::indent();
  // The level is counted even while no file is open.
  EXPECT_EQ(OFX::Log::indentLevel(), guard.saved + 1);
}

TEST(TraceLog, LinesCarryTheIndentationTheirTagAndALineFeed) {
  LevelGuard guard;
  TraceFile trace;
  setLevel(2);
  // Two levels give eight spaces, and the tag follows the indentation.
  OFX::Log::error(true, "Unknown message type enum '%d'", 7);
  OFX::Log::warning(true, "Could not fetch the optional suite '%s' version %d.", "OfxProgressSuite", 1);
  // The first argument is the condition: on false nothing is written, not even an empty line.
  OFX::Log::warning(false, "not written");
  OFX::Log::error(false, "not written");
  setLevel(0);
  OFX::Log::print("START mainEntry (%s)", "OfxActionLoad");
  // A negative level is kept as it is but adds no spaces; the guard walks it back up afterwards.
  setLevel(-3);
  OFX::Log::print("no indentation below 0");
  EXPECT_EQ(trace.text(),
            "        ERROR : Unknown message type enum '7'\n"
            "        WARNING : Could not fetch the optional suite 'OfxProgressSuite' version 1.\n"
            "START mainEntry (OfxActionLoad)\n"
            "no indentation below 0\n");
}

TEST(TraceLog, NamesAreStoredAndClosingTwiceIsHarmless) {
  OFX::Log::setFileName("stereoscopic3dadjust");
  OFX::Log::setFolder("/tmp/app");
  EXPECT_EQ(OFX::Log::fileName(), "stereoscopic3dadjust");
  EXPECT_EQ(OFX::Log::folder(), "/tmp/app");
  // The folder is shared by the whole process, so it is emptied again for later tests.
  OFX::Log::setFolder("");
  {
    TraceFile trace;
    EXPECT_TRUE(OFX::Log::isOpen());
    OFX::Log::closeFile();
    OFX::Log::closeFile();
    EXPECT_FALSE(OFX::Log::isOpen());
    OFX::Log::print("after closing");
    EXPECT_EQ(trace.text(), "");
  }
  EXPECT_EQ(OFX::Log::fileNamePrefix(), "ofxLog_");
  // Unlike closeFile above, close also clears the file name prefix.
  OFX::Log::close();
  OFX::Log::close();
  EXPECT_EQ(OFX::Log::fileNamePrefix(), "");
  EXPECT_FALSE(OFX::Log::isOpen());
}

// Actions run on several of the host's threads at once: each thread's lines are
// indented by its own nesting, whatever the other threads are inside.
TEST(TraceLog, EachThreadIndentsByItsOwnNesting) {
  LevelGuard guard;
  TraceFile trace;
  setLevel(1);
  // The two promises fix the order: deep goes to level 2 and waits, shallow writes both its lines,
  // and only then does deep write. This makes the expected text exact.
  std::promise<void> deepReady, shallowDone;
  int deepLevel = -1, shallowLevel = -1;
  std::thread deep([&] {
    OFX::Log::indent();
    OFX::Log::indent();
    deepReady.set_value();
    shallowDone.get_future().wait();
    OFX::Log::print("deep");
    OFX::Log::outdent();
    OFX::Log::outdent();
    deepLevel = OFX::Log::indentLevel();
  });
  std::thread shallow([&] {
    deepReady.get_future().wait();
    shallowLevel = OFX::Log::indentLevel();
    OFX::Log::print("shallow");
    OFX::Log::indent();
    OFX::Log::print("nested");
    OFX::Log::outdent();
    shallowDone.set_value();
  });
  // Both threads must have ended before the levels they stored are read here.
  deep.join();
  shallow.join();
  OFX::Log::print("caller");
  EXPECT_EQ(shallowLevel, 0);  // a new thread starts at 0
  EXPECT_EQ(deepLevel, 0);
  EXPECT_EQ(OFX::Log::indentLevel(), 1);
  EXPECT_EQ(trace.text(),
            "shallow\n"
            "    nested\n"
            "        deep\n"
            "    caller\n");
}
