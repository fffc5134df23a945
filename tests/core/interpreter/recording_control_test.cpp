/*
 * Tests the recording and playback commands an interpreter offers, from the toggle and the choice
 * of a folder to rewinding a live recording and cutting a slice out of a stored one. Each test
 * drives slot 0 of a real memory map and judges the outcome by the files under a temporary home,
 * the words in memory and the interpreter's state. Rewinding goes through shared settings:
 * BackVideo leaves the frames there, and PlayBlocks then has to be called with them. The file
 * layer, the helpers' clock and those settings are global, so the fixture or the test puts them
 * back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <memory>
#include <string>

#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/interpreter/interpreter.h"
#include "core/interpreter/player.h"
#include "core/interpreter/recorder.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "encoding/mempak/mempak.h"
#include "files/file_layer.h"
#include "hardware/test_host.h"
#include "interpreter/shared_fake_clock.h"
#include "interpreter/test_dialect.h"
#include "support/assert_ok.h"

namespace kestrodyn::interpreter::testing {
namespace {

namespace fs = std::filesystem;

// Recording control starts the recorder's poller task, so the clock is one that task may share.
class RecordingControlTest : public ::testing::Test {
 protected:
  RecordingControlTest() : mm(memory::NewMemoryMap()) {
    // The process id keeps test processes that run side by side out of each other's folders. What
    // an earlier process with the same id left behind is removed first.
    home = fs::path(::testing::TempDir()) / ("control" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    apple2helpers::SetClock(clock);
    files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.string()}));
  }
  ~RecordingControlTest() override {
    // The interpreter goes first, while the file layer and the clock it was given still exist.
    ent.reset();
    files::SetLayer(nullptr);
    apple2helpers::SetClock(SystemClock());
    fs::remove_all(home);
  }
  void SetUp() override {
    auto r = NewInterpreter("main", std::make_shared<TestDialect>(), nullptr, *mm, 0, "apple2.yaml", &clock);
    ASSERT_OK(r);
    ent = *r;
  }
  // Paths that start with /local/ end up here, under Kestrodyn in the temporary home.
  fs::path Local(const std::string& name) { return home / "Kestrodyn" / name; }
  uint64_t Word(int off) { return mm->ReadInterpreterMemorySilent(0, off); }

  // Members are destroyed in reverse order, so declaring the clock first makes it outlast the
  // memory map and the interpreter that use it.
  StepClock clock{StepClock::kIn2023};
  hardware::testing::TestRoms roms;
  std::unique_ptr<memory::MemoryMap> mm;
  fs::path home;
  std::shared_ptr<Interpreter> ent;
};

TEST_F(RecordingControlTest, ToggleRecordsIntoTheNextFreeFolderAndStopsAgain) {
  // With 001 and 002 taken, the first free name is video003.rec, and the second start below moves
  // on to 004.
  fs::create_directories(Local("video001.rec"));
  fs::create_directories(Local("video002.rec"));
  ent->RecordToggle();
  EXPECT_TRUE(ent->IsRecordingVideo());
  EXPECT_TRUE(fs::is_directory(Local("video003.rec")));
  ent->RecordToggle();
  EXPECT_FALSE(ent->IsRecordingVideo());
  EXPECT_TRUE(fs::exists(Local("video003.rec") / "block000001.s"));
  // A stopped recorder still kept does not stop a new start.
  ent->RecordToggle();
  EXPECT_TRUE(ent->IsRecordingVideo());
  EXPECT_TRUE(fs::is_directory(Local("video004.rec")));
  ent->StopRecordingHard();
  EXPECT_FALSE(ent->IsRecordingVideo());
  // The hard stop also gives up the recorder, so no live blocks are left, unlike after a toggle.
  EXPECT_TRUE(ent->GetLiveBlocks().empty());
}

TEST_F(RecordingControlTest, NamesPastNineHundredNinetyNineKeepCountingToAFreeOne) {
  for (int n = 1; n <= 1000; n++) {
    char name[32];
    // The number is padded to at least three digits but not cut: 1 gives video001.rec and 1000
    // gives video1000.rec. All names up to there are taken, so 1001 is the first free one.
    std::snprintf(name, sizeof name, "video%.3d.rec", n);
    fs::create_directories(Local(name));
  }
  ent->RecordToggle();
  EXPECT_TRUE(fs::is_directory(Local("video1001.rec")));
  ent->StopRecordingHard();
}

TEST_F(RecordingControlTest, LiveBlocksGoToDiskAsACopyOrAsTheStartOfADiskRecording) {
  ent->WriteBlocks({{1, 2}, {3}});
  // A plain copy numbers its files from 0 with five digits, while the recorder's own files start
  // at 000001 with six.
  EXPECT_TRUE(fs::exists(Local("video001.rec") / "block00000.s"));
  EXPECT_EQ(fs::file_size(Local("video001.rec") / "block00001.s"), 1u);

  // Without a recorder there is nothing to continue.
  ent->StartRecordingWithBlocks({{1}});
  EXPECT_FALSE(fs::exists(Local("video002.rec")));

  ent->StartRecording("");
  EXPECT_TRUE(ent->IsRecordingVideo());
  ent->StopRecording();
  // The blocks handed over are stored as ablock files 0 to 2, and the recorder carries on
  // numbering at 3. This works now because an interpreter that has recorded once still keeps its
  // recorder.
  ent->StartRecordingWithBlocks({{1}, {2}, {3}});
  EXPECT_TRUE(ent->IsRecordingVideo());
  ent->StopRecording();
  for (const char* f : {"ablock00000.s", "ablock00001.s", "ablock00002.s", "block000003.s"})
    EXPECT_TRUE(fs::exists(Local("video002.rec") / f)) << f;
  std::ifstream in(Local("video002.rec") / "block000003.s", std::ios::binary);
  char head[10] = {};
  in.read(head, sizeof head);
  // The ID follows the 3-byte delay and the 3-byte length, so the continued recording opens with a
  // full snapshot.
  EXPECT_EQ(std::string(head + 6, 3), "FUL");
}

TEST_F(RecordingControlTest, RewindOfALiveRecordingPlaysBackToTheSnapshotAndResumesRecording) {
  EXPECT_FALSE(ent->BackVideo());
  EXPECT_FALSE(ent->ForwardVideo());
  // Written before the recording, this value is found only in the opening snapshot; reading 0xA0
  // again later proves that the rewind got back that far.
  mm->WriteInterpreterMemorySilent(0, 0x2400, 0xA0);
  ent->StartRecording("");
  for (int i = 1; i <= 50; i++) {
    clock.now += 1'000'000;
    mm->WriteInterpreterMemory(0, 0x2400, static_cast<uint64_t>(i));
  }
  // Rewinding ends the recording and only prepares the playback: memory still holds the last
  // value, 50, until the frames are played.
  ASSERT_TRUE(ent->BackVideo());
  EXPECT_EQ(ent->GetState(), types::EntityState::PLAYING);
  EXPECT_FALSE(ent->IsRecordingVideo());
  EXPECT_EQ(Word(0x2400), 50u);
  const auto frames = settings::VideoPlayFrames[0].Get();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_TRUE(settings::VideoPlayBackwards[0].load());

  // The executor's turn: back to the start, round, and over to the live machine at the first snapshot.
  ent->PlayBlocks(frames, true);
  EXPECT_EQ(Word(0x2400), 0xA0u);
  EXPECT_EQ(ent->GetState(), types::EntityState::EXEC6502_INTERACTIVE);
  EXPECT_TRUE(settings::PBState[0].load());
  EXPECT_FALSE(ent->IsPlayingVideo());
  EXPECT_TRUE(ent->IsRecordingVideo());
  // The live recording goes on from the hand-over: the snapshot chunks and nothing of what followed.
  const auto resumed = settings::VideoRecordFrames[0].Get();
  // The resumed block must be a true prefix of the one played, so that nothing recorded after the
  // hand-over point survives in it.
  ASSERT_EQ(resumed.size(), 1u);
  EXPECT_LT(resumed[0].size(), frames[0].size());
  EXPECT_EQ(std::vector<uint8_t>(frames[0].begin(), frames[0].begin() + static_cast<long>(resumed[0].size())),
            resumed[0]);
  ent->StopRecordingHard();
  // These settings are shared by the whole process, so later tests would see the frames and the
  // playback flag.
  settings::VideoPlayFrames[0].Set({});
  settings::VideoRecordFrames[0].Set({});
  settings::PBState[0].store(false);
}

TEST_F(RecordingControlTest, AFolderThatDoesNotPlayIsReportedAndNothingPlays) {
  ent->PlayRecording("/local/nothing.rec");
  EXPECT_FALSE(ent->IsPlayingVideo());
  EXPECT_NE(ent->GetState(), types::EntityState::EXEC6502_INTERACTIVE);
  // The call returns an error, which tests true when the source folder cannot be read.
  EXPECT_TRUE(ent->SliceRecording("/local/nothing.rec", "/local/slice.rec", 0, 10));
  // With no recorder present, a mode change must not start a recording.
  ent->SetMemMode(0x630);
  EXPECT_FALSE(ent->IsRecordingVideo());
}

// A program's playback ends back in the program, not on the live machine, and leaves the keys typed since alone:
// the recording's own key ring (keys typed and taken while it recorded) is not played back.
TEST_F(RecordingControlTest, APlaybackGivesTheSlotBackWithItsKeys) {
  mm->WriteInterpreterMemorySilent(0, 0x2400, 0);
  {
    auto r = *NewRecorder(*ent, "/local/keys.rec", {});
    r->Start(false);
    for (int i = 1; i <= 5; i++) {
      clock.now += 100'000'000;
      mm->WriteInterpreterMemory(0, 0x2400, static_cast<uint64_t>(i));
      // Adding a key and taking it at once uses the key ring while the recording runs, yet leaves
      // it empty for the X typed afterwards.
      mm->KeyBufferAdd(0, 'A');
      (void)mm->KeyBufferGet(0);
      r->Drain();
    }
    r->Stop();
  }
  mm->KeyBufferAdd(0, 'X');
  // RUNNING is the state the slot has to return to, rather than the interactive processor state in
  // which a playback on its own ends.
  ent->SetState(types::EntityState::RUNNING);
  const bool halted = apple2helpers::GetCPU(*ent).Halted;
  ent->PlayRecording("/local/keys.rec");
  EXPECT_EQ(Word(0x2400), 5u) << "played to its end";
  EXPECT_FALSE(ent->IsPlayingVideo());
  EXPECT_EQ(ent->GetState(), types::EntityState::RUNNING);
  EXPECT_EQ(apple2helpers::GetCPU(*ent).Halted, halted);
  EXPECT_FALSE(settings::PBState[0].load());
  EXPECT_EQ(mm->KeyBufferSize(0), 1u);
  EXPECT_EQ(mm->KeyBufferGet(0), uint64_t{'X'});
}

TEST_F(RecordingControlTest, SliceStartsWithASnapshotAndHoldsTheChunksOfItsTime) {
  mm->WriteInterpreterMemorySilent(0, 0x2400, 0);
  {
    auto r = *NewRecorder(*ent, "/local/whole.rec", {});
    r->Start(false);
    for (int i = 1; i <= 30; i++) {
      // Value i is written i * 100 ms after the start, so the recorded values tell the time: a
      // slice from 1000 to 2000 ms should run from about 10 to about 20.
      clock.now += 100'000'000;  // 100 ms apart
      mm->WriteInterpreterMemory(0, 0x2400, static_cast<uint64_t>(i));
      r->Drain();
    }
    r->Stop();
  }
  ASSERT_OK(ent->SliceRecording("/local/whole.rec", "/local/slice.rec", 1000, 2000));
  auto rec = files::Layer()->ReadBytesViaProvider("/local/slice.rec", "block000001.s");
  ASSERT_OK(rec);
  EXPECT_EQ(std::string(rec->Content.begin() + 6, rec->Content.begin() + 9), "FUL");
  // Its changes run from about 1 s to about 2 s of the recording, the first without a delay.
  auto p = NewPlayer(*ent, "/local/slice.rec", {}, false);
  ASSERT_OK(p);
  std::vector<Player::Chunk> changes;
  // Next reports the end of the recording as an error, which ends the loop. Snapshots and other
  // chunks are passed over.
  for (auto c = (*p)->Next(); !c.err; c = (*p)->Next())
    if (c.bundle.ID == "BMU") changes.push_back(c);
  ASSERT_GE(changes.size(), 9u);
  // Skips the 3-byte record count; the first record holds the new value.
  auto value = [](const Player::Chunk& c) { return mempak::Decode(std::span(c.bundle.Payload).subspan(3)).value; };
  // The wait before the slice's first change belongs to the part that was cut away, so it is
  // dropped.
  EXPECT_EQ(changes.front().delay, 0);
  EXPECT_GE(value(changes.front()), 10u);
  EXPECT_LE(value(changes.front()), 12u);
  EXPECT_GE(value(changes.back()), 19u);
  EXPECT_LE(value(changes.back()), 21u);
}

}  // namespace
}  // namespace kestrodyn::interpreter::testing
