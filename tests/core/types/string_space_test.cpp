#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/memory/memory_block.h"
#include "msbin_test_support.h"
#include "support/assert_ok.h"

namespace kestrodyn::types {
namespace {

using testing::MSBINStore;

struct StringSpace : MSBINStore {
  void Assign(const std::string& name, const std::string& text) {
    ASSERT_OK(Handle(name).SetContentScalar(text)) << name;
  }
};

TEST_F(StringSpace, PlacingAString) {
  const Result<StringPtr3b> hi = vm->allocStringMemory("HI");
  ASSERT_OK(hi);
  EXPECT_EQ(*hi, NewStringPtr3b(2, 0x95FE));
  EXPECT_EQ(Read(0x95FE, 2), (std::vector<uint8_t>{0x48, 0x49}));
  EXPECT_EQ(Cell(FRETOP), 0x95FE);
}

TEST_F(StringSpace, EmptyTextTakesNoCharacter) {
  EXPECT_EQ(*vm->allocStringMemory(""), NewStringPtr3b(0, 0x95FF));
  EXPECT_EQ(Cell(FRETOP), 0x95FF);
  EXPECT_EQ(mm->ReadInterpreterMemory(MSBINStore::kSlot, 0x95FF), 0u);
}

TEST_F(StringSpace, GapsAreReusedAndCollected) {
  Assign("A$", "X");
  Assign("B$", "Y");
  EXPECT_EQ(Descriptor("A$"), NewStringPtr3b(1, 0x95FF));
  EXPECT_EQ(Descriptor("B$"), NewStringPtr3b(1, 0x95FE));
  // The old X still counts as used while Z is placed.
  Assign("A$", "Z");
  EXPECT_EQ(Descriptor("A$"), NewStringPtr3b(1, 0x95FD));
  EXPECT_EQ(Cell(FRETOP), 0x95FD);

  // A new string takes the gap X left; FRETOP stays.
  Assign("C$", "W");
  EXPECT_EQ(Descriptor("C$"), NewStringPtr3b(1, 0x95FF));
  EXPECT_EQ(Cell(FRETOP), 0x95FD);
}

TEST_F(StringSpace, CollectionPacksAgainstTheTop) {
  Assign("A$", "X");
  Assign("B$", "Y");
  Assign("A$", "Z");
  const int64_t strend = Cell(STREND);
  EXPECT_EQ(vm->CleanStrings(), 0x95FE - strend);
  EXPECT_EQ(Descriptor("B$"), NewStringPtr3b(1, 0x95FF));
  EXPECT_EQ(Descriptor("A$"), NewStringPtr3b(1, 0x95FE));
  EXPECT_EQ(Cell(FRETOP), 0x95FE);
  EXPECT_EQ(Text("A$"), "Z");
  EXPECT_EQ(Text("B$"), "Y");

  // Already packed: nothing moves, FRETOP keeps its value.
  EXPECT_EQ(vm->CleanStrings(), 0x95FE - strend);
  EXPECT_EQ(Descriptor("A$"), NewStringPtr3b(1, 0x95FE));
}

TEST_F(StringSpace, LengthLimits) {
  EXPECT_OK(vm->allocStringMemory(std::string(255, 'a')));
  const int64_t fretop = Cell(FRETOP);
  const Result<StringPtr3b> tooLong = vm->allocStringMemory(std::string(256, 'a'));
  EXPECT_EQ(tooLong.Err().Text(), "STRING TOO LONG");
  EXPECT_EQ(Cell(FRETOP), fretop);
  // Characters, not bytes, count.
  EXPECT_EQ(vm->allocStringMemory("é" + std::string(254, 'a'))->length, 255);
}

TEST_F(StringSpace, OutOfMemoryAfterCollecting) {
  vm->SetHiBound(0x0930);
  Assign("A$", "KEEP");
  Assign("B$", std::string(20, 'b'));
  Assign("A$", "GONE");
  const int64_t strend = Cell(STREND);
  // The collection frees four words, too few for twenty.
  EXPECT_EQ(vm->allocStringMemory(std::string(20, 'c')).Err().Text(), "OUT OF MEMORY");
  EXPECT_EQ(Text("A$"), "GONE");
  EXPECT_EQ(Text("B$"), std::string(20, 'b'));
  EXPECT_EQ(Descriptor("A$"), NewStringPtr3b(4, 0x0930 - 24)) << "collected";
  EXPECT_EQ(Cell(FRETOP), 0x0930 - 24);
  EXPECT_EQ(Cell(STREND), strend);
}

TEST_F(StringSpace, CollectingFreesWhatLiesBelowPackedStrings) {
  vm->SetHiBound(0x0930);
  Assign("A$", "KEEP");
  // Texts no variable holds (the pieces of an expression) fill the space under the one live string.
  while (vm->GetFree() >= 20) ASSERT_OK(vm->allocStringMemory(std::string(20, 't')));
  const Result<StringPtr3b> c = vm->allocStringMemory(std::string(20, 'c'));
  ASSERT_OK(c);
  EXPECT_EQ(*c, NewStringPtr3b(20, 0x0930 - 24));
  EXPECT_EQ(Cell(FRETOP), 0x0930 - 24);
  EXPECT_EQ(Text("A$"), "KEEP");
}

TEST_F(StringSpace, ArrayElementsShareOneString) {
  ASSERT_OK(vm->CreateString("A$", "lost"));
  ASSERT_OK(vm->CreateStringIndexed("S$", {2}, "AB"));
  const Variable s = Handle("S$", VarDriverContext::Array);
  for (int64_t i : {0, 1, 2}) EXPECT_EQ(*s.GetContentByIndex(0, 0, {i}), "AB");
  Assign("A$", "x");  // "lost" becomes garbage above the shared string
  vm->CleanStrings();
  for (int64_t i : {0, 1, 2}) {
    EXPECT_EQ(std::get<StringPtr3b>(*vm->GetValueIndexed("S$", {i})), NewStringPtr3b(2, 0x95FE)) << i;
  }
  EXPECT_EQ(Descriptor("A$"), NewStringPtr3b(1, 0x95FD));
  EXPECT_EQ(Cell(FRETOP), 0x95FD);
}

// An empty string placed in a gap that a later string takes leaves two
// descriptors of different lengths at one address; both must move with the
// characters.
TEST_F(StringSpace, DescriptorsSharingAnAddressMoveTogether) {
  Assign("D$", "P");
  Assign("A$", "X");
  Assign("B$", "Y");
  Assign("A$", "Z");  // X leaves a gap
  Assign("C$", "");   // the empty string is pointed into the gap
  Assign("D$", "Q");  // and Q is placed there too
  ASSERT_EQ(Descriptor("C$").GetPointer(), Descriptor("D$").GetPointer());

  vm->CleanStrings();
  EXPECT_EQ(Text("A$"), "Z");
  EXPECT_EQ(Text("B$"), "Y");
  EXPECT_EQ(Text("C$"), "");
  EXPECT_EQ(Text("D$"), "Q");
  EXPECT_EQ(Descriptor("D$"), NewStringPtr3b(1, 0x95FF));
  EXPECT_EQ(Descriptor("C$"), NewStringPtr3b(0, 0x95FF));
  EXPECT_EQ(Cell(FRETOP), 0x95FD);
}

// HIMEM set into the middle of the strings: a new string goes below the live
// ones, not over them.
TEST_F(StringSpace, NoStringIsPlacedOverALiveOne) {
  Assign("A$", "ABCDEFGH");  // $95F8-$95FF
  vm->SetHiBound(0x95FC);
  Assign("B$", "xyz");
  EXPECT_EQ(Text("A$"), "ABCDEFGH");
  EXPECT_EQ(Descriptor("B$"), NewStringPtr3b(3, 0x95F5));
}

// Whatever order the descriptors lie in, in the variables or against the addresses, a new string takes the highest
// gap between live strings that holds it, else the space below FRETOP, its variable's old text still live.
TEST_F(StringSpace, ANewStringTakesTheHighestGapThatHoldsIt) {
  struct Live {
    int64_t start = 0, length = 0;
  };
  std::vector<Live> live(30);
  int64_t fretop = Cell(FRETOP);
  const int64_t memsiz = Cell(MEMSIZ);
  uint32_t seed = 12345;
  auto next = [&](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % bound;
  };
  for (int turn = 0; turn < 300; turn++) {
    // Each variable first in turn (their descriptors then lie against the addresses), then at random.
    const size_t v = turn < 30 ? static_cast<size_t>(turn) : next(30);
    const auto n = static_cast<int64_t>(1 + next(6));
    std::vector<std::pair<int64_t, int64_t>> bounds;
    for (const Live& l : live)
      if (l.length > 0) bounds.emplace_back(l.start, l.start + l.length);
    std::sort(bounds.begin(), bounds.end());
    int64_t want = fretop - n, high = memsiz;
    for (auto r = bounds.rbegin(); r != bounds.rend(); ++r) {
      if (r->second < high && high - r->second >= n) {
        want = high - n;
        break;
      }
      high = std::min(high, r->first);
    }
    const std::string name = std::string{static_cast<char>('A' + v / 10), static_cast<char>('0' + v % 10)} + "$";
    Assign(name, std::string(static_cast<size_t>(n), static_cast<char>('A' + turn % 26)));
    ASSERT_EQ(Descriptor(name), NewStringPtr3b(static_cast<uint8_t>(n), static_cast<int>(want))) << "turn " << turn;
    live[v] = {want, n};
    fretop = std::min(fretop, want);
  }
}

// POKE and machine code may change anything a placing depends on between two placings: the next one finds what a
// store that never looked before finds.
TEST_F(StringSpace, WhatChangesBehindTheStoreCountsAtTheNextPlacing) {
  // Records A$ at $0900, then G$, B$, H$, C$, D$ and X seven bytes apart; the array S$(4) from ARRTAB, its elements
  // from ARRTAB + 7. From the top the strings lie AAAA, a gap of two, BBBB, a gap of two, CCCC, the elements, DDDD.
  const auto poke = [this](int64_t addr, uint64_t v) { mm->WriteInterpreterMemory(kSlot, static_cast<int>(addr), v); };
  const auto record = [](int i) { return int64_t{0x0900} + 7 * i; };
  const auto element = [this](int i) { return Cell(ARRTAB) + 7 + 3 * i; };
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {.name = "nothing", .change = [] {}},
      {.name = "a string's length", .change = [&] { poke(record(2) + 2, 0); }},
      {.name = "a string's address", .change = [&] { poke(record(4) + 4, Descriptor("A$").lo - 2u); }},
      {.name = "an element made empty", .change = [&] { poke(element(2), 0); }},
      {.name = "an element pointed into a gap", .change = [&] { poke(element(0) + 2, Descriptor("A$").lo - 1u); }},
      {.name = "a string record made a number", .change = [&] { poke(record(2) + 1, 0x00); }},
      {.name = "a number record made a string", .change = [&] { poke(record(6) + 1, 0x80); }},
      {.name = "the array's bound", .change = [&] { poke(Cell(ARRTAB) + 6, 1); }},
      {.name = "the array made one of numbers", .change = [&] { poke(Cell(ARRTAB) + 1, 0x00); }},
      {.name = "the array's size", .change = [&] { poke(Cell(ARRTAB) + 2, 4); }},
      {.name = "the records' start", .change = [&] { poke(VARTAB, 0x07); }},
      {.name = "the records' end", .change = [&] { poke(ARRTAB, 0x07); }},
      {.name = "the arrays' end", .change = [&] { poke(STREND, static_cast<uint64_t>(Cell(ARRTAB) & 0xFF)); }},
      {.name = "the strings' top", .change = [&] { poke(MEMSIZ, 0xF0); }},
  };
  const auto found = [](VarManagerMSBIN& store, int n) {
    const Result<int64_t> at = store.FindStringChunk(n);
    return at ? std::to_string(*at) : at.Err().Text();
  };
  for (const auto& c : cases) {
    vm->SetLoBound(0x0900);
    vm->SetHiBound(0x9600);
    Assign("A$", "AAAA");
    Assign("G$", "GG");
    Assign("B$", "BBBB");
    Assign("H$", "HH");
    Assign("C$", "CCCC");
    ASSERT_OK(Handle("D$").SetContentScalar(""));
    ASSERT_OK(Handle("X").SetContentScalar("5"));
    ASSERT_OK(vm->CreateStringIndexed("S$", {4}, ""));
    Variable s = Handle("S$", VarDriverContext::Array);
    for (int64_t i = 0; i <= 4; i++)
      ASSERT_OK(s.SetContentByIndex(0, 0, {i}, std::string(static_cast<size_t>(i + 1), 'e')));
    Assign("D$", "DDDD");
    // The gaps, the last placing keeping what its walk read.
    Assign("G$", "");
    Assign("H$", "");
    ASSERT_EQ(Descriptor("B$").GetPointer(), Descriptor("A$").GetPointer() - 6) << c.name;
    c.change();
    const auto fresh = NewVarManagerMSBIN(*mm, kSlot, VARTAB, ARRTAB, FRETOP, STREND, MEMSIZ,
                                          VarUndefinedResponse::Zero, true);
    for (int n = 1; n <= 12; n++)
      EXPECT_EQ(found(*vm, n), found(*fresh, n)) << c.name << ", " << n << " characters";
  }
}

// Random string programs, their descriptors POKEd between the assignments by every path a write takes: each
// string the store places goes where the plain walk (a store that keeps nothing of its walks) would place it, as
// the space grows from a few strings to hundreds and is collected again and again; with the slot's memory plain
// RAM, whose pages the store watches, and without, where it reads every byte the machine's way.
TEST(StringSpacePlacing, EveryPlacingIsWhereThePlainWalkPutsIt) {
  for (const bool ram : {true, false})
    for (const uint32_t seed : {7u, 1234u, 99991u}) {
      SCOPED_TRACE(std::string(ram ? "plain RAM" : "the machine path") + ", seed " + std::to_string(seed));
      constexpr int kSlot = MSBINStore::kSlot, VARTAB = MSBINStore::VARTAB, ARRTAB = MSBINStore::ARRTAB,
                    STREND = MSBINStore::STREND, FRETOP = MSBINStore::FRETOP, MEMSIZ = MSBINStore::MEMSIZ;
      auto mm = memory::NewMemoryMap();
      if (ram) {
        auto block = memory::NewMemoryBlockRAM(mm.get(), kSlot * 0x100000, 0, 0x10000, true, "main.all", 0);
        memory::MemoryManagementUnit& unit = mm->BlockMapper(kSlot);
        unit.Register(block);
        unit.SetBankREAD(0, 256, block);
        unit.SetBankWRITE(0, 256, block);
      }
      auto vm = NewVarManagerMSBIN(*mm, kSlot, VARTAB, ARRTAB, FRETOP, STREND, MEMSIZ, VarUndefinedResponse::Zero,
                                   true);
      vm->SetLoBound(0x0900);
      vm->SetHiBound(0x3000);
      uint32_t state = seed;
      const auto next = [&](uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
      };
      const auto handle = [&](const std::string& name, VarDriverContext context) {
        Variable v;
        v.Name = name;
        v.Driver = VarDriver::Applesoft;
        v.Context = context;
        v.Map = vm.get();
        v.Kind = name.ends_with('$') ? VariableType::String : VariableType::Float;
        return v;
      };
      const auto peek = [&](int64_t a) { return static_cast<uint8_t>(mm->ReadInterpreterMemory(kSlot, static_cast<int>(a))); };
      // Simple variables in the order made, the records seven bytes apart; arrays of texts with their counts.
      std::vector<std::string> simple;
      std::vector<std::pair<std::string, int>> arrays;
      const auto descriptorAt = [&](size_t which) -> int64_t {
        size_t strings = 0;
        for (size_t i = 0; i < simple.size(); i++)
          if (simple[i].ends_with('$') && strings++ == which) return vm->GetVector(VARTAB) + 7 * int64_t(i) + 2;
        which -= strings;
        int64_t p = vm->GetVector(ARRTAB);
        for (const auto& [name, count] : arrays) {
          if (which < static_cast<size_t>(count)) return p + 7 + 3 * int64_t(which);
          which -= static_cast<size_t>(count);
          p += peek(p + 2) | peek(p + 3) << 8;
        }
        return -1;
      };
      const auto descriptors = [&] {
        size_t n = 0;
        for (const std::string& name : simple) n += name.ends_with('$');
        for (const auto& a : arrays) n += static_cast<size_t>(a.second);
        return n;
      };
      // A write into the descriptor's bytes the way a POKE, the processor, a thaw or a block write makes it.
      const auto poke = [&](int64_t a, uint8_t v) {
        const int off = static_cast<int>(a);
        switch (next(4)) {
          case 0: mm->WriteInterpreterMemory(kSlot, off, v); break;
          case 1:
            if (!mm->WritePlain(kSlot, off, v)) mm->WriteInterpreterMemory(kSlot, off, v);
            break;
          case 2: mm->WriteInterpreterMemorySilent(kSlot, off, v); break;
          default: mm->BlockWrite(memory::MemoryMap::MEMBASE(kSlot) + a, {v}); break;
        }
      };
      const auto plainChunk = [&](int n) {
        const auto plain = NewVarManagerMSBIN(*mm, kSlot, VARTAB, ARRTAB, FRETOP, STREND, MEMSIZ,
                                              VarUndefinedResponse::Zero, false);
        const Result<int64_t> at = plain->FindStringChunk(n);
        return at ? *at : -1;
      };
      // The text placed in an element of the array, or in the simple variable when array is empty: where the plain
      // walk placed it, unless the space had to be collected.
      const auto place = [&](const std::string& array, int64_t i, const std::string& name, const std::string& text) {
        const int64_t want = plainChunk(static_cast<int>(text.size()));
        const Error err = array.empty() ? handle(name, VarDriverContext::Scalar).SetContentScalar(text)
                                        : handle(array, VarDriverContext::Array).SetContentByIndex(0, 0, {i}, text);
        if (err) {
          ASSERT_EQ(want, -1) << err.Text();
          return;
        }
        const StringPtr3b got = std::get<StringPtr3b>(array.empty() ? *vm->GetValue(name) : *vm->GetValueIndexed(array, {i}));
        if (want >= 0) ASSERT_EQ(got.GetPointer(), want) << text.size() << " characters";
      };
      const auto text = [&](int op) {
        const uint32_t size = next(100);
        const size_t n = size < 2 ? 200 + next(56) : size < 12 ? 20 + next(40) : next(9);
        return std::string(n, static_cast<char>('A' + op % 26));
      };
      for (int op = 0; op < 1500 && !::testing::Test::HasFatalFailure(); op++) {
        SCOPED_TRACE("operation " + std::to_string(op));
        const uint32_t what = next(100);
        if (what < 50) {
          // A text into a string variable or element.
          if (!arrays.empty() && next(4) != 0) {
            const auto& [array, count] = arrays[next(static_cast<uint32_t>(arrays.size()))];
            place(array, next(static_cast<uint32_t>(count)), "", text(op));
            continue;
          }
          const std::string name{static_cast<char>('A' + next(20)), '$'};
          if (std::find(simple.begin(), simple.end(), name) == simple.end()) {
            ASSERT_OK(handle(name, VarDriverContext::Scalar).SetContentScalar(""));
            simple.push_back(name);
          }
          place("", 0, name, text(op));
        } else if (what < 52) {
          // A whole array filled anew, as a loop would.
          if (arrays.empty()) continue;
          const auto& [array, count] = arrays[next(static_cast<uint32_t>(arrays.size()))];
          for (int64_t i = 0; i < count && !::testing::Test::HasFatalFailure(); i++) place(array, i, "", text(op));
        } else if (what < 75) {
          // A descriptor POKEd: shortened or lengthened, pointed elsewhere, or made another's.
          const size_t count = descriptors();
          if (count == 0) continue;
          const int64_t at = descriptorAt(next(static_cast<uint32_t>(count)));
          switch (next(3)) {
            case 0: poke(at, static_cast<uint8_t>(next(12))); break;
            case 1: {
              // Mostly among the strings; at times under STREND, into the records and arrays, or over MEMSIZ.
              const int64_t vartab = vm->GetVector(VARTAB), strend = vm->GetVector(STREND),
                            fretop = vm->GetVector(FRETOP), memsiz = vm->GetVector(MEMSIZ);
              const uint32_t where = next(16);
              const int64_t to = where < 2    ? vartab + next(static_cast<uint32_t>(strend - vartab))
                                 : where == 2 ? memsiz - 4 + next(0x40)
                                              : fretop - 8 + next(static_cast<uint32_t>(memsiz - fretop + 8));
              poke(at + 1, static_cast<uint8_t>(to >> 8));
              poke(at + 2, static_cast<uint8_t>(to));
              break;
            }
            default: {
              const int64_t from = descriptorAt(next(static_cast<uint32_t>(count)));
              for (int k = 0; k < 3; k++) poke(at + k, peek(from + k));
            }
          }
        } else if (what < 85) {
          // A number stored beside the descriptors.
          const std::string name{static_cast<char>('A' + next(6)), static_cast<char>('0' + next(3))};
          if (std::find(simple.begin(), simple.end(), name) == simple.end()) simple.push_back(name);
          (void)handle(name, VarDriverContext::Scalar).SetContentScalar(std::to_string(op));
        } else if (what < 89) {
          if (arrays.size() < 3) {
            const std::string name{static_cast<char>('S' + arrays.size()), '$'};
            const int count = 20 + static_cast<int>(next(280));
            if (!vm->CreateStringIndexed(name, {count - 1}, "").Ok()) continue;
            arrays.emplace_back(name, count);
          }
        } else if (what < 92) {
          vm->CleanStrings();
        } else if (what < 93) {
          // HIMEM moved, at times below strings still in use, and back.
          vm->SetHiBound(next(2) == 0 ? 0x3000 : 0x2C00 + next(0x400));
        } else {
          for (const int n : {1, 4, 9}) {
            const Result<int64_t> at = vm->FindStringChunk(n);
            ASSERT_EQ(at ? *at : -1, plainChunk(n)) << n << " characters";
          }
        }
      }
    }
}

}  // namespace
}  // namespace kestrodyn::types
