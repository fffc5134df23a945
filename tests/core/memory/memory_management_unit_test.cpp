/*
 * Tests the unit that routes a slot's interpreter reads and writes. An access first walks the
 * listeners whose action and range match; their answers say whether the walk goes on and whether
 * the access proceeds, and the last one called decides. What proceeds goes to the block set for
 * its 256-address page in the read or write table, and what that block does not claim falls
 * through to the flat word. Blocks are registered under labels, through which their modes can be
 * changed later. The fixture maps the whole 64 K of slot 0 to one RAM block; the tests near the
 * end cover how blocks take initial data.
 */
#include "core/memory/memory_management_unit.h"

#include <gtest/gtest.h>

#include "base/console.h"
#include "base/panic.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::memory {
namespace {

// A listener target that answers with a fixed pair and can store a value.
class ScriptedTarget : public MemoryEventProcessor {
 public:
  ScriptedTarget(ListenerAnswer answer, std::optional<uint64_t> store = {}) : answer(answer), store(store) {}
  // The value is the caller's cell, so what is stored here is what a read returns. The call is
  // recorded before onEvent runs, so a nested event would show up as one more entry.
  ListenerAnswer ProcessEvent(const std::string& label, int address, uint64_t& value, MemoryAction action) override {
    calls.push_back({label, address, action});
    if (store) value = *store;
    if (onEvent) onEvent();
    return answer;
  }
  struct Call {
    std::string label;
    int address;
    MemoryAction action;
  };
  // The pair is more, then proceed: whether later listeners are called, and whether the access
  // goes on to the page tables.
  ListenerAnswer answer;
  std::optional<uint64_t> store;
  std::function<void()> onEvent;
  std::vector<Call> calls;
};

class UnitTest : public ::testing::Test {
 protected:
  // Declared first because unit and ram are initialized from it, in declaration order; it also
  // outlives ram on destruction.
  std::unique_ptr<MemoryMap> mm = NewMemoryMap();
  MemoryManagementUnit& unit = mm->BlockMapper(0);
  std::shared_ptr<MemoryBlock> ram = NewMemoryBlockRAM(mm.get(), 0, 0, 0x10000, true, "main.all", 0);
  void SetUp() override {
    unit.Register(ram);
    unit.SetBankREAD(0, 256, ram);
    unit.SetBankWRITE(0, 256, ram);
  }
};

TEST_F(UnitTest, ReadListenerAnswersItselfAndWritesPassIt) {
  // Neither more nor proceed: the read ends here with 0x42, and the stored 7 is not seen. The
  // listener is for READ only, so the write of 9 goes to the tables without calling it.
  auto target = std::make_shared<ScriptedTarget>(ListenerAnswer{false, false}, 0x42);
  unit.RegisterListener({MemoryAction::READ, 0xC100, 0xCFFF, "0xCXXX read", target});
  mm->W(0xC300, 7);
  EXPECT_EQ(mm->ReadInterpreterMemory(0, 0xC300), 0x42u);
  mm->WriteInterpreterMemory(0, 0xC300, 9);
  EXPECT_EQ(target->calls.size(), 1u);
  EXPECT_EQ(target->calls[0].label, "0xCXXX read");
  EXPECT_EQ(mm->R(0xC300), 9u);
  EXPECT_EQ(mm->ReadInterpreterMemory(0, 0xC000), 0u);  // outside the listener's range
}

TEST_F(UnitTest, TheLastCalledListenerDecidesWhetherTheAccessProceeds) {
  // Listener a refuses and b, called after it, allows; the later answer counts, so 5 is stored.
  auto first = std::make_shared<ScriptedTarget>(ListenerAnswer{true, false});
  auto second = std::make_shared<ScriptedTarget>(ListenerAnswer{true, true});
  unit.RegisterListener({MemoryAction::ANY, 0x2000, 0x3FFF, "a", first});
  unit.RegisterListener({MemoryAction::WRITE, 0x2000, 0x2FFF, "b", second});
  mm->WriteInterpreterMemory(0, 0x2000, 5);
  EXPECT_EQ(mm->R(0x2000), 5u);  // proceeded to the tables
  EXPECT_EQ(first->calls.size(), 1u);
  EXPECT_EQ(second->calls.size(), 1u);

  // A listener that answers more = false ends the walk.
  first->answer = {false, false};
  mm->WriteInterpreterMemory(0, 0x2001, 6);
  EXPECT_EQ(second->calls.size(), 1u);
  // Here a was the last one called and refused, so 6 is not stored.
  EXPECT_EQ(mm->R(0x2001), 0u);

  // Replacing a listener by label keeps its place.
  auto third = std::make_shared<ScriptedTarget>(ListenerAnswer{true, true});
  unit.RegisterListener({MemoryAction::ANY, 0x2000, 0x3FFF, "a", third});
  mm->WriteInterpreterMemory(0, 0x2002, 7);
  EXPECT_EQ(third->calls.size(), 1u);
  EXPECT_EQ(second->calls.size(), 2u);
  EXPECT_EQ(mm->R(0x2002), 7u);
}

TEST_F(UnitTest, UnregisterRemovesOnlyTheNamedTargetsListener) {
  auto old = std::make_shared<ScriptedTarget>(ListenerAnswer{true, true});
  auto fresh = std::make_shared<ScriptedTarget>(ListenerAnswer{true, true});
  // Both use one label, so fresh takes the place of old. Removal needs label and target to match,
  // which lets a replaced owner unregister late without cutting off its successor.
  unit.RegisterListener({MemoryAction::WRITE, 0x2000, 0x3FFF, "HGR1", old});
  unit.RegisterListener({MemoryAction::WRITE, 0x2000, 0x3FFF, "HGR1", fresh});
  // The replaced target's unregister leaves its successor in place.
  unit.UnregisterListener("HGR1", old.get());
  mm->WriteInterpreterMemory(0, 0x2000, 1);
  EXPECT_EQ(fresh->calls.size(), 1u);
  EXPECT_TRUE(unit.HasListenerFor(0x2000, MemoryAction::WRITE));
  unit.UnregisterListener("HGR1", fresh.get());
  EXPECT_FALSE(unit.HasListenerFor(0x2000, MemoryAction::WRITE));
  mm->WriteInterpreterMemory(0, 0x2001, 2);
  EXPECT_EQ(fresh->calls.size(), 1u);
  EXPECT_EQ(mm->R(0x2001), 2u);
  EXPECT_TRUE(old->calls.empty());
}

TEST_F(UnitTest, AccessesFromInsideAListenerSkipTheListeners) {
  auto target = std::make_shared<ScriptedTarget>(ListenerAnswer{true, true});
  // This read hits the listener's own range; were listeners asked again, it would recurse without
  // end. The count of 2 after the second outer read shows that the skipping ends with the access.
  target->onEvent = [&] { mm->ReadInterpreterMemory(0, 0x400); };
  unit.RegisterListener({MemoryAction::READ, 0x400, 0x400, "self", target});
  mm->ReadInterpreterMemory(0, 0x400);
  EXPECT_EQ(target->calls.size(), 1u);
  mm->ReadInterpreterMemory(0, 0x400);
  EXPECT_EQ(target->calls.size(), 2u);
}

TEST_F(UnitTest, DirectPageViewsFollowTheBlockFlags) {
  // An auxiliary bank keeps its words apart from the flat slot words, so each
  // read and write shows which path it took.
  auto aux = NewMemoryBlockRAM(mm.get(), 0x10000, 0, 0x10000, true, "aux.all", 0);
  unit.Register(aux);
  unit.SetBankREAD(0x20, 0x40, aux);
  unit.SetBankWRITE(0x20, 0x40, aux);
  // Page 0x20 now leads to aux, so 0x2000 lands at 0x10000 + 0x2000.
  mm->WriteInterpreterMemory(0, 0x2000, 5);
  EXPECT_EQ(mm->R(0x12000), 5u);

  aux->SetWriteOk(false);  // an unclaimed write lands in the flat word
  mm->WriteInterpreterMemory(0, 0x2000, 6);
  EXPECT_EQ(mm->R(0x12000), 5u);
  EXPECT_EQ(mm->R(0x2000), 6u);
  // The two flags act apart: with only writing off, reads still come from the bank.
  EXPECT_EQ(mm->ReadInterpreterMemory(0, 0x2000), 5u);
  aux->SetReadOk(false);  // an unclaimed read sees the flat word
  EXPECT_EQ(mm->ReadInterpreterMemory(0, 0x2000), 6u);
  // The banks are not set again; restoring the flags by label is enough to bring both paths back
  // to aux.
  unit.SetMode("aux.all", true, true);
  EXPECT_EQ(mm->ReadInterpreterMemory(0, 0x2000), 5u);
  mm->WriteInterpreterMemory(0, 0x2000, 7);
  EXPECT_EQ(mm->R(0x12000), 7u);
}

TEST_F(UnitTest, AddressesOutsideTheSpaceAreNotHandled) {
  uint64_t cell = 77;
  // The space ends at 0xFFFF. An access outside it is not claimed and leaves the cell at 77.
  EXPECT_FALSE(unit.Do(0x10000, MemoryAction::READ, cell));
  EXPECT_FALSE(unit.Do(-1, MemoryAction::WRITE, cell));
  EXPECT_EQ(cell, 77u);
  // Without a backing word, Absolute hands back the address as given, with false.
  EXPECT_EQ(unit.Absolute(0x10000, MemoryAction::READ), (AbsoluteIndex{0x10000, false}));
  // ANY serves to match listeners and is no access of its own, so Do refuses it even at a mapped
  // address.
  EXPECT_FALSE(unit.Do(0x100, MemoryAction::ANY, cell));
  // A listener beyond the 64 K space still sees global-path reads there.
  auto target = std::make_shared<ScriptedTarget>(ListenerAnswer{false, false}, 3);
  unit.RegisterListener({MemoryAction::READ, 0x10000, 0x10000, "high", target});
  EXPECT_TRUE(unit.Do(0x10000, MemoryAction::READ, cell));
  EXPECT_EQ(cell, 3u);
}

TEST_F(UnitTest, BlockStatesAndLabels) {
  auto rom = NewMemoryBlockROM(mm.get(), 0x20000, 0xD000, 0x3000, true, "rom.applesoft", std::vector<uint64_t>(0x3000));
  unit.Register(rom);
  EXPECT_EQ(rom->GetState(), "r");
  rom->SetState("rw");
  EXPECT_EQ(rom->GetState(), "rw");
  EXPECT_TRUE(rom->Claimed(0xD000, MemoryAction::WRITE));
  try {
    rom->SetState("x");
    FAIL();
  } catch (const Panic& p) {
    EXPECT_STREQ(p.what(), "invalid state: x for rom.applesoft");
  }
  // Switching the block off keeps its flags: the state reads off while String still shows read and
  // write as true. The range ends at 0xD000 + 0x3000 - 1 = 0xFFFF.
  rom->SetActive(false);
  EXPECT_EQ(rom->GetState(), "off");
  EXPECT_EQ(rom->String(), "rom.applesoft@$d000:$ffff (read: true, write true, active: false)");

  EXPECT_EQ(unit.IndexOf("rom.applesoft"), 1);
  EXPECT_EQ(unit.IndexOf("nothing"), -1);
  auto second = NewMemoryBlockRAM(mm.get(), 0, 0, 0x10000, true, "main.all", 0);
  // A label registered again replaces its block in place, so the index stays 0 and Get returns the
  // new one.
  unit.Register(second);
  EXPECT_EQ(unit.IndexOf("main.all"), 0);
  EXPECT_EQ(unit.Get("main.all"), second);
  EXPECT_EQ(unit.Get("nothing"), nullptr);

  unit.Disable("main.all");
  EXPECT_FALSE(unit.IsEnabled("main.all"));
  unit.Enable("nothing");  // ignored
  EXPECT_FALSE(unit.IsReadable("nothing"));
  // Enable does not bring reading back: the mode set here stands until EnableRead changes it.
  unit.SetMode("main.all", false, true);
  unit.Enable("main.all");
  EXPECT_FALSE(unit.IsReadable("main.all"));
  EXPECT_TRUE(unit.IsWritable("main.all"));
  unit.EnableRead({"main.all"});
  EXPECT_TRUE(unit.IsReadable("main.all"));

  unit.Unregister("rom.applesoft");
  EXPECT_EQ(unit.IndexOf("rom.applesoft"), -1);
}

TEST_F(UnitTest, BankSettersCoverHalfOpenPageRanges) {
  auto lc = NewMemoryBlockRAM(mm.get(), 0, 0xD000, 0x3000, true, "main.languagecard", 0);
  // The end page is exclusive: 0xD0 to 0xDF go to lc, and 0xE0 keeps ram.
  unit.SetBankREAD(0xD0, 0xE0, lc);
  EXPECT_EQ(unit.PageREAD(0xCF), ram.get());
  EXPECT_EQ(unit.PageREAD(0xD0), lc.get());
  EXPECT_EQ(unit.PageREAD(0xDF), lc.get());
  EXPECT_EQ(unit.PageREAD(0xE0), ram.get());
  // The flag picks the first block when true and the second when false; a null choice leaves the
  // pages with no block for writes.
  unit.FillBanksWRITE(false, 0xE0, 0x100, lc, nullptr);
  EXPECT_EQ(unit.PageWRITE(0xFF), nullptr);
  unit.FillBanksWRITE(true, 0xE0, 0x100, lc, nullptr);
  EXPECT_EQ(unit.PageWRITE(0xFF), lc.get());
}

TEST_F(UnitTest, ActiveBlocksMapsAndDump) {
  ConsoleCapture capture;
  auto rom = NewMemoryBlockROM(mm.get(), 0x20000, 0xF800, 0x800, true, "rom.monitor", {});
  auto off = NewMemoryBlockRAM(mm.get(), 0x10000, 0, 0x10000, false, "aux.all", 0);
  unit.Register(rom);
  unit.Register(off);
  // Readable are main.all and rom.monitor. The ROM takes no writes and aux.all is off, which
  // leaves main.all as the one writable block.
  EXPECT_EQ(unit.GetActiveBlocks(MemoryAction::READ).size(), 2u);
  EXPECT_EQ(unit.GetActiveBlocks(MemoryAction::WRITE).size(), 1u);
  EXPECT_TRUE(unit.GetActiveBlocks(MemoryAction::ANY).empty());

  EXPECT_TRUE(unit.GetDefaultMap().empty());
  unit.BuildDefaultMap();
  EXPECT_EQ(unit.GetDefaultMap().at("aux.all"), "off");
  // An unknown label is skipped, and rom.monitor, which the map does not name, keeps its state and
  // still shows in the read list below.
  unit.SetMap({{"aux.all", "rw"}, {"main.all", "r"}, {"missing", "w"}});
  EXPECT_TRUE(unit.IsWritable("aux.all"));
  EXPECT_FALSE(unit.IsWritable("main.all"));

  unit.DumpMap();
  const std::string rule = "+------------------------------+\n";
  EXPECT_EQ(capture.Output(),
            rule + "|MEMORY READ                   |\n" + rule + "| main.all                     |\n" +
                "| rom.monitor                  |\n" + "| aux.all                      |\n" + rule + "\n" + rule +
                "| MEMORY WRITE                 |\n" + rule + "| aux.all                      |\n" + rule);
}

TEST_F(UnitTest, ResetCallsTheInstalledHook) {
  unit.Reset(true);  // nothing installed
  bool got = false;
  unit.SetResetFunc([&](bool skip) { got = skip; });
  unit.Reset(true);
  EXPECT_TRUE(got);
}

TEST(MemoryBlock, RomImageLongerThanItsBlockIsKeptAndLogged) {
  ConsoleCapture capture;
  auto mm = NewMemoryMap();
  // The image has 0x900 words for a block of 0x800. The 0x100 = 256 beyond it are reported, yet
  // the whole image stays readable through mcb.
  std::vector<uint64_t> image(0x900);
  image[0x8FF] = 5;
  auto rom = NewMemoryBlockROM(mm.get(), 0x20000, 0xC800, 0x800, true, "rom.x", image);
  EXPECT_EQ(rom->mcb.Size, 0x900);
  EXPECT_EQ(rom->mcb.Read(0x8FF), 5u);
  EXPECT_EQ(capture.Log(), "rom.x@$c800:$cfff: Data init overflowed Block by 256 bytes (extra ignored)\n");
  // A shorter image reads 0 beyond its end and names no backing word there.
  auto shortRom = NewMemoryBlockROM(mm.get(), 0x20000, 0xD000, 0x1000, true, "rom.y", {9});
  // Starting at 1 shows that the read really stores 0: the block claims addresses beyond its image
  // too.
  uint64_t v = 1;
  EXPECT_TRUE(shortRom->Do(0xD001, MemoryAction::READ, v));
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(shortRom->Absolute(0xD001, MemoryAction::READ), (AbsoluteIndex{0xD001, false}));
  EXPECT_EQ(shortRom->Absolute(0xD000, MemoryAction::READ), (AbsoluteIndex{0x2D000, true}));
}

TEST(MemoryBlock, RamInitialDataIsWrittenAndReported) {
  ConsoleCapture capture;
  auto mm = NewMemoryMap();
  auto block = std::make_shared<MemoryBlock>(mm.get(), 0x100000, 0x300, 2, true, "b", 0, true, true);
  std::vector<std::pair<int64_t, uint64_t>> seen;
  mm->SetCallback([&](int, int64_t g, uint64_t v) { seen.emplace_back(g, v); }, 1);
  // The 1 changes its word and is reported, the 0 equals what is there and is not, and the 3 lies
  // beyond the block's two words and is the one counted in the log.
  block->InitMemory({1, 0, 3});
  EXPECT_EQ(mm->R(0x100300), 1u);
  EXPECT_EQ(seen, (std::vector<std::pair<int64_t, uint64_t>>{{0x100300, 1}}));
  EXPECT_EQ(capture.Log(), "b@$0300:$0301: Data init overflowed Block by 1 bytes (extra ignored)\n");
  // This block would run from 0x9F0000 through 0xA0FFFF; creating it panics.
  EXPECT_THROW(NewMemoryBlockRAM(mm.get(), 0x900000, 0xF0000, 0x20000, true, "huge", 0), Panic);
}

TEST(MemoryAction, TextForm) {
  EXPECT_EQ(String(MemoryAction::READ), "READ");
  EXPECT_EQ(String(MemoryAction::WRITE), "WRITE");
  // ANY has no text of its own, so printed output cannot tell it from WRITE.
  EXPECT_EQ(String(MemoryAction::ANY), "WRITE");
}

}  // namespace
}  // namespace kestrodyn::memory
