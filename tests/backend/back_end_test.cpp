// The back-end runner: a fault in a producer's loop is reported locally and a fresh producer boots; a fault
// before the first producer is reported without a slot; a producer that crashes at once backs off and stops
// reporting; the crash guard.
#include "backend/back_end.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/panic.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "core/producer.h"
#include "core/settings/settings.h"
#include "filerecord/bug_report.h"
#include "filerecord/file_record.h"
#include "files/file_layer.h"
#include "fmt/kfmt.h"
#include "panic/do.h"
#include "support/step_clock.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "utils/files.h"

namespace kestrodyn::backend {
namespace {

using kestrodyn::testing::WaitUntil;
namespace fs = std::filesystem;

// The fake clock moves 10 ms each time Stop looks: a bound of days is a few real seconds.
constexpr auto kLongStop = std::chrono::hours(24 * 7);
// Each wait here is for producers built (ten slots each) and crashes packed (the whole slot frozen): seconds under a
// sanitizer on a busy machine, well past the default bound.
constexpr std::chrono::seconds kBuildBound{90};

class BackEndTest : public ::testing::Test {
 protected:
  BackEndTest() : mm(memory::NewMemoryMap()) {
    fs::create_directories(dir / "Kestrodyn");
    files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = dir.string(), .clock = &clock}));
    settings::Offline.store(true);
    kfmt::SILENT.store(true);
  }
  ~BackEndTest() override {
    if (be) (void)be->Stop(kLongStop);
    be.reset();
    settings::Offline.store(false);
    files::SetLayer(nullptr);
  }
  // The producers run on the real clock: their executors' idle sleeps would otherwise move the back end's time.
  void Make(BackEnd::Options o) {
    o.clock = &clock;
    if (!o.make) o.make = [](memory::MemoryMap& m, Clock&) { return core::NewProducer(&m, core::kBootText); };
    o.crashFolder = (dir / "Crashes").string();
    be = std::make_unique<BackEnd>(*mm, std::move(o));
    raw = be.get();
    be->Start(false);
  }
  // Until stopped: the loop a producer that does not crash runs.
  void Idle() {
    while (!raw->Stopping()) clock.Sleep(std::chrono::milliseconds(10));
  }
  std::vector<filerecord::BugReport> Reports() {
    std::vector<filerecord::BugReport> out;
    if (!fs::exists(dir / "Crashes")) return out;
    for (const auto& e : fs::directory_iterator(dir / "Crashes")) {
      if (e.path().extension() != ".bson") continue;
      auto bytes = utils::ReadBinaryFile(e.path().string());
      if (!bytes.Ok()) continue;
      if (auto r = filerecord::BugReport::FromBSON(*bytes); r.Ok()) out.push_back(*r);
    }
    return out;
  }

  // First: removed after everything that works in it.
  kestrodyn::testing::TempFolder tmp{"backend"};
  kestrodyn::testing::StepClock clock;
  std::unique_ptr<memory::MemoryMap> mm;
  fs::path dir = tmp.Path();
  ConsoleCapture console;
  std::unique_ptr<BackEnd> be;
  BackEnd* raw = nullptr;  // for the loops, which run while be is being reset
};

TEST_F(BackEndTest, AFaultInTheLoopIsReportedLocallyAndAFreshProducerBoots) {
  std::atomic<int> runs{0};
  std::weak_ptr<core::Producer> first;
  Make({.loop = [&](core::Producer& p) {
    if (runs.fetch_add(1) == 0) {
      first = p.shared_from_this();
      filerecord::FileRecord rec;
      rec.FileName = "demo";
      rec.FilePath = "/games";
      (void)p.SetContext(0);
      p.Innermost(0)->SetFileRecord(rec);
      throw Panic("boom");
    }
    Idle();
  }});
  ASSERT_TRUE(WaitUntil([&] { return be->Built() == 2 && be->Producer(); }, kBuildBound));
  EXPECT_TRUE(first.expired()) << "the crashed producer is gone once its readers let go";
  EXPECT_FALSE(mm->IntGetSlotRestart(0)) << "the old producer's end leaves no restart for its successor";
  EXPECT_TRUE(WaitUntil([&] {
    auto p = be->Producer();
    auto ent = p ? p->Top(0) : nullptr;
    return ent && !ent->IsWaitingForWorld();
  }, kBuildBound)) << "the successor's slot 0 is let go as the first one was";
  EXPECT_TRUE(be->TakeRebootNeeded());
  EXPECT_FALSE(be->TakeRebootNeeded());
  auto reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  const auto& r = reports[0];
  EXPECT_EQ(r.Summary, "Program crash: /games/demo");
  EXPECT_TRUE(r.Body.starts_with("\nSystem crash  occurred in Slot#0\nboom\n\nStack trace:\n")) << r.Body;
  EXPECT_TRUE(r.Body.ends_with("\n    "));
  ASSERT_EQ(r.Attachments.size(), 1u);
  EXPECT_EQ(r.Attachments[0].Name, "Compressed Runstate");
  EXPECT_FALSE(r.Attachments[0].Content.empty());
  ASSERT_EQ(r.Comments.size(), 1u);
  EXPECT_EQ(r.Comments[0].Content, "Logged automatically by runtime system.");
  EXPECT_TRUE(be->Stop(kLongStop));
  EXPECT_EQ(be->Producer(), nullptr);
}

TEST_F(BackEndTest, AFaultBeforeTheFirstProducerIsReportedWithoutASlot) {
  std::atomic<int> makes{0};
  Make({.make = [&](memory::MemoryMap& m, Clock& c) {
          if (makes.fetch_add(1) == 0) throw Panic("no machine");
          (void)c;
          return core::NewProducer(&m, core::kBootText);
        },
        .loop = [&](core::Producer&) { Idle(); }});
  ASSERT_TRUE(WaitUntil([&] { return be->Built() == 1; }, kBuildBound));
  auto reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Summary, "System crashed");
  EXPECT_TRUE(reports[0].Body.starts_with("\nSystem crash  occurred before the slots existed\nno machine\n"))
      << reports[0].Body;
  EXPECT_TRUE(reports[0].Attachments.empty());
}

TEST_F(BackEndTest, AProducerThatCrashesAtOnceBacksOffAndStopsReporting) {
  Make({.loop = [](core::Producer&) { throw Panic("at once"); }});
  ASSERT_TRUE(WaitUntil([&] { return be->Faults() >= 5; }, std::chrono::seconds(300)));
  // Counted before stopping: Stop's own waits move the fake clock past the window.
  EXPECT_EQ(Reports().size(), static_cast<size_t>(BackEnd::kReportLimit));
  EXPECT_TRUE(be->Stop(kLongStop));
  EXPECT_NE(console.Output().find("not reported"), std::string::npos);
  // Four pauses at least, each twice the last.
  EXPECT_GE(clock.Slept(), BackEnd::kFirstBackOff * 15);
}

TEST_F(BackEndTest, StopEndsTheProducersOwnLoop) {
  Make({});
  ASSERT_TRUE(WaitUntil([&] { return be->Producer() != nullptr; }, kBuildBound));
  EXPECT_TRUE(be->Stop(kLongStop));
  EXPECT_EQ(be->Faults(), 0);
}

TEST(CrashGuard, AFaultGoesToTheHandlerAndDoReturns) {
  std::string got;
  panic::Do([] { throw Panic("text fault"); }, [&](std::exception_ptr f) { got = panic::FaultText(f); });
  EXPECT_EQ(got, "text fault");
  bool called = false;
  panic::Do([] {}, [&](std::exception_ptr) { called = true; });
  EXPECT_FALSE(called);
  panic::Do([] { throw 7; }, [&](std::exception_ptr f) { got = panic::FaultText(f); });
  EXPECT_EQ(got, "unknown fault");
  ConsoleCapture console;
  panic::Do([] { throw 1; }, [](std::exception_ptr) { throw Panic("again"); });
  EXPECT_NE(console.Output().find("The crash handler failed: again"), std::string::npos);
}

}  // namespace
}  // namespace kestrodyn::backend
