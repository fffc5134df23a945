/*
 * Tests the cards that fill a machine's slots: their 256-word ROM, the memory block through which
 * a slot reads it, and the making of cards by kind name. The fixture owns the memory map and a
 * host on slot index 7. LoadROM registers a block in the host's unit, and the tests fetch that
 * block back by its label and read through it.
 */
#include <gtest/gtest.h>

#include "core/hardware/card_factory.h"
#include "core/hardware/io_card.h"
#include "core/hardware/io_card_slot3.h"
#include "hardware/test_host.h"

namespace kestrodyn::hardware {
namespace {

using testing::TestHost;

class SlotCards : public ::testing::Test {
 protected:
  SlotCards() : mm(memory::NewMemoryMap()), host(mm.get(), 7) {}
  // Asks the block itself, with an absolute address, so it also works while the block is switched
  // off.
  uint64_t ReadBlock(const std::string& label, int addr) {
    uint64_t v = 0;
    auto b = host.Unit().Get(label);
    b->Do(addr, memory::MemoryAction::READ, v);
    return v;
  }
  std::unique_ptr<memory::MemoryMap> mm;
  TestHost host;
};

TEST_F(SlotCards, SetROMCopiesAtMost256Words) {
  IOCard card("test");
  card.SetROM(std::vector<uint64_t>(300, 7));
  EXPECT_EQ(card.ROM(255), 7u);
  std::vector<uint64_t> ten(10);
  for (int i = 0; i < 10; i++) ten[static_cast<size_t>(i)] = 100 + static_cast<uint64_t>(i);
  // A shorter ROM replaces only the words it brings: word 9 becomes 109, and word 10 keeps the 7
  // of the first call.
  card.SetROM(ten);
  EXPECT_EQ(card.ROM(9), 109u);
  EXPECT_EQ(card.ROM(10), 7u);
}

TEST_F(SlotCards, LoadROMRegistersTheCardsOwnWords) {
  IOCard card("test");
  card.SetROM({1, 2, 3});
  // The label follows from the address: 0xC600 gives "slot6.rom".
  card.LoadROM(host, 0xC600);
  auto block = host.Unit().Get("slot6.rom");
  ASSERT_TRUE(block);
  EXPECT_EQ(block->Base, 0xC600);
  EXPECT_EQ(block->Size, 256);
  EXPECT_FALSE(block->Active());
  EXPECT_TRUE(block->ReadOk());
  EXPECT_EQ(ReadBlock("slot6.rom", 0xC601), 2u);
  card.SetROM({9});
  EXPECT_EQ(ReadBlock("slot6.rom", 0xC600), 9u) << "the block reads the card's ROM in place";

  IOCard three("three");
  three.LoadROM(host, 0xC300);
  EXPECT_EQ(host.Unit().Get("slot3.rom")->GetState(), "off");
}

TEST_F(SlotCards, Slot3PlaceholderReadsZeros) {
  auto card = CardFactory("slot3dummy", mm.get(), 7, nullptr);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->CardName(), "IOCardSlot3");
  // Filled with 0xFF first, so that the zeros below cannot come from an empty ROM.
  card->SetROM(std::vector<uint64_t>(256, 0xFF));
  card->LoadROM(host, 0xC300);
  card->Init(3);
  auto block = host.Unit().Get("slot3.rom");
  block->SetState("r");
  // Steps of 0x33 hit both ends of the page, 0xC300 and 0xC3FF.
  for (int a = 0xC300; a <= 0xC3FF; a += 0x33) EXPECT_EQ(ReadBlock("slot3.rom", a), 0u);
  EXPECT_EQ(dynamic_cast<IOCard&>(*card).Slot, 3);
}

TEST_F(SlotCards, FactoryNamesAreExactAndKindsCanBeAdded) {
  EXPECT_FALSE(CardFactory("Slot3dummy", mm.get(), 7, nullptr));
  EXPECT_FALSE(CardFactory("slot3dummy ", mm.get(), 7, nullptr));
  bool called = false;
  auto old = RegisterCardKind("mycard", [&](memory::MemoryMap* m, int index, ActivityCallback acb) {
    called = m == mm.get() && index == 7 && acb != nullptr;
    return std::make_shared<IOCard>("mine");
  });
  EXPECT_FALSE(old);
  auto card = CardFactory("mycard", mm.get(), 7, [](bool) {});
  EXPECT_TRUE(called);
  EXPECT_EQ(card->CardName(), "mine");
  // A null maker removes the kind. This must happen before the test ends, since the registered
  // lambda refers to its local variables.
  RegisterCardKind("mycard", nullptr);
  EXPECT_FALSE(CardFactory("mycard", mm.get(), 7, nullptr));
}

TEST(IOTypeText, ReadOrWrite) {
  EXPECT_EQ(IOTypeString(0), "READ");
  EXPECT_EQ(IOTypeString(1), "WRITE");
  EXPECT_EQ(IOTypeString(7), "WRITE");
}

}  // namespace
}  // namespace kestrodyn::hardware
