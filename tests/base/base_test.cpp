/*
 * Checks the basic helpers shared by the program: errors and results, text formatting, console
 * capture, task groups, thread names, bells, callbacks and a zero-filling allocator. Each test
 * builds its own objects and stands alone. Where a task writes a plain string for the test to
 * read, the test joins or waits for the task first, so the string needs no lock.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/atomic_callback.h"
#include "base/bell.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"
#include "base/str_printf.h"
#include "base/task_group.h"
#include "base/thread_name.h"
#include "base/zero_pages.h"
#include "support/assert_ok.h"
#include "support/step_clock.h"

namespace kestrodyn {
namespace {

TEST(Error, EmptyMeansSuccess) {
  EXPECT_OK(Error());
  // An Error holding a text tests as true, while a Result holding an Error tests as false, so the
  // two read in opposite senses in a condition.
  EXPECT_TRUE(Error("SYNTAX ERROR"));
  EXPECT_EQ(Error("SYNTAX ERROR").Text(), "SYNTAX ERROR");
  Result<int> ok = 5;
  Result<int> bad = Error("Not enough data");
  ASSERT_OK(ok);
  EXPECT_EQ(*ok, 5);
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.Err().Text(), "Not enough data");
  EXPECT_OK(ok.Err());
}

TEST(StrPrintf, FormatsShortAndLongTexts) {
  EXPECT_EQ(StrPrintf("0x%.4x: ", 0x3f), "0x003f: ");
  // The brackets bring the result to 1002 characters, so output cut at any shorter length fails
  // the comparison.
  std::string longText(1000, 'a');
  EXPECT_EQ(StrPrintf("<%s>", longText.c_str()), "<" + longText + ">");
}

TEST(Console, CaptureCollectsOutputAndLogLines) {
  ConsoleCapture outer;
  {
    // Captures nest: the inner one takes everything written while it lives, and its end hands
    // output back to the outer one, which must then hold "after" alone.
    ConsoleCapture inner;
    ConsoleWrite("hello");
    ProcessLog("Zero");
    EXPECT_EQ(inner.Output(), "hello");
    EXPECT_EQ(inner.Log(), "Zero\n");
  }
  ConsoleWrite("after");
  EXPECT_EQ(outer.Output(), "after");
}

TEST(TaskGroup, WaitsForEveryTaskAndSurvivesAThrowingOne) {
  ConsoleCapture capture;
  std::atomic<int> ran{0};
  {
    // The closing brace waits for all nine tasks, which makes the count final. The throwing task
    // must be caught inside the group, because an exception leaving a thread's function ends the
    // process.
    TaskGroup group;
    for (int i = 0; i < 8; i++) group.Start("test-task", [&] { ran++; });
    group.Start("test-throw", [] { throw std::runtime_error("boom"); });
  }
  EXPECT_EQ(ran.load(), 8);
  EXPECT_EQ(capture.Log(), "task failed: boom\n");
}

// The per-thread profile reads threads by these names; the system keeps 15 characters.
TEST(NameThisThread, NamesTheCallingThreadCutTo15Characters) {
  for (const auto& [given, kept] : {std::pair<std::string, std::string>{"slot3-exec", "slot3-exec"},
                                    {"a-name-longer-than-fifteen", "a-name-longer-t"}}) {
    std::string seen;
    std::jthread([&, name = given] {
      NameThisThread(name);
      // Fifteen characters and the terminating null fill the buffer.
      std::array<char, 16> buf{};
      pthread_getname_np(pthread_self(), buf.data(), buf.size());
      seen = buf.data();
    }).join();
    EXPECT_EQ(seen, kept);
  }
  TaskGroup group;
  std::string seen;
  // The body never names its thread, so the name it reads was set by Start.
  group.Start("share4", [&] {
    std::array<char, 16> buf{};
    pthread_getname_np(pthread_self(), buf.data(), buf.size());
    seen = buf.data();
  });
  // Needed before the read, and also for lifetime: seen is declared after group and so destroyed
  // first, while a running task could still write to it.
  group.Wait();
  EXPECT_EQ(seen, "share4");
}

// A ring after the mark keeps the sleep from starting; a ring during it ends it long before its bound.
TEST(Bell, ARingAfterTheMarkEndsTheSleep) {
  Bell bell;
  const auto started = std::chrono::steady_clock::now();
  uint32_t mark = bell.Mark();
  bell.Ring();
  bell.Sleep(SystemClock(), mark, std::chrono::seconds(30));
  // A fresh mark is needed, as the first one is already out of date and would end the second sleep
  // at once.
  mark = bell.Mark();
  std::jthread ringer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    bell.Ring();
  });
  bell.Sleep(SystemClock(), mark, std::chrono::seconds(30));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

TEST(Bell, OnATestClockTheSleepIsTheClocksUnlessRung) {
  testing::StepClock clock{0};
  Bell bell;
  bell.Sleep(clock, bell.Mark(), std::chrono::milliseconds(50));
  // The sleep moved the fake clock by 50 ms, counted in nanoseconds; the second sleep, with a ring
  // after its mark, must leave it there.
  EXPECT_EQ(clock.now, 50'000'000);
  const uint32_t mark = bell.Mark();
  bell.Ring();
  bell.Sleep(clock, mark, std::chrono::milliseconds(50));
  EXPECT_EQ(clock.now, 50'000'000);
}

TEST(AtomicCallback, SetClearAndCall) {
  AtomicCallback<int(int)> cb;
  EXPECT_FALSE(cb.IsSet());
  cb.Set([](int x) { return x * 2; });
  ASSERT_TRUE(cb.IsSet());
  EXPECT_EQ((*cb.Get())(21), 42);
  cb.Set(nullptr);
  EXPECT_FALSE(cb.IsSet());
  EXPECT_EQ(cb.Get(), nullptr);
}

// Small stores and large ones read as zeros when made and when made anew after writes; a large one is pages of
// its own that nothing touched until written.
TEST(ZeroPagesAllocator, FreshElementsAreZerosAndALargeStoreTouchesNoPage) {
  using Store = std::vector<int, ZeroPagesAllocator<int>>;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  for (const size_t n : {size_t{1}, size_t{1000}, ZeroPagesAllocator<int>::kMappedBytes / sizeof(int) * 4}) {
    SCOPED_TRACE(n);
    Store v(n);
    EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](int x) { return x == 0; }));
    // Sevens everywhere, so that old contents could not pass for zeros.
    std::fill(v.begin(), v.end(), 7);
    v = Store(n);
    EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](int x) { return x == 0; }));
    v.resize(n + 3);
    v[n - 1] = 5;
    EXPECT_EQ(Store(2, 9), (Store{9, 9})) << "a given value is written";
    EXPECT_EQ(v[n - 1], 5);
    EXPECT_EQ(v[n + 2], 0);
  }
  const size_t bytes = ZeroPagesAllocator<int>::kMappedBytes * 4;
  Store big(bytes / sizeof(int));
  std::vector<unsigned char> resident(bytes / page);
  // mincore wants a page-aligned address and fills one byte per page, whose low bit says whether
  // the page is in memory.
  ASSERT_EQ(mincore(big.data(), bytes, resident.data()), 0);
  auto touched = [&] { return std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }); };
  EXPECT_EQ(touched(), 0);
  // With 4096-byte pages and 4-byte ints this is element 3072, the first of the fourth page, so
  // exactly one page becomes resident.
  big[page / sizeof(int) * 3] = 1;
  ASSERT_EQ(mincore(big.data(), bytes, resident.data()), 0);
  EXPECT_EQ(touched(), 1);
}

}  // namespace
}  // namespace kestrodyn
