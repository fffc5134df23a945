// The back-end runner and its crash handler.
#include "backend/back_end.h"

#include "base/clock.h"
#include "base/panic.h"
#include "base/thread_name.h"
#include "core/back_end_share_control.h"
#include "core/crash_report.h"
#include "core/interfaces/interpretable.h"
#include "core/producer.h"
#include "filerecord/bug_report.h"
#include "filerecord/file_record.h"
#include "api/client.h"
#include "fmt/kfmt.h"
#include "panic/do.h"
#include "utils/gzip.h"

namespace kestrodyn::backend {

namespace {

// One task runs Run, which repeats a cycle: RunCore builds and publishes a producer and stays in
// its loop, a fault goes to HandleException, and retire withdraws the producer before the next is
// built. The handler runs before retire, so it can still describe the crashed producer. Other
// tasks reach this one through ProducerMain, VPP and the atomic flags; the crash history and
// back-off counters belong to the task alone.
constexpr auto kStep = std::chrono::milliseconds(50);

filerecord::BugTime BugNow(Clock& clock) {
  return filerecord::BugTime(std::chrono::duration_cast<filerecord::BugTime::duration>(
      std::chrono::nanoseconds(clock.NowNanos())));
}

}  // namespace

BackEnd::BackEnd(memory::MemoryMap& ram) : BackEnd(ram, Options{}) {}

// VPP is made once and outlives each producer, so those who hold it see replacements through
// SetProducer.
BackEnd::BackEnd(memory::MemoryMap& ram, Options o)
    : ram_(ram),
      clock_(o.clock ? *o.clock : SystemClock()),
      o_(std::move(o)),
      VPP(std::make_shared<core::BackEndShareControl>(&clock_)) {}

// If Stop times out, the jthread still joins in its own destructor. task_ is declared last and so
// destroyed first, while the members its thread uses still exist.
BackEnd::~BackEnd() { (void)Stop(); }

void BackEnd::Start(bool noUpdate, PostCallback post) {
  if (task_.joinable()) return;
  task_ = std::jthread([this, noUpdate, post = std::move(post)] {
    NameThisThread("back-end");
    try {
      Run(noUpdate, post);
    } catch (...) {
      kfmt::RPrintln("The back end ended by a fault it could not handle");
    }
    // Set on the fault path too, or Stop would wait out its whole timeout.
    ended_.store(true);
  });
}

bool BackEnd::Stop(std::chrono::milliseconds timeout) {
  stop_.store(true);
  if (!task_.joinable()) return true;
  const int64_t until = clock_.NowNanos() + std::chrono::nanoseconds(timeout).count();
  // The producer is fetched and told to stop again on each turn, because one may be published
  // after stop_ was set. On a timeout the task stays joinable, so Stop can be called again.
  while (!ended_.load()) {
    if (auto p = ProducerMain.Get()) p->StopRun();
    if (clock_.NowNanos() >= until) return false;
    clock_.Sleep(std::chrono::milliseconds(10));
  }
  task_.join();
  return true;
}

bool BackEnd::pause(std::chrono::nanoseconds d) {
  // A stop is noticed within about one step: 120 ms is slept as 50, 50 and 20.
  for (std::chrono::nanoseconds left = d; left.count() > 0; left -= kStep) {
    if (stop_.load()) return false;
    clock_.Sleep(std::min<std::chrono::nanoseconds>(left, kStep));
  }
  return !stop_.load();
}

void BackEnd::Run(bool noUpdate, const PostCallback& post) {
  while (!stop_.load()) {
    panic::Do([&] { RunCore(noUpdate, post); }, [this](std::exception_ptr fault) { HandleException(fault); });
    // Comes before the stop check so that the last producer is also withdrawn on this task.
    retire();
    if (stop_.load()) break;
    // A producer that died at once is rebuilt after a growing pause, so a fault at start does not spin.
    const bool quick = clock_.NowNanos() - builtAt_ < std::chrono::nanoseconds(kQuickCrash).count();
    quickCrashes_ = quick ? quickCrashes_ + 1 : 0;
    if (quickCrashes_ > 0) {
      // The wait doubles from 250 ms: 500 ms, 1 s and so on, until the eighth quick end in a row
      // would give 32 s and is held to 30. Limiting the shift to 20 keeps the nanosecond product
      // within int64_t.
      auto wait = std::chrono::nanoseconds(kFirstBackOff) * (int64_t{1} << std::min(quickCrashes_ - 1, 20));
      wait = std::min<std::chrono::nanoseconds>(wait, kMostBackOff);
      if (!pause(wait)) break;
    }
  }
}

void BackEnd::RunCore(bool, const PostCallback& post) {
  builtAt_ = clock_.NowNanos();
  std::shared_ptr<core::Producer> p =
      o_.make ? o_.make(ram_, clock_) : core::NewProducer(&ram_, core::kBootText, &clock_);
  if (!p) throw Panic("no producer was built");
  // Published before its loop starts, so that Stop can reach it and the crash handler can find it.
  ProducerMain.Set(p);
  VPP->SetProducer(p);
  built_.fetch_add(1);
  p->SetNeedsPrompt(true);
  for (int slot = 0; slot < core::kSlots; slot++) p->SetPostCallback(slot, post);
  // A stop that arrived during the build must not lead into the loop.
  if (stop_.load()) return;
  if (o_.loop)
    o_.loop(*p);
  else
    p->Run();
}

void BackEnd::retire() {
  std::shared_ptr<core::Producer> old = ProducerMain.Get();
  // Withdrawn first, so no new reader can take a reference while the count is watched.
  ProducerMain.Set(nullptr);
  VPP->SetProducer(nullptr);
  if (!old) return;
  // Readers hold references for a frame or a call; the destructor joins the executor, which must not
  // happen on a reader's task (the render callback holds the bus lock the executor may wait for).
  for (auto waited = std::chrono::nanoseconds(0); old.use_count() > 1 && waited < kRetireWait; waited += kStep)
    clock_.Sleep(kStep);
  // If a reader outlasts the wait, this drops only our reference, and the destructor runs where
  // the last one is released.
  old.reset();
}

void BackEnd::HandleException(std::exception_ptr fault) {
  faults_.fetch_add(1);
  const std::string trace = core::StackTrace();
  kfmt::RPrintln(trace);
  const std::string what = panic::FaultText(fault);

  filerecord::BugReport r;
  r.Type = filerecord::BugTypeBug;
  r.State = filerecord::BugStateNew;
  r.Summary = "System crashed";
  const auto created = BugNow(clock_);
  std::shared_ptr<core::Producer> p = ProducerMain.Get();
  if (!p) {
    // Before the first producer there is no slot and no machine to describe.
    r.Body = "\nSystem crash  occurred before the slots existed\n" + what + "\n\nStack trace:\n" + trace + "\n    ";
  } else {
    const int slot = core::SlotOf(p->GetContext());
    r.Body = "\nSystem crash  occurred in Slot#" + std::to_string(slot) + "\n" + what + "\n\nStack trace:\n" + trace +
             "\n    ";
    if (auto ent = p->Innermost(slot)) {
      auto frozen = ent->FreezeBytes();
      // A failed freeze still files the report, with an attachment made from no bytes.
      const std::vector<uint8_t> bytes = frozen.Ok() ? *frozen : std::vector<uint8_t>{};
      r.Attachments.push_back(
          filerecord::BugAttachment{.Name = "Compressed Runstate", .Content = utils::GZIPBytes(bytes), .Created = created});
      const auto& record = ent->GetFileRecord();
      r.Filename = record.FileName;
      r.Filepath = record.FilePath;
    }
  }
  r.Comments.push_back(filerecord::BugComment{
      .User = "system", .Content = "Logged automatically by runtime system.", .Created = created});
  if (auto conn = api::CONN()) r.Creator = conn->Username();
  r.Created = created;
  if (!r.Filename.empty()) r.Summary = "Program crash: " + r.Filepath + "/" + r.Filename;

  const int64_t now = clock_.NowNanos();
  while (!reported_.empty() && now - reported_.front() >= std::chrono::nanoseconds(kReportWindow).count())
    reported_.pop_front();
  // Unreported crashes count too, so steady crashing stays silent: after crashes at 0, 10, 20 and
  // 30 s, one at 61 s still finds three others in the window.
  reported_.push_back(now);
  if (static_cast<int>(reported_.size()) > kReportLimit) {
    kfmt::RPrintf("The back end crashed %d times within a minute: not reported\n", static_cast<int>(reported_.size()));
  } else {
    (void)core::FileCrashReport(r, clock_, o_.crashFolder);
  }
  // Raised even when the report was suppressed; TakeRebootNeeded clears it as it reads it.
  REBOOT_NEEDED.store(true, std::memory_order_relaxed);
}

}  // namespace kestrodyn::backend
