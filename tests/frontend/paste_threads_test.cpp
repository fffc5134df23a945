// The paste key over a slot running a booted program: the window's thread pastes while the slot's task runs the
// program that reads the keyboard, and every pasted and typed key reaches it once, in order.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "core/hardware/apple2helpers/cpu.h"
#include "core/memory/key_codes.h"
#include "core/settings/settings.h"
#include "fakes.h"
#include "interpreter/fixture.h"
#include "mos6502/core6502.h"
#include "support/wait_until.h"

namespace kestrodyn::frontend {
namespace {

// At $0300: take each key from $C000, clear the strobe and store it at ($06), moving the pointer on.
constexpr uint8_t kReader[] = {0xAD, 0x00, 0xC0,  // LDA $C000
                               0x10, 0xFB,        // BPL back
                               0x8D, 0x10, 0xC0,  // STA $C010
                               0xA0, 0x00,        // LDY #0
                               0x91, 0x06,        // STA ($06),Y
                               0xE6, 0x06,        // INC $06
                               0xD0, 0xF0,        // BNE $0300
                               0xE6, 0x07,        // INC $07
                               0x4C, 0x00, 0x03}; // JMP $0300
constexpr int kStore = 0x2000;

class PasteThreadsTest : public interpreter::testing::InterpreterFixture {
 protected:
  void TearDown() override { settings::PBState[0] = false; }
  uint64_t Word(int off) { return mm->ReadInterpreterMemorySilent(0, off); }
  int64_t Stored() { return static_cast<int64_t>(Word(6) + 256 * Word(7)) - kStore; }
};

TEST_F(PasteThreadsTest, TwoPastesAndAKeyWhileTheProgramReadsThemArriveInOrder) {
  auto ent = Make(0);
  ASSERT_TRUE(ent);
  testing::Rig rig{*mm};
  rig.host.ents[0] = ent;
  for (size_t i = 0; i < sizeof kReader; i++) mm->WriteInterpreterMemorySilent(0, 0x300 + static_cast<int>(i), kReader[i]);
  mm->WriteInterpreterMemorySilent(0, 6, kStore & 0xFF);
  mm->WriteInterpreterMemorySilent(0, 7, kStore >> 8);
  settings::PBState[0] = true;
  mm->IntSetProcessorState(0, 1);
  ent->Start6502(0x300, 0, 0, 0, 0x80, 0x1FF);

  std::string text;
  for (int i = 0; i < 3000; i++) text += static_cast<char>('A' + i % 26);
  rig.clipboard.text = text;
  const std::string want = text + text + "!";

  // The slot's task, as its executor runs a booted program; the bus ticks that pace it come from here too.
  std::atomic<bool> stop{false};
  static std::atomic<int64_t> ticks{0};
  apple2helpers::GetCPU(*ent).SetTickSource(&ticks);
  std::thread exec([&] {
    while (!stop.load() && ent->Is6502Executing()) {
      const int64_t r = ent->DoCycles6502();
      if (r == mos6502::FE_SLEEP) {
        ticks.fetch_add(1, std::memory_order_relaxed);
        clock.Sleep(std::chrono::milliseconds(1));
      } else if (r != mos6502::FE_OK) {
        ADD_FAILURE() << "the program stopped with " << r;
        return;
      }
    }
  });
  // The second paste and the key come while the first is still being read.
  rig.Key(memory::key::Paste);
  EXPECT_TRUE(kestrodyn::testing::WaitUntil([&] { return Stored() > 0; }, std::chrono::seconds(60)));
  rig.Key(memory::key::Paste);
  rig.Key('!');
  const bool all = kestrodyn::testing::WaitUntil([&] { return Stored() >= static_cast<int64_t>(want.size()); },
                                                 std::chrono::seconds(60));
  stop.store(true);
  exec.join();
  ASSERT_TRUE(all) << Stored() << " keys of " << want.size() << " were read";
  std::string got;
  for (int i = 0; i < Stored(); i++) got += static_cast<char>(Word(kStore + i) & 0x7F);
  EXPECT_TRUE(got == want) << "the first difference at " << std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin();
  EXPECT_EQ(mm->KeyBufferSize(0), 0u);
}

}  // namespace
}  // namespace kestrodyn::frontend
