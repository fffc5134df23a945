// The producer and slot 0's executor on a real machine and a stepping clock: construction, contexts and
// selection, typed and pasted lines, crash capture and the crash loop, restarts into pure boots and restores, and
// the slot controls.
#include "core/producer.h"
#include "core/back_end_share_control.h"
#include "core/crash_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "api/client.h"
#include "base/console.h"
#include "base/panic.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/clipboard.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/hardware/diskii_functions.h"
#include "core/hardware/hardware_host.h"
#include "core/interfaces/interpretable.h"
#include "core/interpreter/dialect_registry.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/packed_char.h"
#include "core/types/text_buffer.h"
#include "filerecord/bug_report.h"
#include "files/file_layer.h"
#include "files/local_file_provider.h"
#include "disk/dsk_wrapper.h"
#include "fmt/kfmt.h"
#include "freeze/freeze_state.h"
#include "mos6502/tick_task.h"
#include "support/assert_ok.h"
#include "support/fake_service.h"
#include "support/step_clock.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "utils/files.h"
#include "utils/gzip.h"

namespace kestrodyn::core {
namespace {

using ::kestrodyn::testing::StepClock;

using kestrodyn::testing::WaitUntil;
using types::EntityState;

// Each crash freezes and packs the whole slot, which takes seconds under a sanitizer on a busy machine.
constexpr std::chrono::seconds kCrashBound{90};

// What slot 0's Applesoft was given, shared by every instance the registry makes.
struct Probe {
  std::atomic<int> boots{0}, lines{0}, initVDUs{0}, panicsLeft{0};
  std::atomic<bool> panicAtBoot{false};
  // The boot text goes to Applesoft itself rather than being recorded only.
  std::atomic<bool> realBoot{false};
  std::mutex mu;
  std::vector<std::string> parsed;
};

// Applesoft that records its lines, panics on "PANIC" (and at boot when told) and leaves the boot text alone.
class ProbeApplesoft final : public applesoft::DialectApplesoft {
 public:
  explicit ProbeApplesoft(Probe& p) : p_(p) {}
  void InitVDU(interfaces::Interpretable& ent, bool promptonly) override {
    DialectApplesoft::InitVDU(ent, promptonly);
    p_.initVDUs++;
  }
  Error Parse(interfaces::Interpretable& ent, const std::string& text) override {
    const bool boot = text.starts_with("run");
    if (boot) p_.boots++;
    if ((text == "PANIC" || (boot && p_.panicAtBoot.load())) && p_.panicsLeft.fetch_sub(1) > 0)
      throw Panic("test panic");
    {
      std::lock_guard lock(p_.mu);
      p_.parsed.push_back(text);
    }
    p_.lines++;
    if (text == "LONGWAIT") {
      // A direct line whose statement charges an hour.
      ent.Wait(int64_t{3600} * 1'000'000'000);
      ent.SetState(types::EntityState::RUNNING_INTERACTIVE);
      return {};
    }
    return boot && !p_.realBoot.load() ? Error() : DialectApplesoft::Parse(ent, text);
  }

 private:
  Probe& p_;
};

class ProducerTest : public ::testing::Test {
 protected:
  ProducerTest() : mm(memory::NewMemoryMap()) {
    apple2helpers::SetClock(clock);
    std::filesystem::create_directories(dir / "Kestrodyn");
    oldDir = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = dir.string(), .clock = &clock}));
    // A boot program for the online starts; the probe never runs it.
    std::filesystem::create_directories(dir / "bootvol");
    EXPECT_OK(utils::WriteBinaryFile((dir / "bootvol" / "boot.apl").string(), std::vector<uint8_t>{'1'}));
    files::Layer()->Mount("boot", std::make_shared<files::LocalFileProvider>(dir / "bootvol"));
    interpreter::RegisterDialect("fp", [this] { return std::make_shared<ProbeApplesoft>(probe); });
    settings::BootCheckDone.store(false);
    settings::Offline.store(true);
  }
  ~ProducerTest() override {
    producer.reset();
    interpreter::RegisterDialect("fp", nullptr);
    apple2helpers::SetClipboardReader(nullptr);
    for (int s = 0; s < kSlots; s++) {
      settings::PureBootVolume[s].Set("");
      settings::PureBootVolume2[s].Set("");
      settings::PureBootRestoreState[s].Set("");
      settings::PureBootRestoreStateBin[s].Set({});
      settings::PBState[s].store(false);
    }
    settings::Offline.store(false);
    unsetenv(kSendCrashReportsEnv);
    kfmt::SILENT.store(true);
    (void)api::NetworkInit(api::Options{});
    files::SetLayer(nullptr);
    std::filesystem::current_path(oldDir);
    apple2helpers::SetClock(SystemClock());
  }

  void Make() { producer = NewProducer(mm.get(), kBootText, &clock); }
  // The keys one at a time: the slot's buffer holds one key.
  void Type(const std::u32string& keys) {
    for (char32_t k : keys) {
      ASSERT_TRUE(WaitUntil([&] { return mm->KeyBufferSize(0) == 0; }));
      mm->KeyBufferAdd(0, k);
    }
    ASSERT_TRUE(WaitUntil([&] { return mm->KeyBufferSize(0) == 0; }));
  }
  // Puts keys into slot 0's buffer on the slot's own task, in the first turn whose screen shows after and then a
  // prompt: a user who types the moment the prompt shows. The keys fit the buffer.
  void TypeAtPrompt(const std::string& after, const std::u32string& keys) {
    auto typed = std::make_shared<std::atomic<bool>>(false);
    ASSERT_TRUE(WaitUntil([&] {
      auto looked = std::make_shared<std::atomic<bool>>(false);
      producer->RunOnSlot(0, [this, after, keys, typed, looked](interfaces::Interpretable& ent) {
        const std::string rows = Rows(*ent.GetHUDLayerByID("TEXT").first->Control);
        const size_t at = rows.find(after);
        if (at != std::string::npos && rows.find("\n]", at) != std::string::npos) {
          mm->KeyBufferAddRunes(0, keys);
          typed->store(true);
        }
        looked->store(true);
      });
      return WaitUntil([&] { return looked->load(); }) && typed->load();
    })) << LiveScreen();
  }
  void Restart() {
    mm->IntSetSlotRestart(0, true);
  }
  // Every row of a text layer at its character size.
  static std::string Rows(types::TextBuffer& t) {
    std::string out;
    for (int y = 0; y < types::TextBuffer::kRows; y += t.FontH()) {
      for (int x = 0; x < types::TextBuffer::kColumns; x += t.FontW()) {
        auto r = t.RuneAt(x, y);
        const int c = r.Ok() ? (*r & 0x7F) : 32;
        out += c >= 32 && c < 127 ? static_cast<char>(c) : ' ';
      }
      out += '\n';
    }
    return out;
  }
  // Slot 0's text screen read on the slot's own task, between its turns: the executor may be running.
  std::string LiveScreen() {
    struct Read {
      std::string rows;
      std::atomic<bool> done{false};
    };
    auto read = std::make_shared<Read>();
    producer->RunOnSlot(0, [read](interfaces::Interpretable& ent) {
      read->rows = Rows(*ent.GetHUDLayerByID("TEXT").first->Control);
      read->done.store(true);
    });
    return WaitUntil([&] { return read->done.load(); }) ? read->rows : std::string();
  }
  std::string Screen(int slot, const char* layer = "TEXT") {
    auto ent = producer->Top(slot);
    return Rows(*ent->GetHUDLayerByID(layer).first->Control);
  }
  static std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out(1);
    for (char c : text) {
      if (c == sep)
        out.emplace_back();
      else
        out.back().push_back(c);
    }
    return out;
  }
  std::vector<std::string> Parsed() {
    std::lock_guard lock(probe.mu);
    return probe.parsed;
  }
  size_t Reports(kestrodyn::testing::FakeService& svc) {
    size_t n = 0;
    for (const auto& f : svc.Got()) n += f.ID == "BGC";
    return n;
  }

  // First: removed after everything that works in it.
  kestrodyn::testing::TempFolder tmp{"producer"};
  StepClock clock{StepClock::kIn2023};
  std::unique_ptr<memory::MemoryMap> mm;
  Probe probe;
  ConsoleCapture console;
  std::filesystem::path dir = tmp.Path(), oldDir;
  std::shared_ptr<Producer> producer;
};

TEST_F(ProducerTest, ConstructionLeavesSlotZeroToItsExecutorAndTheOthersAtThePromptText) {
  Make();
  EXPECT_EQ(producer->GetContext(), 9);
  EXPECT_EQ(producer->GetInputContext(), 0);
  // The executor marks itself active once its thread runs, which a loaded machine may start late.
  EXPECT_TRUE(WaitUntil([&] { return producer->ThreadActive(0); }));
  for (int s = 1; s < kSlots; s++) {
    EXPECT_FALSE(producer->ThreadActive(s));
    EXPECT_TRUE(producer->Top(s)->IsDisabled()) << s;
    EXPECT_NE(Screen(s).find("Type cat for files, or logo, fp or int"), std::string::npos) << s;
    // No executor sets up these screens: the prompt text must not be drawn in colour 0 on black.
    auto& text = *producer->Top(s)->GetHUDLayerByID("TEXT").first->Control;
    EXPECT_EQ(types::decodePackedCharLegacy(text.GetValueXY(0, 0)).Foreground, 15u) << s;
    EXPECT_EQ(types::decodePackedCharLegacy(text.GetValueXY(0, 0)).Background, 0u) << s;
    EXPECT_EQ(producer->Top(s)->GetDialect()->GetShortName(), "shell");
  }
  // Each slot has a shell of its own.
  EXPECT_NE(producer->Top(1)->GetDialect(), producer->Top(2)->GetDialect());
  // The executor lets slot 0 go after the boot check and switches it to Applesoft.
  ASSERT_TRUE(WaitUntil([&] { return probe.initVDUs.load() > 0; }));
  EXPECT_TRUE(settings::BootCheckDone.load());
  EXPECT_FALSE(producer->Top(0)->IsWaitingForWorld());
  EXPECT_FALSE(producer->Top(0)->IsDisabled());
  producer->TerminateSlot(0);
  EXPECT_FALSE(producer->ThreadActive(0));
  EXPECT_EQ(producer->Top(0)->GetDialect()->GetShortName(), "fp");
  // Offline: no boot program.
  EXPECT_EQ(probe.boots.load(), 0);
}

TEST_F(ProducerTest, OnlineTheExecutorRunsTheBootProgram) {
  settings::Offline.store(false);
  Make();
  ASSERT_TRUE(WaitUntil([&] { return probe.boots.load() > 0; }));
  producer->TerminateSlot(0);
  EXPECT_EQ(Parsed(), std::vector<std::string>{kBootText});
  EXPECT_TRUE(settings::PureBootVolume[0].Get().empty());
}

TEST_F(ProducerTest, WithoutABootProgramStartResetAndEndingRemotesShowThePromptAndNoErrorLine) {
  kfmt::SILENT.store(false);  // the restart's diagnostics are what the test waits for
  files::Layer()->Unmount("boot");
  probe.realBoot.store(true);
  settings::Offline.store(false);
  Make();
  const auto restarted = [&] { return console.Output().find("After init call state") != std::string::npos; };
  for (const char* step : {"start", "reset", "end remotes"}) {
    SCOPED_TRACE(step);
    if (std::string_view(step) == "reset") {
      Restart();
      ASSERT_TRUE(WaitUntil(restarted));
    } else if (std::string_view(step) == "end remotes") {
      producer->EndRemotes();
    }
    ASSERT_TRUE(WaitUntil([&] { return LiveScreen().find("]") != std::string::npos; })) << LiveScreen();
    Type(U"PRINT 6*7\r");
    ASSERT_TRUE(WaitUntil([&] { return LiveScreen().find("\n42 ") != std::string::npos; })) << LiveScreen();
    EXPECT_EQ(LiveScreen().find("NOT FOUND"), std::string::npos) << LiveScreen();
  }
  producer->TerminateSlot(0);
  EXPECT_EQ(probe.boots.load(), 0);
}

TEST_F(ProducerTest, ContextsReduceIntoTheSlotsAndSelectionMakesInterpretersAfresh) {
  Make();
  struct Case {
    int64_t in;
    int64_t want;
  };
  for (const Case c : {Case{13, 3}, Case{-1, 9}, Case{-13, 7}, Case{0, 0}}) {
    ASSERT_OK(producer->SetContext(c.in));
    EXPECT_EQ(producer->GetContext(), c.want) << c.in;
    ASSERT_OK(producer->SetInputContext(c.in == -1 ? 21 : c.in));
    EXPECT_EQ(producer->GetInputContext(), c.in == -1 ? 1 : c.want) << c.in;
  }
  ASSERT_OK(producer->SetInputContext(-1));
  for (int s = 0; s < kSlots; s++) EXPECT_EQ(mm->GetKeyIndex(s), s);

  EXPECT_FALSE(producer->CreateInterpreter(10, "main", nullptr, "apple2.yaml"));
  EXPECT_EQ(producer->CreateInterpreter(-1, "main", nullptr, "apple2.yaml").Err().Text(), "Bad slot!");

  auto first = producer->Top(4);
  producer->Select(4);
  auto second = producer->Top(4);
  producer->Select(14);
  EXPECT_NE(first, second);
  EXPECT_NE(producer->Top(4), second);
  EXPECT_EQ(producer->GetContext(), 4);
  EXPECT_EQ(producer->GetInputContext(), 4);
  EXPECT_FALSE(producer->Top(4)->IsDisabled());
  EXPECT_EQ(mm->IntGetActiveState(4), 1u);
  EXPECT_EQ(mm->IntGetActiveState(5), 0u);

  auto zero = producer->Top(0);
  producer->Select(0);
  EXPECT_EQ(producer->Top(0), zero);
  producer->DropInterpreter(0);
  EXPECT_FALSE(zero->IsDisabled());
  producer->DropInterpreter(4);
  EXPECT_TRUE(producer->Top(4)->IsDisabled());
  EXPECT_EQ(producer->GetNextSlot(), 1);

  producer->SetMasterLayerPos(2, 0.5, 0.25);
  EXPECT_EQ(producer->GetMasterLayerPos(2).XPercent, 0.5);
  EXPECT_TRUE(producer->TakeForceUpdate(2));
  EXPECT_FALSE(producer->TakeForceUpdate(2));

  producer->TerminateSlot(0);
  producer->StopTheWorld(0);
  EXPECT_EQ(producer->GetMinWait(), (std::pair<int64_t, interfaces::Duration>{-1, std::chrono::seconds(1)}));
}

TEST_F(ProducerTest, TypedKeysAndAPasteReachTheLineEditor) {
  Make();
  ASSERT_TRUE(WaitUntil([&] { return probe.initVDUs.load() > 0; }));
  Type(U"PRINT 7\r");
  ASSERT_TRUE(WaitUntil([&] { return probe.lines.load() == 1; }));

  apple2helpers::SetClipboardReader([]() -> Result<std::string> { return std::string("A=1\r\nB"); });
  Type(U"\uE00A");
  ASSERT_TRUE(WaitUntil([&] { return probe.lines.load() == 2; }));
  // B waits in the line until Return.
  Type(U"\r");
  EXPECT_TRUE(WaitUntil([&] { return probe.lines.load() == 3; }));
  producer->TerminateSlot(0);
  EXPECT_EQ(Parsed(), (std::vector<std::string>{"PRINT 7", "A=1", "B"}));
  const std::string screen = Screen(0);
  EXPECT_NE(screen.find("]PRINT 7"), std::string::npos) << screen;
  EXPECT_NE(screen.find("7"), std::string::npos);
}

TEST_F(ProducerTest, AFailedTurnIsCapturedShownReportedAndTheSlotBootsAgain) {
  std::atomic<bool> release{false};
  kestrodyn::testing::FakeService svc([&](const linkweave::LinkWeaveBundle& b) {
    if (b.ID != "BGC") return std::vector<linkweave::LinkWeaveBundle>{};
    (void)WaitUntil([&] { return release.load(); });
    return std::vector{linkweave::LinkWeaveBundle{.ID = "BOK"}};
  });
  ASSERT_OK(api::NetworkInit(svc.ClientOptions()));
  setenv(kSendCrashReportsEnv, "1", 1);
  settings::Offline.store(false);
  probe.panicAtBoot.store(true);
  probe.panicsLeft.store(1);
  Make();

  // The report is on its way: the message is on the screen.
  ASSERT_TRUE(WaitUntil([&] { return console.Output().find("System crash  occurred in Slot#0") != std::string::npos; }, kCrashBound));
  EXPECT_NE(Screen(0).find(kCrashMessage), std::string::npos);
  release.store(true);

  ASSERT_TRUE(WaitUntil([&] { return probe.lines.load() == 1; }, kCrashBound));
  producer->TerminateSlot(0);
  EXPECT_EQ(probe.boots.load(), 2);
  EXPECT_EQ(Parsed(), std::vector<std::string>{kBootText});

  ASSERT_EQ(Reports(svc), 1u);
  linkweave::LinkWeaveBundle frame;
  for (const auto& f : svc.Got())
    if (f.ID == "BGC") frame = f;
  const size_t session = svc.ClientOptions().FallbackSession.size();
  ASSERT_GT(frame.Payload.size(), session);
  auto report = filerecord::BugReport::FromBSON(std::span(frame.Payload).subspan(session));
  ASSERT_OK(report);
  EXPECT_EQ(report->Summary, "System crashed");
  EXPECT_TRUE(report->Body.starts_with("\n\tSystem crash  occurred in Slot#0\n\ttest panic\n\n\tStack trace:\n\t"))
      << report->Body;
  EXPECT_TRUE(report->Body.ends_with("\n\t\t"));
  EXPECT_EQ(report->Creator, "system");
  ASSERT_EQ(report->Comments.size(), 1u);
  EXPECT_EQ(report->Comments[0].User, "system");
  EXPECT_EQ(report->Comments[0].Content, "Logged automatically by runtime system.");
  ASSERT_EQ(report->Attachments.size(), 1u);
  EXPECT_EQ(report->Attachments[0].Name, "Compressed Runstate");
  auto image = utils::UnGZIPBytes(report->Attachments[0].Content);
  ASSERT_OK(image);
  EXPECT_EQ(image->size(), 8'388'608u);

  // The local copy is kept whether or not the report was sent.
  std::vector<std::filesystem::path> local;
  for (const auto& e : std::filesystem::directory_iterator(dir / "Kestrodyn" / "Crashes")) local.push_back(e.path());
  ASSERT_EQ(local.size(), 2u);
  auto text = utils::ReadBinaryFile((local[0].extension() == ".txt" ? local[0] : local[1]).string());
  ASSERT_OK(text);
  EXPECT_TRUE(std::string(text->begin(), text->end()).starts_with("System crashed\n\n\tSystem crash  occurred in Slot#0"));

  auto dump = utils::ReadBinaryFile((dir / "stackdump.txt").string());
  ASSERT_OK(dump);
  EXPECT_FALSE(dump->empty());
  EXPECT_LE(dump->size(), kMaxStackTrace);
}

TEST_F(ProducerTest, WithoutConsentACrashIsWrittenLocallyAndNotSent) {
  kestrodyn::testing::FakeService svc([](const linkweave::LinkWeaveBundle&) {
    return std::vector{linkweave::LinkWeaveBundle{.ID = "BOK"}};
  });
  ASSERT_OK(api::NetworkInit(svc.ClientOptions()));
  settings::Offline.store(false);
  probe.panicAtBoot.store(true);
  probe.panicsLeft.store(1);
  Make();
  ASSERT_TRUE(WaitUntil([&] { return console.Output().find("Crash report written to") != std::string::npos; }));
  ASSERT_TRUE(WaitUntil([&] { return probe.lines.load() == 1; }));
  producer->TerminateSlot(0);
  EXPECT_EQ(Reports(svc), 0u);
  EXPECT_TRUE(std::filesystem::exists(dir / "Kestrodyn" / "Crashes"));
}

TEST_F(ProducerTest, ABootProgramThatAlwaysFailsIsReportedThreeTimesThenSkipped) {
  // Time stops at the third report, before its crash handler returns: every task's sleep moves the clock, so
  // time stopped only once this thread saw the report had often passed the minute on a busy machine.
  std::atomic<int> received{0};
  kestrodyn::testing::FakeService svc([&](const linkweave::LinkWeaveBundle& b) {
    if (b.ID != "BGC") return std::vector<linkweave::LinkWeaveBundle>{};
    if (++received == 3) clock.still.store(true);
    return std::vector{linkweave::LinkWeaveBundle{.ID = "BOK"}};
  });
  ASSERT_OK(api::NetworkInit(svc.ClientOptions()));
  setenv(kSendCrashReportsEnv, "1", 1);
  settings::Offline.store(false);
  probe.panicAtBoot.store(true);
  probe.panicsLeft.store(1000);
  Make();
  ASSERT_TRUE(WaitUntil([&] { return Reports(svc) >= 3; }, kCrashBound));
  // Within the same minute, a further crash is captured but not reported.
  Type(U"PANIC\r");
  ASSERT_TRUE(WaitUntil([&] { return console.Output().find("not reported") != std::string::npos; }, kCrashBound));
  // Every start switches to Applesoft: three that crashed at boot, the one that skipped it, and the successor of the
  // last crash, which says why there was no boot program.
  ASSERT_TRUE(WaitUntil([&] { return probe.initVDUs.load() >= 5; }, kCrashBound));
  producer->TerminateSlot(0);
  EXPECT_EQ(probe.boots.load(), 3);
  EXPECT_EQ(Reports(svc), 3u);
  EXPECT_NE(Screen(0).find("The boot program was skipped"), std::string::npos) << Screen(0);
}

TEST_F(ProducerTest, ARestartEndsAStatementsLongWait) {
  kfmt::SILENT.store(false);  // the restart's diagnostics are what the test waits for
  Make();
  ASSERT_TRUE(WaitUntil([&] { return probe.initVDUs.load() > 0; }));
  // Time stands still: only the restart request can end the wait.
  clock.still.store(true);
  Type(U"LONGWAIT\r");
  ASSERT_TRUE(WaitUntil([&] { return probe.lines.load() == 1; }));
  Restart();
  ASSERT_TRUE(WaitUntil([&] { return console.Output().find("After init call state is") != std::string::npos; }));
  producer->TerminateSlot(0);
  EXPECT_FALSE(mm->IntGetSlotRestart(0));
}

TEST_F(ProducerTest, ARestartIntoARamBootStartsAtTheGivenAddress) {
  kfmt::SILENT.store(false);
  Make();
  ASSERT_TRUE(WaitUntil([&] { return probe.initVDUs.load() > 0; }));
  settings::PureBootVolume[0].Set("ram:0x0300");
  Restart();
  ASSERT_TRUE(WaitUntil([&] { return console.Output().find("Using custom boot address $0300") != std::string::npos; }));
  producer->TerminateSlot(0);
  EXPECT_TRUE(settings::PBState[0].load());
  EXPECT_EQ(mm->IntGetProcessorState(0), 1u);
  EXPECT_NE(console.Output().find("In pureboot init..."), std::string::npos);
}

// A DOS-ordered image whose boot sector writes "OK" to the top-left of the text screen and loops.
std::vector<uint8_t> MarkerDisk() {
  std::vector<uint8_t> image(143360);
  const std::vector<uint8_t> boot = {0x01, 0xA9, 0xCF, 0x8D, 0x00, 0x04, 0xA9, 0xCB, 0x8D, 0x01, 0x04, 0x4C, 0x0B, 0x08};
  std::copy(boot.begin(), boot.end(), image.begin());
  return image;
}

TEST_F(ProducerTest, TheDiskGivenAtStartBootsOrSaysWhyAndTheSlotStartsApplesoft) {
  struct Case {
    const char* name;
    std::vector<uint8_t> image = {};
    bool write = true;
    const char* why = nullptr;  // none: the disk boots
    bool fifo = false;          // a named pipe that nobody writes, made in the folder
    const char* path = nullptr;  // a path of its own, not in the folder
  };
  const std::vector<Case> cases = {
      {.name = "boot.dsk", .image = MarkerDisk()},
      {.name = "missing.dsk", .write = false, .why = "No such file or directory"},
      {.name = "empty.dsk", .why = "the file is empty"},
      {.name = "big.dsk", .image = std::vector<uint8_t>(disk::kMaxImageBytes + 1), .why = utils::kFileTooLarge},
      {.name = "notes.dsk", .image = std::vector<uint8_t>(1000, 'x'), .why = "not a disk image"},
      {.name = "pipe.dsk", .write = false, .why = utils::kNotRegularFile, .fifo = true},
      {.name = "zero", .write = false, .why = utils::kNotRegularFile, .path = "/dev/zero"},
  };
  // The booted machine paces itself by the real ticks.
  mos6502::StartTickTask();
  for (bool offline : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (offline ? " offline" : " online"));

      settings::Offline.store(offline);
      const std::string path = c.path ? std::string(c.path) : (dir / c.name).string();
      if (c.write) {
        ASSERT_OK(utils::WriteBinaryFile(path, c.image));
      }
      if (c.fifo && !std::filesystem::exists(path)) {
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
      }
      settings::SplashDisk.Set("local:" + path);
      const int boots = probe.boots.load();
      // The log and the screen (the memory map outlives each producer) still hold the earlier starts' messages and
      // prompts: only what comes after them is this start's.
      const size_t logged = console.Log().size();
      Make();
      if (!c.why) {
        ASSERT_TRUE(WaitUntil([&] { return LiveScreen().starts_with("OK"); })) << LiveScreen();
        EXPECT_TRUE(settings::PBState[0].load());
      } else {
        const std::string message = "Cannot boot " + path + ": " + c.why;
        ASSERT_TRUE(WaitUntil([&] { return console.Log().find(message, logged) != std::string::npos; }));
        // The message comes before the prompt, and a key typed before the prompt is not the line's: the line is
        // typed in the slot's first turn that shows the prompt.
        TypeAtPrompt("Cannot boot", U"PRINT 6*7\r");
        ASSERT_TRUE(WaitUntil([&] { return LiveScreen().find("\n42 ") != std::string::npos; })) << LiveScreen();
        EXPECT_NE(LiveScreen().find("Cannot boot"), std::string::npos) << LiveScreen();
        EXPECT_NE(LiveScreen().find("Floating Point BASIC"), std::string::npos) << LiveScreen();
        EXPECT_FALSE(settings::PBState[0].load());
        EXPECT_TRUE(settings::PureBootVolume[0].Get().empty());
      }
      EXPECT_EQ(probe.boots.load(), boots) << "a disk given at start does not run the boot program";
      EXPECT_TRUE(settings::SplashDisk.Get().empty());
      producer.reset();
      settings::PureBootVolume[0].Set("");
      settings::PBState[0].store(false);
    }
  }
}

TEST_F(ProducerTest, AFailedRestoreShowsItsErrorAndLeavesTheSlotAsItWas) {
  Make();
  ASSERT_TRUE(WaitUntil([&] { return probe.initVDUs.load() > 0; }));
  settings::PureBootRestoreStateBin[0].Set({'n', 'o', 't', ' ', 'a', ' ', 's', 't', 'a', 't', 'e'});
  producer->Top(0)->SetMemory(int64_t{0x2000}, 0x42);
  Restart();
  ASSERT_TRUE(WaitUntil([&] { return console.Output().find("Restore failed: ") != std::string::npos; }));
  producer->TerminateSlot(0);
  auto top = producer->Top(0);
  EXPECT_FALSE(settings::PBState[0].load());
  EXPECT_NE(top->GetState(), EntityState::EXEC6502);
  EXPECT_TRUE(settings::PureBootRestoreStateBin[0].Get().empty());
  EXPECT_FALSE(mm->IntGetSlotRestart(0));
  // The state is read before the restart would reset anything: what was in memory is still there.
  EXPECT_EQ(mm->ReadInterpreterMemorySilent(0, 0x2000), 0x42u);
  EXPECT_NE(Screen(0, "OOSD").find("Restore failed"), std::string::npos);
}

TEST_F(ProducerTest, AStateSavedAtThePromptComesBackAtThePromptTakingKeys) {
  kfmt::SILENT.store(false);  // the restart's diagnostics are what the test waits for
  Make();
  ASSERT_TRUE(WaitUntil([&] { return probe.initVDUs.load() > 0; }));
  Type(U"10 PRINT 1\rA=42\r");
  ASSERT_TRUE(WaitUntil([&] { return probe.lines.load() == 2; }));
  const std::string file = (dir / "kestrodyn0.frz").string();
  // Taken on the slot's own task, between its turns.
  std::atomic<bool> saved{false};
  producer->RunOnSlot(0, [&](interfaces::Interpretable& ent) {
    auto st = freeze::NewFreezeState(ent, false, &clock);
    EXPECT_OK(st);
    if (st) {
      EXPECT_OK(st->SaveToFile(file));
    }
    saved.store(true);
  });
  ASSERT_TRUE(WaitUntil([&] { return saved.load(); }));
  Type(U"NEW\rA=7\r");
  ASSERT_TRUE(WaitUntil([&] { return probe.lines.load() == 4; }));

  settings::PureBootRestoreState[0].Set(file);
  Restart();
  ASSERT_TRUE(WaitUntil([&] { return console.Output().find("OK\n") != std::string::npos; }));
  Type(U"PRINT A\rLIST\r");
  // The saved screen stands above what was typed after the restore.
  const auto shows = [&] {
    std::string screen;
    for (std::string row : Split(LiveScreen(), '\n')) screen += row.erase(row.find_last_not_of(' ') + 1) + "\n";
    return screen.find("]A=42\n") != std::string::npos && screen.find("]PRINT A\n42\n") != std::string::npos &&
           screen.find("]LIST\n10  ") != std::string::npos;
  };
  EXPECT_TRUE(WaitUntil(shows)) << LiveScreen();
  producer->TerminateSlot(0);
  EXPECT_FALSE(settings::PBState[0].load()) << "a language, not a machine-code boot";
}

TEST_F(ProducerTest, SlotControlsStopResumeTypeAndFreeze) {
  Make();
  producer->StopTheWorld(3);
  EXPECT_TRUE(producer->Top(3)->IsWaitingForWorld());
  EXPECT_EQ(mm->IntGetActiveState(3), 0u);
  producer->ResumeTheWorld(3);
  EXPECT_FALSE(producer->Top(3)->IsWaitingForWorld());
  EXPECT_FALSE(producer->Top(3)->IsDisabled());
  EXPECT_EQ(mm->IntGetActiveState(3), 1u);
  EXPECT_EQ(mm->IntGetLayerState(3), 1u);

  producer->TerminateSlot(0);
  const int64_t before = clock.slept.load();
  producer->InjectCommands(3, "HELLO");
  EXPECT_EQ(clock.slept.load() - before, 2'500'000'000);
  std::u32string typed;
  while (uint64_t k = mm->KeyBufferGet(3)) typed += static_cast<char32_t>(k);
  EXPECT_EQ(typed, U"HELLO");

  auto frozen = producer->Freeze(3);
  ASSERT_FALSE(frozen.empty());
  auto st = freeze::NewEmptyState(&clock);
  EXPECT_OK(st.LoadFromBytes(frozen));
  // Slots outside 0-9 are left alone.
  producer->StopTheWorld(12);
  EXPECT_TRUE(producer->Freeze(-1).empty());
}

TEST_F(ProducerTest, TheBackEndsControlsWaitForTheProducerBoundedThenForwardToIt) {
  BackEndShareControl pp(&clock);
  const int64_t before = clock.slept.load();
  pp.StopTheWorld(3);
  pp.ResumeTheWorld(3);
  EXPECT_TRUE(pp.Freeze(3).empty()) << "no producer came in time: no bytes";
  EXPECT_EQ(clock.slept.load() - before, int64_t{3} * BackEndShareControl::kPolls * 50'000'000);
  Make();
  pp.SetProducer(producer);
  pp.StopTheWorld(3);
  EXPECT_TRUE(producer->Top(3)->IsWaitingForWorld());
  pp.ResumeTheWorld(3);
  EXPECT_FALSE(producer->Top(3)->IsWaitingForWorld());
  EXPECT_FALSE(pp.Freeze(3).empty());
}

}  // namespace
}  // namespace kestrodyn::core
