// Save states and share snapshots taken while slot 0 runs a program: through the producer, as the window's save
// keys and a share server take them, on the slot's own task. Under ThreadSanitizer a state copied beside the
// running program (its code, its stack, a Logo workspace walked while the program redefines it) is a report.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "core/producer.h"
#include "core/types/workspace.h"
#include "freeze/freeze_state.h"
#include "support/assert_ok.h"
#include "support/slot_script.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace kestrodyn::testing {
namespace {

// Each state packs the whole slot, which takes a while under a sanitizer.
constexpr int kSaves = 5;

void TypeAll(SlotScript& run, const std::string& script) {
  auto steps = SlotScript::Parse(script);
  ASSERT_OK(steps);
  for (const auto& step : *steps) ASSERT_OK(run.Run(step)) << step.text;
}

// The window's save and the share server's snapshot, each taken kSaves times while the program runs; every one
// reads back and passes the restore's check. Returns the last window save read back.
freeze::FreezeState SaveWhileRunning(SlotScript& run) {
  core::Producer& producer = run.SlotProducer();
  freeze::FreezeState last = freeze::NewEmptyState();
  for (int i = 0; i < kSaves; i++) {
    struct Taken {
      std::atomic<bool> done{false};
      std::vector<uint8_t> bytes;
    };
    auto taken = std::make_shared<Taken>();
    producer.SnapshotOnSlot(0, [taken](interfaces::Interpretable& ent) {
      if (auto st = freeze::NewFreezeState(ent, false)) taken->bytes = st->SaveToBytes();
      taken->done.store(true, std::memory_order_release);
    });
    EXPECT_TRUE(WaitUntil([&] { return taken->done.load(std::memory_order_acquire); })) << "save " << i;
    freeze::FreezeState st = freeze::NewEmptyState();
    EXPECT_OK(st.LoadFromBytes(taken->bytes)) << "save " << i;
    EXPECT_OK(st.Check()) << "save " << i;
    last = std::move(st);

    // A snapshot the slot did not take within the server's bound is none; a loaded host may ask again.
    std::vector<uint8_t> shared;
    EXPECT_TRUE(WaitUntil([&] { return !(shared = producer.Freeze(0)).empty(); })) << "snapshot " << i;
    freeze::FreezeState snapshot = freeze::NewEmptyState();
    EXPECT_OK(snapshot.LoadFromBytes(shared)) << "snapshot " << i;
  }
  return last;
}

// Ctrl+C ends the program; the slot comes back to its prompt.
void Break(SlotScript& run) {
  run.Memory().KeyBufferAdd(0, 3);
  EXPECT_OK(run.Finish());
}

TEST(SlotSnapshotTest, ALogoProgramRedefiningItsProceduresAndNames) {
  TempFolder home{"snapshot"};
  std::filesystem::create_directories(home.Path() / "Kestrodyn");
  // Each LOAD defines the procedures again and sets names; the loop changes names and a property list between.
  std::ofstream(home.Path() / "Kestrodyn" / "defs.lgo") << "to one\nprint 1\nend\nto two :a\noutput :a * 2\nend\n"
                                                            "make \"loaded :n\n";
  SlotScript run({.dialect = "logo", .home = home.String()});
  ASSERT_OK(run.Start());
  TypeAll(run,
          "make \"n 0\n"
          "to churn\nrepeat 100000000 [load \"defs make \"n :n + 1 make \"twice two :n pprop \"bird \"age :n]\nend\n");
  run.Memory().KeyBufferAddRunes(0, U"churn\r");
  // Once the loop has gone round, the saves start.
  ASSERT_TRUE(WaitUntil([&] {
    auto st = run.SlotProducer().Freeze(0);
    freeze::FreezeState s = freeze::NewEmptyState();
    return !s.LoadFromBytes(st) && s.OState.Workspace && s.OState.Workspace->Procedures.size() >= 3;
  }));
  const freeze::FreezeState last = SaveWhileRunning(run);
  ASSERT_TRUE(last.OState.Workspace);
  std::vector<std::string> names;
  for (const auto& p : last.OState.Workspace->Procedures) names.push_back(p.Name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"churn", "one", "two"}));
  Break(run);
}

TEST(SlotSnapshotTest, AnApplesoftProgram) {
  SlotScript run({.dialect = "fp"});
  ASSERT_OK(run.Start());
  TypeAll(run, "10 DIM B(20)\n20 A = A + 1: A$ = STR$(A): B(A - INT(A / 20) * 20) = A\n30 GOTO 20\n");
  run.Memory().KeyBufferAddRunes(0, U"RUN\r");
  const freeze::FreezeState last = SaveWhileRunning(run);
  EXPECT_TRUE(last.OMode) << "the program's interpreter, not machine code";
  EXPECT_EQ(last.OState.Alg.Size(), 3) << "the program's three lines";
  Break(run);
}

}  // namespace
}  // namespace kestrodyn::testing
