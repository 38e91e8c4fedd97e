// The test host's service suites: threads (real and sequential), memory, messages
// formatted like a host does, both progress suites with a scripted cancel, the time
// line and the host's effect actions.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/host/host_effect_suite.h"
#include "tests/host/memory_suite.h"
#include "tests/host/message_suite.h"
#include "tests/host/multi_thread_suite.h"
#include "tests/host/progress_suite.h"
#include "tests/host/time_line_suite.h"

using namespace ofxtest;

namespace {
// Takes its counter through the untyped argument, the one channel multiThread offers. The counter
// is atomic because shares on spawned threads can add to it at the same time.
void countShare(unsigned int, unsigned int, void* arg) { static_cast<std::atomic<unsigned>*>(arg)->fetch_add(1); }
}  // namespace

TEST(MultiThreadSuite, SharesRunOnSpawnedThreadsOrOneAfterTheOther) {
  TestHost host;
  MultiThreadSuite& suite = host.extension<MultiThreadSuite>();
  std::atomic<unsigned> count{0};
  EXPECT_EQ(suite.table().multiThread(countShare, 5, &count), kOfxStatOK);
  EXPECT_EQ(count, 5u);
  // Five distinct thread ids for five shares: no thread ran two of them.
  EXPECT_EQ(suite.threadsUsed().size(), 5u);
  EXPECT_FALSE(suite.threadsUsed().count(std::this_thread::get_id()));
  suite.sequential = true;
  EXPECT_EQ(suite.table().multiThread(countShare, 3, &count), kOfxStatOK);
  // The first call left 5 and the three sequential shares add 3, so the total is 8.
  EXPECT_EQ(count, 8u);
  EXPECT_TRUE(suite.threadsUsed().count(std::this_thread::get_id()));
  // Jobs count the calls to multiThread and sharesRun the shares within them: 2 calls, 5 + 3
  // shares.
  EXPECT_EQ(suite.jobs(), 2);
  EXPECT_EQ(suite.sharesRun(), 8);
  suite.control().fail("multiThread", kOfxStatFailed);
  EXPECT_EQ(suite.table().multiThread(countShare, 3, &count), kOfxStatFailed);
  // A scripted failure is answered before a share runs, so the total stays at 8.
  EXPECT_EQ(count, 8u);
}

TEST(MemorySuite, BlocksLiveUntilFreed) {
  TestHost host;
  MemorySuite& suite = host.extension<MemorySuite>();
  void* block = nullptr;
  ASSERT_EQ(suite.table().memoryAlloc(nullptr, 32, &block), kOfxStatOK);
  EXPECT_EQ(suite.liveBlocks(), 1);
  EXPECT_EQ(suite.blockSize(block), 32u);
  EXPECT_EQ(suite.table().memoryFree(block), kOfxStatOK);
  // A block that was already freed is no longer a known handle, so the second free is refused and
  // the live count does not drop below 0.
  EXPECT_EQ(suite.table().memoryFree(block), kOfxStatErrBadHandle);
  EXPECT_EQ(suite.liveBlocks(), 0);
}

TEST(MessageSuite, MessagesAreFormattedFromTheirFormatLikeAHostDoes) {
  TestHost host;
  MessageSuite& suite = host.extension<MessageSuite>();
  // One reply serves both tables: the question and the persistent message below each answer it.
  suite.reply = kOfxStatReplyYes;
  EXPECT_EQ(suite.tableV1().message(nullptr, kOfxMessageQuestion, "q", "%d of %s", 3, "four"), kOfxStatReplyYes);
  // The percent sign travels as an argument of "%s" and so arrives unchanged. Used as the format
  // itself it would start a conversion.
  EXPECT_EQ(suite.tableV2().setPersistentMessage(nullptr, kOfxMessageError, "p", "%s", "50%"), kOfxStatReplyYes);
  std::vector<MessageSuite::Message> sent = suite.messages();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].format, "%d of %s");
  EXPECT_EQ(sent[0].text, "3 of four");
  EXPECT_EQ(sent[1].text, "50%");
  ASSERT_TRUE(suite.persistent());
  suite.tableV2().clearPersistentMessage(nullptr);
  EXPECT_FALSE(suite.persistent());
}

TEST(ProgressSuite, AScriptedCancelAnswersNoFromTheChosenUpdateOn) {
  TestHost host;
  ProgressSuite& suite = host.extension<ProgressSuite>();
  // Updates are counted from 1 after each start: update 1 is accepted, while update 2 and those
  // after it answer no.
  suite.cancelAtUpdate(2);
  EXPECT_EQ(suite.privateTable().progressStart(nullptr, "label", "id", 1), kOfxStatOK);
  EXPECT_EQ(suite.privateTable().progressUpdate(nullptr, 0.1), kOfxStatOK);
  EXPECT_EQ(suite.privateTable().progressUpdate(nullptr, 0.2), kOfxStatReplyNo);
  EXPECT_EQ(suite.privateTable().progressUpdate(nullptr, 0.3), kOfxStatReplyNo);
  // A new start begins the count again.
  EXPECT_EQ(suite.standardTable().progressStart(nullptr, "again"), kOfxStatOK);
  EXPECT_EQ(suite.standardTable().progressUpdate(nullptr, 0.1), kOfxStatOK);
  // Both tables write to one list: a start and three updates, then a start and one update, make 6.
  // Index 4 is therefore the second start, made through the standard table.
  EXPECT_EQ(suite.events().size(), 6u);
  EXPECT_EQ(suite.events()[4].suite, "standard");
}

TEST(TimeLineSuite, AnswersItsTimesAndFailsOnRequest) {
  TestHost host;
  TimeLineSuite& suite = host.extension<TimeLineSuite>();
  // The values start at -1, which the time line never answers here, so an output left unwritten
  // would show.
  double t = -1, first = -1, last = -1;
  suite.table().gotoTime(nullptr, 7.0);
  EXPECT_EQ(suite.table().getTime(nullptr, &t), kOfxStatOK);
  EXPECT_EQ(t, 7.0);
  EXPECT_EQ(suite.table().getTimeBounds(nullptr, &first, &last), kOfxStatOK);
  EXPECT_EQ(last, 100.0);
  suite.control().fail("getTime", kOfxStatFailed);
  EXPECT_EQ(suite.table().getTime(nullptr, &t), kOfxStatFailed);
}

TEST(HostEffectSuite, RecordsEachRequest) {
  TestHost host;
  HostEffectSuite& suite = host.extension<HostEffectSuite>();
  EXPECT_EQ(suite.table().effectAction(nullptr, kOfxZorvaActionShowEffectHelp), kOfxStatOK);
  ASSERT_EQ(suite.requests().size(), 1u);
  // Each request is a pair whose second part is the action's name, kept as a string that can be
  // compared with the literal.
  EXPECT_EQ(suite.requests()[0].second, "OfxZorvaActionShowEffectHelp");
}
