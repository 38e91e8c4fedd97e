// Work on the host's threads: the band split of the image processor over a real
// multithreaded host, the processor's job rules, thread queries, mutexes and memory.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "ofx-support/clip.h"
#include "ofx-support/exceptions.h"
#include "ofx-support/image.h"
#include "ofx-support/image_processor.h"
#include "ofx-support/memory.h"
#include "ofx-support/multi_thread.h"
#include "tests/ofx-support/effect_fixture.h"

using ofxtest::ChannelOrder;
using ofxtest::ChannelType;
using ofxtest::ImageFormat;
using ofxtest::PixelBuffer;

namespace {
// A processor that records its bands and the order of its steps; with a destination
// image it adds 1 to the green channel of every pixel of each band.
class CountingProcessor : public OFX::ImageProcessor {
 public:
  explicit CountingProcessor(OFX::ImageEffect& effect) : OFX::ImageProcessor(effect) {}
  void preProcess() override { steps.push_back("pre"); }
  void postProcess() override { steps.push_back("post"); }
  void multiThreadProcessImages(OfxRectI band) override {
    {
      // Bands may run on several threads at once, so the shared vectors are filled under the lock.
      // The pixel loop below runs without it, since the bands cover separate rows.
      std::lock_guard<std::mutex> lock(mutex);
      bands.push_back(band);
      indices.push_back(OFX::MultiThread::getThreadIndex());
      spawned.push_back(OFX::MultiThread::isSpawnedThread());
    }
    // Thrown after the band was recorded, so a failing band still counts in the list of bands.
    if (throwInBandStartingAt >= 0 && band.y1 == throwInBandStartingAt) throw std::runtime_error("band failed");
    // Tests that call multiThreadFunction or multiThread directly set no destination; for them
    // recording the band is the whole job.
    if (!dstImg_) return;
    for (int y = band.y1; y < band.y2; ++y)
      for (int x = band.x1; x < band.x2; ++x) {
        auto* p = static_cast<unsigned char*>(dstImg_->getPixelAddress(x, y));
        // Green is element 1 in both RGBA and BGRA order, so only the element type matters: a
        // float at index 1 or a byte at index 1.
        if (dstImg_->getPixelDepth() == OFX::eBitDepthFloat)
          reinterpret_cast<float*>(p)[1] += 1.0f;
        else
          p[1] += 1;
      }
  }
  std::mutex mutex;
  std::vector<OfxRectI> bands;
  std::vector<unsigned int> indices;
  std::vector<bool> spawned;
  std::vector<std::string> steps;
  // A negative value means that no band throws; the check for >= 0 keeps windows that start at
  // negative rows from triggering it by accident.
  int throwInBandStartingAt = -1;
};

class ImageProcessorTest : public effecttest::EffectLayerTest {
 protected:
  // The effect is built from the instance's handle, so hostInstance must stay declared before
  // effect: members are initialised in declaration order.
  ImageProcessorTest() : hostInstance(effects.makeInstance()), effect(hostInstance.handle()) {}
  ofxtest::HostEffectInstance& hostInstance;
  effecttest::TestEffect effect;
};

std::vector<std::pair<int, int>> rowsOf(const std::vector<OfxRectI>& bands) {
  std::vector<std::pair<int, int>> rows;
  for (const OfxRectI& b : bands) rows.push_back({b.y1, b.y2});
  return rows;
}
}  // namespace

TEST_F(ImageProcessorTest, BandsSplitTheWindowsRowsByThreadIndex) {
  CountingProcessor processor(effect);
  processor.setRenderWindow(OfxRectI{-4, 10, 60, 110});
  // Calls the share function directly, one index after another, so the split can be checked in a
  // fixed order without the host's threads.
  for (unsigned int i = 0; i < 3; ++i) processor.multiThreadFunction(i, 3);
  // 100 rows over 3 bands: the inner edges are 10 + 100/3 = 43 and 10 + 200/3 = 76 with integer
  // division, and the last band takes the remaining row up to 110.
  EXPECT_EQ(rowsOf(processor.bands), (std::vector<std::pair<int, int>>{{10, 43}, {43, 76}, {76, 110}}));
  for (const OfxRectI& b : processor.bands) {
    EXPECT_EQ(b.x1, -4);
    EXPECT_EQ(b.x2, 60);
  }

  // Fewer rows than bands: some bands are empty and still passed on.
  processor.bands.clear();
  processor.setRenderWindow(OfxRectI{0, 5, 8, 7});
  for (unsigned int i = 0; i < 4; ++i) processor.multiThreadFunction(i, 4);
  // 2 rows over 4 bands: the offsets 0, 2/4, 4/4, 6/4 and 8/4 round down to 0, 0, 1, 1 and 2, so
  // bands 0 and 2 are empty.
  EXPECT_EQ(rowsOf(processor.bands), (std::vector<std::pair<int, int>>{{5, 5}, {5, 6}, {6, 6}, {6, 7}}));

  // An inverted window has no rows to split.
  processor.bands.clear();
  processor.setRenderWindow(OfxRectI{0, 9, 8, 2});
  for (unsigned int i = 0; i < 3; ++i) processor.multiThreadFunction(i, 3);
  // From row 9 to row 2 the height counts as zero, so each band starts and ends at 9 instead of
  // running backwards.
  EXPECT_EQ(rowsOf(processor.bands), (std::vector<std::pair<int, int>>{{9, 9}, {9, 9}, {9, 9}}));
}

TEST_F(ImageProcessorTest, OnARealMultithreadedHostEveryPixelOfTheWindowIsWrittenOnce) {
  struct Case {
    unsigned int bands;
    OfxRectI window;
  };
  // Covers negative origins, uneven divisions and windows with fewer rows than bands, such as 3
  // rows for 16 bands; each window lies inside the image bounds set below.
  const std::vector<Case> cases = {{1, {0, 0, 16, 9}},  {3, {-3, 2, 13, 27}},   {7, {1, -5, 9, 45}},
                                   {16, {0, 1, 16, 4}}, {16, {-2, -7, 14, 38}}, {3, {0, 0, 16, 1}}};
  for (bool sequential : {false, true})
    for (const Case& c : cases)
      for (ChannelType type : {ChannelType::Byte, ChannelType::Float}) {
        // The processor takes its band count from the host's CPU count, so this has to be set
        // before process() is called.
        threads.numCPUs = c.bands;
        threads.sequential = sequential;
        ImageFormat format;
        format.type = type;
        format.order = ChannelOrder::BGRA;
        format.bounds = {-4, -8, 18, 50};
        // Odd band counts use images stored top row first and even ones bottom row first, so pixel
        // addressing is exercised in both row orders.
        format.topRowFirst = (c.bands % 2) != 0;
        auto buffer = std::make_shared<PixelBuffer>(format);
        hostInstance.clip("Output").setImage(buffer);
        std::unique_ptr<OFX::Image> dst(effect.fetchClip("Output")->fetchImage(0.0));

        CountingProcessor processor(effect);
        processor.setDstImg(dst.get());
        processor.setRenderWindow(c.window);
        int jobsBefore = threads.jobs();
        processor.process();
        EXPECT_EQ(processor.steps, (std::vector<std::string>{"pre", "post"}));
        EXPECT_EQ(processor.bands.size(), c.bands);
        // With a single band the work stays on the calling thread and no job reaches the host.
        EXPECT_EQ(threads.jobs() - jobsBefore, c.bands > 1 ? 1 : 0);
        std::string what = std::to_string(c.bands) + " bands, rows " + std::to_string(c.window.y1) + ".." +
                           std::to_string(c.window.y2) + (sequential ? ", sequential" : ", threads");
        for (int y = format.bounds.y1; y < format.bounds.y2; ++y)
          for (int x = format.bounds.x1; x < format.bounds.x2; ++x) {
            bool inside = x >= c.window.x1 && x < c.window.x2 && y >= c.window.y1 && y < c.window.y2;
            // Each write adds 1, so 0 inside the window reveals a gap between bands, 2 reveals an
            // overlap, and a nonzero value outside reveals a band that ran past the window.
            ASSERT_EQ(buffer->get(x, y)[1], inside ? 1.0f : 0.0f) << what << " at " << x << "," << y;
          }
        if (c.bands > 1) {
          // Each share saw its own index, on a thread the host spawned unless sequential.
          std::vector<unsigned int> indices = processor.indices;
          // Threads record in whatever order they get the lock, so the indices are sorted before
          // being compared with 0, 1, 2 and so on.
          std::sort(indices.begin(), indices.end());
          for (unsigned int i = 0; i < c.bands; ++i) EXPECT_EQ(indices[i], i) << what;
          for (bool s : processor.spawned) EXPECT_EQ(s, !sequential) << what;
        }
      }
  EXPECT_GE(threads.threadsUsed().size(), 16u);
}

TEST_F(ImageProcessorTest, TheHostsSharesRunAtTheSameTime) {
  // Each band waits until all seven have started: only shares that run concurrently
  // get past this.
  class MeetingProcessor : public OFX::ImageProcessor {
   public:
    explicit MeetingProcessor(OFX::ImageEffect& effect) : OFX::ImageProcessor(effect) {}
    void multiThreadProcessImages(OfxRectI) override {
      std::unique_lock<std::mutex> lock(mutex);
      ++arrived;
      met.notify_all();
      // Waiting releases the lock so the other shares can arrive. If the shares ran one after
      // another, the first would wait here forever and the test would hang instead of failing.
      met.wait(lock, [this] { return arrived == 7; });
    }
    std::mutex mutex;
    std::condition_variable met;
    int arrived = 0;
  };
  // Must equal the count in the wait condition; with fewer shares the condition could not become
  // true.
  threads.numCPUs = 7;
  hostInstance.clip("Output").setImage(std::make_shared<PixelBuffer>(ImageFormat{}));
  std::unique_ptr<OFX::Image> dst(effect.fetchClip("Output")->fetchImage(0.0));
  MeetingProcessor processor(effect);
  processor.setDstImg(dst.get());
  // Only 4 rows for 7 shares, so three bands are empty. They must still be passed on, or the
  // arrival count would stop at 4.
  processor.setRenderWindow(OfxRectI{0, 0, 8, 4});
  processor.process();
  EXPECT_EQ(processor.arrived, 7);
  EXPECT_EQ(threads.mostAtOnce(), 7);
}

TEST_F(ImageProcessorTest, NothingRunsWithoutADestinationOrForAnEmptyOrInvertedWindow) {
  hostInstance.clip("Output").setImage(std::make_shared<PixelBuffer>(ImageFormat{}));
  std::unique_ptr<OFX::Image> dst(effect.fetchClip("Output")->fetchImage(0.0));
  // The last window is inverted in x and spans the full int range in y. Its true width and height
  // do not fit an int, so the emptiness check has to compare edges rather than trust a
  // subtraction. The lowest int is written as a difference because its magnitude is not an int
  // literal.
  const std::vector<std::pair<bool, OfxRectI>> cases = {
      {false, {0, 0, 8, 4}}, {true, {0, 0, 0, 4}}, {true, {0, 2, 8, 2}},
      {true, {5, 0, 2, 4}},  {true, {0, 3, 8, 1}}, {true, {2147483647, -2147483647 - 1, -2147483647 - 1, 2147483647}}};
  for (const auto& c : cases) {
    CountingProcessor processor(effect);
    if (c.first) processor.setDstImg(dst.get());
    processor.setRenderWindow(c.second);
    processor.process();
    EXPECT_TRUE(processor.steps.empty());
    EXPECT_TRUE(processor.bands.empty());
  }
  EXPECT_EQ(threads.jobs(), 0);
  // The window and destination are checked before anything else: the host is not even asked for
  // its CPU count, and neither the pre nor the post step runs.
  EXPECT_EQ(threads.control().calls("multiThreadNumCPUs"), 0);
}

TEST_F(ImageProcessorTest, ABandThatThrowsFailsTheJobOnTheCallingThreadAfterTheOthersFinish) {
  threads.numCPUs = 4;
  hostInstance.clip("Output").setImage(std::make_shared<PixelBuffer>(ImageFormat{}));
  std::unique_ptr<OFX::Image> dst(effect.fetchClip("Output")->fetchImage(0.0));
  for (bool sequential : {false, true}) {
    threads.sequential = sequential;
    CountingProcessor processor(effect);
    processor.setDstImg(dst.get());
    processor.setRenderWindow(OfxRectI{0, 0, 8, 4});
    // Four rows over four bands give one row each, so the band starting at row 1 is exactly the
    // second share.
    processor.throwInBandStartingAt = 1;
    EXPECT_THROW(processor.process(), std::runtime_error);
    // The other shares are not cancelled: all four bands are recorded, including the one that
    // threw, even when the host runs them in sequence.
    EXPECT_EQ(processor.bands.size(), 4u);
    // The exception leaves process() before the post step, so a processor cannot rely on
    // postProcess for cleanup.
    EXPECT_EQ(processor.steps, (std::vector<std::string>{"pre"}));
  }
}

TEST_F(ImageProcessorTest, OneThreadOrAnUnknownCountRunsOnTheCallingThread) {
  CountingProcessor processor(effect);
  processor.setRenderWindow(OfxRectI{0, 0, 4, 4});
  // Calling multiThread directly skips the destination check and the pre and post steps of
  // process(). A count of 1 runs in place.
  processor.multiThread(1);
  threads.control().fail("multiThreadNumCPUs", kOfxStatFailed);
  // 0 means "ask the host"; as that query is made to fail, the count falls back to 1 and the band
  // again runs on the calling thread.
  processor.multiThread(0);
  EXPECT_EQ(threads.jobs(), 0);
  EXPECT_EQ(processor.bands.size(), 2u);
  EXPECT_EQ(processor.spawned, (std::vector<bool>{false, false}));

  threads.control().clear("multiThreadNumCPUs");
  threads.control().fail("multiThread", kOfxStatErrFatal);
  testing::internal::CaptureStderr();
  try {
    processor.multiThread(3);
    ADD_FAILURE() << "no exception";
  } catch (const OFX::Exception::Suite& e) {
    EXPECT_EQ(e.status(), kOfxStatErrFatal);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Threw suite exception!\n");
  threads.control().fail("multiThread", kOfxStatErrMemory);
  // A failed job launch is raised according to its status: memory becomes std::bad_alloc, while
  // the fatal status above became a Suite exception that carries it.
  EXPECT_THROW(processor.multiThread(3), std::bad_alloc);
}

TEST_F(ImageProcessorTest, ThreadQueriesFallBackWhenTheHostCannotTell) {
  threads.numCPUs = 6;
  EXPECT_EQ(OFX::MultiThread::getNumCPUs(), 6u);
  EXPECT_EQ(OFX::MultiThread::getThreadIndex(), 0u);
  EXPECT_FALSE(OFX::MultiThread::isSpawnedThread());
  threads.control().fail("multiThreadNumCPUs", kOfxStatErrUnsupported);
  threads.control().fail("multiThreadIndex", kOfxStatErrUnsupported);
  // Without an answer the layer assumes one CPU and thread index 0, so a caller gets usable
  // numbers and no exception.
  EXPECT_EQ(OFX::MultiThread::getNumCPUs(), 1u);
  EXPECT_EQ(OFX::MultiThread::getThreadIndex(), 0u);
}

TEST_F(ImageProcessorTest, MutexesAreTheHostsWithItsLockCount) {
  {
    OFX::MultiThread::Mutex mutex(0);
    EXPECT_EQ(threads.liveMutexes(), 1);
    mutex.lock();
    // The thread that holds the mutex can take it again, so two unlocks are needed to balance the
    // two locks.
    EXPECT_TRUE(mutex.tryLock());
    mutex.unlock();
    mutex.unlock();
    // Any status other than success makes tryLock return false without raising, whether the host
    // reports "busy" or an outright failure.
    threads.control().fail("mutexTryLock", kOfxStatReplyDefault);
    EXPECT_FALSE(mutex.tryLock());
    threads.control().fail("mutexTryLock", kOfxStatFailed);
    EXPECT_FALSE(mutex.tryLock());
    threads.control().clear("mutexTryLock");
    // The destructor runs at the end of this block and must swallow the failure, since an
    // exception leaving a destructor would end the program. The call count afterwards shows that
    // it did ask the host.
    threads.control().fail("mutexDestroy", kOfxStatErrBadHandle);
  }
  EXPECT_EQ(threads.control().calls("mutexDestroy"), 1);
  threads.control().clearAll();

  // A mutex made with a lock count is held by its maker.
  OFX::MultiThread::Mutex held(1);
  // Starts as true so that a false result can only come from the other thread's attempt. A second
  // thread is needed because the maker itself could lock again.
  std::atomic<bool> tookIt{true};
  std::thread other([&] { tookIt = held.tryLock(); });
  other.join();
  EXPECT_FALSE(tookIt);
  held.unlock();

  // Each of the three functions fails in turn, so the same block raises from construction, from
  // lock and from unlock.
  for (const char* function : {"mutexCreate", "mutexLock", "mutexUnLock"}) {
    threads.control().fail(function, kOfxStatErrBadHandle);
    testing::internal::CaptureStderr();
    EXPECT_THROW(
        {
          OFX::MultiThread::Mutex m(0);
          m.lock();
          m.unlock();
        },
        OFX::Exception::Suite)
        << function;
    // The printed line is discarded here, but the capture must still be ended, as googletest
    // allows only one active capture of standard error.
    testing::internal::GetCapturedStderr();
    threads.control().clear(function);
  }
}

TEST_F(ImageProcessorTest, MemoryComesFromTheHostAndAnyFailureIsExhaustion) {
  void* block = OFX::Memory::allocate(100, &effect);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(memory.blockSize(block), 100u);
  EXPECT_EQ(memory.blockOwner(block), static_cast<void*>(hostInstance.handle()));
  void* plain = OFX::Memory::allocate(8);
  EXPECT_EQ(memory.blockOwner(plain), nullptr);
  OFX::Memory::free(block);
  OFX::Memory::free(plain);
  OFX::Memory::free(nullptr);
  EXPECT_EQ(memory.liveBlocks(), 0);
  // Three frees were made and only two reached the host: freeing null is handled in the layer.
  EXPECT_EQ(memory.control().calls("memoryFree"), 2);
  // Unlike the general status checker, allocation turns each of these statuses into
  // std::bad_alloc, so callers have a single failure to handle.
  for (OfxStatus failure : {kOfxStatErrMemory, kOfxStatFailed, kOfxStatErrBadHandle}) {
    memory.control().fail("memoryAlloc", failure);
    EXPECT_THROW(OFX::Memory::allocate(8), std::bad_alloc) << failure;
  }
}
