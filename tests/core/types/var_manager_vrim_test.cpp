#include "core/types/var_manager_vrim.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/memory/memory_block.h"
#include "core/memory/memory_management_unit.h"
#include "core/memory/memory_map.h"
#include "core/types/variable.h"
#include "support/assert_ok.h"

namespace kestrodyn::types {
namespace {

using Bytes = std::vector<uint8_t>;
using Names = std::vector<std::string>;

constexpr int kVRIMSlot = 5;
constexpr int VARBOT = 0x4A, VARTOP = 0xCC, BASBOT = 0xCA, BASTOP = 0x4C;

// The Integer BASIC store as the dialect sets it up.
struct VRIMStore : ::testing::Test {
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  std::shared_ptr<VarManagerVRIM> vm =
      NewVarManagerVRIM(*mm, kVRIMSlot, VARBOT, VARTOP, BASBOT, BASTOP, VarUndefinedResponse::Zero);

  VRIMStore() {
    vm->SetLoBound(0x0800);
    vm->SetHiBound(0x9600);
    vm->SetVector(BASTOP, 0x9600);
  }

  Bytes Read(int addr, int n) {
    Bytes b;
    for (int i = 0; i < n; i++) b.push_back(static_cast<uint8_t>(mm->ReadInterpreterMemory(kVRIMSlot, addr + i)));
    return b;
  }
  void LookUpsAsTheWalk();
  Integer2b Int(const std::string& name, int64_t i) { return std::get<Integer2b>(*vm->GetValueIndexed(name, {i})); }
  std::string Str(const std::string& name) { return std::get<std::string>(*vm->GetValue(name)); }
};

// What a parent keeps while a child uses the same memory: the four pointer cells and the records, none for an empty
// store, the records cut at the I/O page when VARTOP was poked past it.
TEST_F(VRIMStore, FootprintCoversTheRecords) {
  using Spans = std::vector<std::pair<int64_t, int64_t>>;
  const Spans cells{{VARBOT, VARBOT + 2}, {VARTOP, VARTOP + 2}, {BASBOT, BASBOT + 2}, {BASTOP, BASTOP + 2}};
  const auto with = [&](Spans rest) {
    Spans all = cells;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  };
  EXPECT_EQ(vm->Footprint(), cells);
  ASSERT_OK(vm->Create("A", VariableType::Integer, NewInteger2b(5)));
  EXPECT_EQ(vm->Footprint(), with({{0x0800, 0x0806}}));
  vm->SetVector(VARTOP, 0xD000);
  EXPECT_EQ(vm->Footprint(), with({{0x0800, 0xC000}}));
}

TEST_F(VRIMStore, RecordBytes) {
  ASSERT_OK(vm->Create("A", VariableType::Integer, NewInteger2b(5)));
  EXPECT_EQ(Read(0x0800, 6), (Bytes{0xC1, 0x00, 0x06, 0x08, 0x05, 0x00}));
  EXPECT_EQ(Read(VARTOP, 2), (Bytes{0x06, 0x08}));

  ASSERT_OK(vm->CreateString("B$", "HI"));
  EXPECT_EQ(Read(0x0806, 8), (Bytes{0xC2, 0x40, 0x00, 0x0E, 0x08, 0xC8, 0xC9, 0x1E}));
  EXPECT_EQ(vm->GetVector(VARTOP), 0x080E);

  ASSERT_OK(vm->CreateIndexed("C", VariableType::Integer, {10}, NewInteger2b(-2)));
  EXPECT_EQ(Read(0x080E, 4), (Bytes{0xC3, 0x00, 0x28, 0x08}));  // 22 data bytes
  EXPECT_EQ(Read(0x0812, 2), (Bytes{0xFE, 0xFF}));
  EXPECT_EQ(vm->GetFree(), 0x9600 - 0x0828);
  EXPECT_EQ(vm->CleanStrings(), vm->GetFree());

  EXPECT_EQ(vm->GetVarNames(), (Names{"A", "B$", "C"}));
  EXPECT_EQ(vm->GetVarNamesIndexed(), Names{"C"});
}

TEST_F(VRIMStore, ArraysAndStrings) {
  ASSERT_OK(vm->CreateIndexed("C", VariableType::Integer, {10}, NewInteger2b(0)));
  EXPECT_EQ(Int("C", 10).GetValue(), 0);
  EXPECT_EQ(vm->GetValueIndexed("C", {11}).Err().Text(), "RANGE ERR");
  EXPECT_EQ(vm->GetValueIndexed("C", {-1}).Err().Text(), "RANGE ERR");
  EXPECT_TRUE(vm->ExistsIndexed("C"));
  EXPECT_EQ(vm->Dimensions("C"), std::vector<int64_t>{11});
  EXPECT_EQ(vm->CreateIndexed("C", VariableType::Integer, {3}, NewInteger2b(0)).Text(), "DIM ERR");
  ASSERT_OK(vm->SetValueIndexed("c", {7}, NewInteger2b(300)));
  EXPECT_EQ(Int("C", 7).GetValue(), 300);
  EXPECT_EQ(std::get<Integer2b>(*vm->GetValue("C")).GetValue(), 0) << "element 0";

  EXPECT_EQ(vm->CreateIndexed("S$", VariableType::String, {256}, std::string()).Text(), "STR OVFL ERR");
  ASSERT_OK(vm->CreateIndexed("S$", VariableType::String, {5}, std::string()));
  EXPECT_FALSE(vm->ExistsIndexed("S$")) << "a string is one element";
  EXPECT_EQ(vm->SetValue("S$", std::string("ABCDEF")).Text(), "STR OVFL ERR");
  ASSERT_OK(vm->SetValue("S$", std::string("ABCDE")));
  EXPECT_EQ(Str("S$"), "ABCDE");
  ASSERT_OK(vm->SetValue("S$", std::string("XY")));
  EXPECT_EQ(Str("S$"), "XY");

  const VariablePtr c = vm->Get("C");
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->IsArray());
  EXPECT_EQ(c->Driver, VarDriver::IntegerBasic);
  EXPECT_EQ(vm->Get("S$")->Kind, VariableType::String);
  EXPECT_FALSE(vm->Get("S$")->IsArray());
}

TEST_F(VRIMStore, Names) {
  ASSERT_OK(vm->Create("abc", VariableType::Integer, NewInteger2b(1)));
  EXPECT_TRUE(vm->Exists("ABC"));
  ASSERT_OK(vm->Create("ABC", VariableType::Integer, NewInteger2b(2))) << "an existing name is set";
  EXPECT_EQ(vm->GetVarNames(), Names{"ABC"});
  EXPECT_EQ(std::get<Integer2b>(*vm->GetValue("Abc")).GetValue(), 2);
  EXPECT_FALSE(vm->Exists("AB"));
  EXPECT_FALSE(vm->Exists("ABCD"));

  const std::string longName(120, 'Q');
  ASSERT_OK(vm->Create(longName, VariableType::Integer, NewInteger2b(3)));
  EXPECT_EQ(vm->GetVarNames().back(), std::string(100, 'Q'));
  vm->Cache.clear();
  EXPECT_TRUE(vm->Exists(std::string(100, 'Q') + "R")) << "significant to 100 characters";
}

TEST_F(VRIMStore, MissingNames) {
  EXPECT_EQ(vm->SetValue("S$", std::string("x")).Text(), "STR OVFL ERR");
  EXPECT_EQ(vm->SetValueIndexed("N", {1}, NewInteger2b(1)).Text(), "RANGE ERR");
  EXPECT_EQ(vm->SetValueIndexed("S$", {1}, std::string("x")).Text(), "SYNTAX ERR");
  EXPECT_EQ(std::get<Integer2b>(*vm->GetValue("N")).GetValue(), 0);
  EXPECT_EQ(Str("S$"), "");
  EXPECT_TRUE(vm->GetVarNames().empty());
  EXPECT_EQ(vm->Get("N"), nullptr);

  ASSERT_OK(vm->SetValue("N", NewInteger2b(4))) << "an integer is made on first store";
  EXPECT_EQ(std::get<Integer2b>(*vm->GetValue("N")).GetValue(), 4);

  vm->UndefResponse = VarUndefinedResponse::NoSuchVariable;
  EXPECT_EQ(vm->GetValue("M").Err().Text(), "SYNTAX ERR");
}

TEST_F(VRIMStore, Errors) {
  ASSERT_OK(vm->Create("N", VariableType::Integer, NewInteger2b(1)));
  ASSERT_OK(vm->CreateString("S$", "AB"));
  const Bytes before = Read(0x0800, 0x20);
  struct Case {
    const char* what;
    Error err;
    const char* text;
  };
  const Case cases[] = {
      {"two bounds", vm->CreateIndexed("D", VariableType::Integer, {2, 3}, NewInteger2b(0)), "SYNTAX ERR"},
      {"float kind", vm->Create("F", VariableType::Float, *NewFloat5b(1)), "SYNTAX ERR"},
      {"string arrays", vm->CreateStringIndexed("T$", {3}, ""), "SYNTAX ERR"},
      {"indexed string", vm->SetValueIndexed("S$", {0}, std::string("x")), "SYNTAX ERR"},
      {"two indices", vm->SetValueIndexed("N", {0, 0}, NewInteger2b(1)), "SYNTAX ERR"},
      {"integer into a string", vm->SetValue("S$", NewInteger2b(1)), "SYNTAX ERR"},
      {"text into an integer", vm->SetValue("N", std::string("1")), "SYNTAX ERR"},
      {"too long", vm->SetValue("S$", std::string("ABC")), "STR OVFL ERR"},
      {"existing scalar", vm->CreateIndexed("N", VariableType::Integer, {3}, NewInteger2b(0)), "DIM ERR"},
      {"negative bound", vm->CreateIndexed("D", VariableType::Integer, {-1}, NewInteger2b(0)), "RANGE ERR"},
      {"negative string", vm->CreateIndexed("D$", VariableType::String, {-5}, std::string()), "RANGE ERR"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.err.Text(), c.text) << c.what;
  EXPECT_EQ(vm->GetValueIndexed("S$", {0}).Err().Text(), "SYNTAX ERR");
  EXPECT_EQ(vm->GetValueIndexed("N", {0, 1}).Err().Text(), "SYNTAX ERR");
  EXPECT_EQ(Read(0x0800, 0x20), before);
  EXPECT_EQ(vm->GetVector(VARTOP), 0x080E);
}

// Records stop at the program text instead of running into it.
TEST_F(VRIMStore, RecordsNeverCrossTheProgram) {
  vm->SetHiBound(0x0810);
  ASSERT_OK(vm->Create("A", VariableType::Integer, NewInteger2b(1)));  // to $0806
  const Bytes program = Read(0x0806, 16);
  EXPECT_EQ(vm->CreateIndexed("B", VariableType::Integer, {3}, NewInteger2b(0)).Text(), "MEM FULL ERR");
  EXPECT_EQ(vm->CreateString("C$", "TOO LONG").Text(), "MEM FULL ERR");
  EXPECT_EQ(vm->SetValue("DDDDDDDD", NewInteger2b(1)).Text(), "MEM FULL ERR") << "the first store of an integer";
  EXPECT_EQ(vm->CreateIndexed("E", VariableType::Integer, {40000}, NewInteger2b(0)).Text(), "MEM FULL ERR");
  EXPECT_EQ(Read(0x0806, 16), program);
  EXPECT_EQ(vm->GetVector(VARTOP), 0x0806);

  ASSERT_OK(vm->CreateIndexed("B", VariableType::Integer, {2}, NewInteger2b(0))) << "ends at BASBOT";
  EXPECT_EQ(vm->GetVector(VARTOP), 0x0810);
  EXPECT_EQ(vm->GetFree(), 0);
}

TEST_F(VRIMStore, ClearAndBounds) {
  ASSERT_OK(vm->Create("A", VariableType::Integer, NewInteger2b(1)));
  ASSERT_TRUE(vm->Exists("A"));
  vm->Clear();
  EXPECT_FALSE(vm->Exists("A"));
  EXPECT_EQ(vm->GetVector(VARTOP), 0x0800);
  ASSERT_OK(vm->Create("B", VariableType::Integer, NewInteger2b(2)));
  EXPECT_EQ(Read(0x0800, 1), Bytes{0xC2});

  vm->SetLoBound(0x1000);
  EXPECT_FALSE(vm->Exists("B"));
  EXPECT_EQ(Read(VARBOT, 2), (Bytes{0x00, 0x10}));
  EXPECT_EQ(Read(VARTOP, 2), (Bytes{0x00, 0x10}));
  EXPECT_EQ(vm->GetVector(BASTOP), 0x9600) << "left to the dialect";
}

// A program may POKE anything into the variable area.
TEST_F(VRIMStore, DamagedChainsAreSurvived) {
  ASSERT_OK(vm->Create("A", VariableType::Integer, NewInteger2b(1)));
  ASSERT_OK(vm->Create("B", VariableType::Integer, NewInteger2b(2)));
  mm->WriteInterpreterMemory(kVRIMSlot, 0x0802, 0x00);  // A's link points back at itself
  mm->WriteInterpreterMemory(kVRIMSlot, 0x0803, 0x08);
  vm->Cache.clear();
  EXPECT_EQ(vm->GetVarNames(), Names{"A"});
  EXPECT_FALSE(vm->Exists("B"));
  EXPECT_EQ(vm->Dimensions("A"), std::vector<int64_t>{0});
  EXPECT_EQ(vm->GetValue("A").Err().Text(), "RANGE ERR");
  EXPECT_EQ(vm->SetValue("A", NewInteger2b(3)).Text(), "RANGE ERR");

  // A name of 100 bytes without an end: the 101st byte is the flag.
  for (int i = 0; i < 110; i++) mm->WriteInterpreterMemory(kVRIMSlot, 0x0800 + i, 0xC1);
  vm->Cache.clear();
  EXPECT_EQ(vm->GetVarNames(), Names{std::string(100, 'A')});
}

// A record is a name's when its name spells the name's characters and nothing more, whatever bytes that spell
// nothing stand among them, and a record found after a walk that went through every record is the one made.
TEST_F(VRIMStore, NamesAsTheWalkSpellsThem) {
  const auto put = [&](int at, const Bytes& b) {
    for (size_t i = 0; i < b.size(); i++) mm->WriteInterpreterMemory(kVRIMSlot, at + static_cast<int>(i), b[i]);
  };
  // A\x05B, then ABC, then AB\x05: only the last is AB, the first spelling it with a byte between.
  put(0x0800, {0xC1, 0x05, 0xC2, 0x00, 0x08, 0x08, 0x01, 0x00});
  put(0x0808, {0xC1, 0xC2, 0xC3, 0x00, 0x10, 0x08, 0x02, 0x00});
  put(0x0810, {0xC1, 0xC2, 0x05, 0x00, 0x18, 0x08, 0x03, 0x00});
  vm->SetVector(VARTOP, 0x0818);
  EXPECT_EQ(std::get<Integer2b>(*vm->GetValue("AB")).GetValue(), 3);
  EXPECT_EQ(std::get<Integer2b>(*vm->GetValue("ABC")).GetValue(), 2);
  EXPECT_FALSE(vm->Exists("A"));

  // Records across a page's end are read through both pages.
  vm->SetLoBound(0x08F9);
  for (const char* name : {"LONGNAME1", "LONGNAME2", "LONGNAME3"})
    ASSERT_OK(vm->Create(name, VariableType::Integer, NewInteger2b(7)));
  vm->Cache.clear();
  EXPECT_TRUE(vm->Exists("LONGNAME2"));
  EXPECT_TRUE(vm->Exists("LONGNAME3"));

  // A chain whose walk ends before VARTOP never finds what is made at VARTOP: each store of it makes another.
  vm->SetLoBound(0x0800);
  ASSERT_OK(vm->Create("A", VariableType::Integer, NewInteger2b(1)));
  put(0x0802, {0x00, 0x08});
  const int64_t top = vm->GetVector(VARTOP);
  ASSERT_OK(vm->SetValue("Z", NewInteger2b(2)));
  EXPECT_FALSE(vm->Exists("Z"));
  ASSERT_OK(vm->SetValue("Z", NewInteger2b(3)));
  EXPECT_EQ(vm->GetVector(VARTOP), top + 12) << "two records of Z";
}

TEST(VRIMVarRecord, FlagAndLink) {
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  VRIMVarRecord rec;
  rec.Name = GetVRIMVariableName("x$").Bytes;
  rec.DSP = 3;
  rec.NextLo = 0x34;
  rec.NextHi = 0x12;
  rec.VData = {0xC1, 0x1E, 0x55};
  rec.WriteMemory(*mm, kVRIMSlot, 0x2000);
  VRIMVarRecord back;
  const VRIMVarRecord::Extent e = back.ReadHeader(*mm, kVRIMSlot, 0x2000);
  EXPECT_EQ(back.DSP, 1) << "only bit 0 is written";
  EXPECT_EQ(back.GetNextAddress(), 0x1234);
  EXPECT_EQ(back.GetName(), "X$");
  EXPECT_EQ(e.DataAddr, 0x2005);
  EXPECT_EQ(back.GetSize(), 5);
  EXPECT_EQ(*rec.GetStringValue(), "A");
  EXPECT_EQ(rec.ItemSize(), 2);
  EXPECT_EQ(rec.DataCount(), 1);
}

// Many records, looked up by names made and not made, while records are appended, stored into, poked (by the
// machine's path and straight into the words with the map told, as a thaw does) and cleared: every first look-up
// of a name finds what a walk of the records finds, which a store made afresh over the same memory does. With the
// slot's memory plain RAM, whose pages the store watches, and without, where it reads the machine's way.
TEST_F(VRIMStore, LookUpsAnswerAsTheWalk) {
  for (const bool ram : {true, false}) {
    SCOPED_TRACE(ram ? "plain RAM" : "the machine path");
    mm = memory::NewMemoryMap();
    if (ram) {
      auto block = memory::NewMemoryBlockRAM(mm.get(), kVRIMSlot * 0x100000, 0, 0x10000, true, "main.all", 0);
      memory::MemoryManagementUnit& unit = mm->BlockMapper(kVRIMSlot);
      unit.Register(block);
      unit.SetBankREAD(0, 256, block);
      unit.SetBankWRITE(0, 256, block);
    }
    vm = NewVarManagerVRIM(*mm, kVRIMSlot, VARBOT, VARTOP, BASBOT, BASTOP, VarUndefinedResponse::Zero);
    vm->SetLoBound(0x0800);
    vm->SetHiBound(0x9600);
    LookUpsAsTheWalk();
  }
}

void VRIMStore::LookUpsAsTheWalk() {
  std::mt19937 rng(78);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const auto name = [&](int i) { return (i % 3 == 0 ? "S" : "V") + std::to_string(i) + (i % 3 == 0 ? "$" : ""); };
  const auto walk = [&](const std::string& n) {
    return NewVarManagerVRIM(*mm, kVRIMSlot, VARBOT, VARTOP, BASBOT, BASTOP, VarUndefinedResponse::Zero)
        ->GetVariableAddress(n)
        .addr;
  };
  int checked = 0, found = 0;
  for (int step = 0; step < 3000; step++) {
    const int i = pick(300);
    // A byte of the name, the flag or the link of i's record, or of the data after them.
    const int64_t record = walk(name(i));
    const int at = static_cast<int>(record + pick(static_cast<int>(name(i).size()) + 5));
    std::string also = name(i);
    switch (record < 0 ? 4 : pick(30)) {
      case 0:
        mm->WriteInterpreterMemory(kVRIMSlot, at, static_cast<uint64_t>(pick(256)));
        vm->Cache.clear();
        break;
      case 1: {
        const int64_t g = memory::MemoryMap::MEMBASE(kVRIMSlot) + at;
        memory::Store(mm->Data[static_cast<size_t>(g)], static_cast<uint64_t>(0xC0 + pick(30)));
        mm->StoredRaw(kVRIMSlot, at, 1);
        vm->Cache.clear();
        break;
      }
      case 2:
        if (pick(10) == 0) vm->Clear();
        break;
      case 3:
        also = "A" + std::to_string(i);
        (void)vm->CreateIndexed(also, VariableType::Integer, {pick(20)}, NewInteger2b(1));
        break;
      default:
        if (i % 3 == 0) {
          (void)vm->CreateString(name(i), std::string(static_cast<size_t>(pick(5)), 'X'));
        } else {
          (void)vm->SetValue(name(i), NewInteger2b(i));
        }
    }
    // The store's cache answers what it once found, whatever was poked since: only names it holds none for, the
    // cache emptied now and then so that made names are looked up too.
    if (pick(2) == 0) vm->Cache.clear();
    for (int probe = 0; probe < 5; probe++) {
      const std::string n = probe == 0 ? also : probe == 4 ? "W" + std::to_string(pick(300)) : name(pick(300));
      if (vm->Cache.contains(std::string(GetVRIMVariableName(n).Key()))) continue;
      const int64_t want = walk(n);
      ASSERT_EQ(vm->GetVariableAddress(n).addr, want) << "step " << step << ": " << n;
      checked++;
      found += want >= 0;
    }
  }
  EXPECT_GT(checked, 3000);
  EXPECT_GT(found, 300);
}

}  // namespace
}  // namespace kestrodyn::types
