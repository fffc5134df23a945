/*
 * Checks a variable store that keeps simple variables, arrays and string text inside the
 * interpreter's memory, with pointer cells marking where the regions begin or end. Simple records
 * grow up from VARTAB, arrays follow from ARRTAB, and strings grow down from MEMSIZ to FRETOP, so
 * the room left is the gap between STREND and FRETOP. The tests create and set values through the
 * manager, then compare raw bytes and cells with worked addresses. Adding a simple record shifts
 * the arrays, which is why caches, tokens and the generation number are tested along with the
 * layout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/panic.h"
#include "core/types/msbin_array_record.h"
#include "msbin_test_support.h"
#include "support/assert_ok.h"

namespace kestrodyn::types {
namespace {

using Bytes = std::vector<uint8_t>;
using Names = std::vector<std::string>;
using testing::MSBINStore;

// Unwraps the result without a check, so pass only values the format can hold.
Float5b F(double v) { return *NewFloat5b(v); }

TEST_F(MSBINStore, LayoutWalkthrough) {
  ASSERT_OK(vm->Create("A", VariableType::Float, F(1)));
  EXPECT_EQ(Read(0x0900, 7), (Bytes{0x41, 0x00, 0x81, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(Read(ARRTAB, 4), (Bytes{0x07, 0x09, 0x08, 0x09}));  // ARRTAB and STREND, low byte first

  ASSERT_OK(vm->Create("B%", VariableType::Integer, NewInteger2b(-1)));
  // A simple record takes seven bytes, two for the name and five for the value. The high bits of
  // the name bytes give the kind: both set for an integer, the second alone for a string, neither
  // for a float. B is thus 0xC2 followed by 0x80, and the two-byte value is padded with zeros.
  EXPECT_EQ(Read(0x0907, 7), (Bytes{0xC2, 0x80, 0xFF, 0xFF, 0x00, 0x00, 0x00}));
  EXPECT_EQ(Cell(ARRTAB), 0x090E);
  EXPECT_EQ(Cell(STREND), 0x090F);

  ASSERT_OK(vm->CreateString("C$", "HI"));
  // Text goes below the old top: 0x9600 - 2 = 0x95FE, which becomes the new FRETOP and the address
  // in the record.
  EXPECT_EQ(Read(0x95FE, 2), (Bytes{0x48, 0x49}));
  EXPECT_EQ(Cell(FRETOP), 0x95FE);
  EXPECT_EQ(Read(0x090E, 7), (Bytes{0x43, 0x80, 0x02, 0x95, 0xFE, 0x00, 0x00}));
  EXPECT_EQ(Cell(ARRTAB), 0x0915);
  EXPECT_EQ(Cell(STREND), 0x0916);

  ASSERT_OK(vm->CreateIndexed("D", VariableType::Float, {2, 3}, F(0)));
  // After the name come the record's length, low byte first, the number of dimensions, and each
  // bound, high byte first. Bounds 2 and 3 give 3 * 4 = 12 elements of 5 bytes, so the length is 9
  // + 60 = 69 = 0x45.
  EXPECT_EQ(Read(0x0915, 9), (Bytes{0x44, 0x00, 0x45, 0x00, 0x02, 0x00, 0x02, 0x00, 0x03}));
  EXPECT_EQ(Read(0x091E, 60), Bytes(60, 0));
  // STREND stands one past the end of the array: 0x0915 + 0x45 + 1 = 0x095B.
  EXPECT_EQ(Cell(STREND), 0x095B);
  ASSERT_OK(vm->SetValueIndexed("D", {1, 2}, F(-1)));
  // Element (1, 2) is number 1 * 4 + 2 = 6, which starts 6 * 5 = 30 bytes into the data.
  EXPECT_EQ(Read(0x091E + 30, 5), (Bytes{0x81, 0x80, 0, 0, 0}));

  // A new simple variable moves the arrays up; the array is found at its new place.
  ASSERT_TRUE(vm->ExistsIndexed("D"));
  EXPECT_FALSE(vm->CacheIndexed.empty());
  ASSERT_OK(vm->Create("E", VariableType::Float, F(2)));
  // The caches hold addresses, and the seven new bytes push D from 0x0915 to 0x091C, so a kept
  // entry would point into the wrong record.
  EXPECT_TRUE(vm->Cache.empty());
  EXPECT_TRUE(vm->CacheIndexed.empty());
  EXPECT_EQ(Read(0x091C, 2), (Bytes{0x44, 0x00}));
  EXPECT_EQ(std::get<Float5b>(*vm->GetValueIndexed("D", {1, 2})).GetValue(), -1);
  EXPECT_EQ(Cell(STREND), 0x0962);

  EXPECT_EQ(vm->GetVarNames(), (Names{"A", "B%", "C$", "E"}));
  EXPECT_EQ(vm->GetVarNamesIndexed(), Names{"D"});
  EXPECT_EQ(vm->Dimensions("D"), (std::vector<int64_t>{2, 3}));
  EXPECT_EQ(Text("C$"), "HI");
  EXPECT_EQ(Text("B%"), "-1");
  EXPECT_EQ(vm->GetFree(), 0x95FE - 0x0962);
}

TEST_F(MSBINStore, NamesCountTwoCharacters) {
  ASSERT_OK(Handle("COUNT").SetContentScalar("5"));
  // Case and the characters after the second are ignored, while the suffix still keeps CO, CO$ and
  // CO% apart.
  EXPECT_EQ(Text("CO"), "5");
  EXPECT_EQ(Text("co"), "5");
  ASSERT_OK(Handle("CO$").SetContentScalar("text"));
  ASSERT_OK(Handle("CO%").SetContentScalar("7"));
  EXPECT_EQ(vm->GetVarNames(), (Names{"CO", "CO$", "CO%"}));
  EXPECT_EQ(Text("COUNT"), "5");

  // The kind comes from the argument, not the name's suffix.
  ASSERT_OK(vm->Create("Z", VariableType::Integer, NewInteger2b(1)));
  EXPECT_EQ(vm->GetVarNames().back(), "Z%");
  EXPECT_FALSE(vm->Exists("Z"));
  EXPECT_TRUE(vm->Exists("Z%"));
}

TEST_F(MSBINStore, MissingNamesReadAsZero) {
  EXPECT_EQ(std::get<Float5b>(*vm->GetValue("Q")), Float5b{});
  EXPECT_EQ(std::get<Integer2b>(*vm->GetValue("Q%")), Integer2b{});
  EXPECT_EQ(std::get<StringPtr3b>(*vm->GetValue("Q$")), StringPtr3b{});
  EXPECT_EQ(std::get<Float5b>(*vm->GetValueIndexed("Q", {3})), Float5b{});
  EXPECT_TRUE(vm->GetVarNames().empty());
  EXPECT_TRUE(vm->GetVarNamesIndexed().empty());
  EXPECT_EQ(vm->Get("Q"), nullptr);
  EXPECT_TRUE(vm->Dimensions("Q").empty());
  // ARRTAB still at the start of the store shows that reading missing names made no simple record.
  EXPECT_EQ(Cell(ARRTAB), 0x0900);
}

TEST_F(MSBINStore, ReservedUndefinedPolicies) {
  vm->UndefResponse = VarUndefinedResponse::NoSuchVariable;
  EXPECT_EQ(vm->GetValue("Q").Err().Text(), "NO SUCH VARIABLE");
  EXPECT_EQ(vm->GetValueIndexed("Q", {1}).Err().Text(), "NO SUCH VARIABLE");

  vm->UndefResponse = VarUndefinedResponse::CreateOnRead;
  EXPECT_EQ(Text("Q$"), "");
  EXPECT_EQ(*Handle("R%", VarDriverContext::Array).GetContentByIndex(0, 0, {4}), "0");
  EXPECT_EQ(vm->GetVarNames(), Names{"Q$"});
  // The read asked for element 4, but the array it makes gets the bound 10.
  EXPECT_EQ(vm->Dimensions("R%"), std::vector<int64_t>{10});
}

TEST_F(MSBINStore, Errors) {
  ASSERT_OK(vm->Create("A", VariableType::Float, F(1)));
  ASSERT_OK(vm->CreateIndexed("D", VariableType::Float, {2, 3}, F(0)));
  // Taken before the table below, because building that table already runs the failing calls; the
  // loop merely compares the errors they returned.
  const Bytes before = Read(0x0900, 0x80);
  const int64_t strend = Cell(STREND);

  struct Case {
    const char* what;
    Error err;
    const char* text;
  };
  // Bounds of 200 and 200 would need 201 * 201 * 5 = 202005 bytes of data, and INT64_MAX + 1 has
  // no 64-bit value, so both end as out of memory.
  const Case cases[] = {
      {"existing variable", vm->Create("A", VariableType::Float, F(2)), "VAR EXISTS"},
      {"existing array", vm->CreateIndexed("D", VariableType::Float, {1}, F(2)), "REDIM'D ARRAY"},
      {"index above bound", vm->SetValueIndexed("D", {3, 0}, F(1)), "BAD SUBSCRIPT"},
      {"too few indices", vm->SetValueIndexed("D", {1}, F(1)), "BAD SUBSCRIPT"},
      {"negative index", vm->SetValueIndexed("D", {-1, 0}, F(1)), "BAD SUBSCRIPT"},
      {"missing array", vm->SetValueIndexed("Q", {1}, F(1)), "BAD SUBSCRIPT"},
      {"missing variable", vm->SetValue("Q", F(1)), "SYNTAX ERROR"},
      {"wrong record", vm->Create("B", VariableType::Float, NewInteger2b(1)), "TYPE MISMATCH Integer2b"},
      {"text record", vm->Create("B$", VariableType::String, std::string("x")), "TYPE MISMATCH string"},
      {"boolean kind", vm->Create("B", VariableType::Boolean, F(1)), "UNKNOWN TYPE"},
      {"store wrong record", vm->SetValue("A", NewInteger2b(1)), "TYPE MISMATCH Integer2b"},
      {"element wrong record", vm->SetValueIndexed("D", {0, 0}, NewInteger2b(1)), "TYPE MISMATCH Integer2b"},
      {"array wrong record", vm->CreateIndexed("E", VariableType::Float, {1}, NewInteger2b(1)),
       "TYPE MISMATCH Integer2b"},
      {"negative bound", vm->CreateIndexed("E", VariableType::Float, {-2}, F(0)), "ILLEGAL QUANTITY ERROR"},
      {"too large an array", vm->CreateIndexed("E", VariableType::Float, {200, 200}, F(0)), "OUT OF MEMORY"},
      {"a bound that has no extent", vm->CreateIndexed("E", VariableType::Float, {INT64_MAX}, F(0)),
       "OUT OF MEMORY"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.err.Text(), c.text) << c.what;
  EXPECT_EQ(vm->GetValueIndexed("D", {3, 0}).Err().Text(), "BAD SUBSCRIPT");
  EXPECT_EQ(Read(0x0900, 0x80), before) << "nothing written";
  EXPECT_EQ(Cell(STREND), strend);
  EXPECT_THROW(vm->SetVector(VARTAB, -1), Panic);
}

// Bounds that each pass but whose product or address cannot be held give
// "BAD SUBSCRIPT", never a wrapped position.
TEST(MSBINArrayRecord, FlatIndexOverflowIsABadSubscript) {
  struct Case {
    const char* what;
    std::vector<int64_t> bounds, indices;
    int64_t dataStart = 0x900;
    int64_t want = -1;     // -1: BAD SUBSCRIPT
    int64_t elements = 0;  // held by the size field; 0: as many as the bounds give
  };
  constexpr int64_t kMax = INT64_MAX;
  // The first case works out as (1 * 4 + 2) * 5 = 30 bytes past 0x900. A bound of 2^30 passes its
  // own check, but 2^30 * 5 is more than an int holds. The two cases with three elements share the
  // bound 100: index 2 is the last inside the size, and index 3 is refused although the bound
  // allows it.
  const Case cases[] = {
      {.what = "row-major", .bounds = {2, 3}, .indices = {1, 2}, .want = 0x900 + (1 * 4 + 2) * 5},
      {.what = "product overflows", .bounds = {kMax / 2, kMax / 2}, .indices = {3, 1}},
      {.what = "bound plus one overflows", .bounds = {1, kMax}, .indices = {1, kMax}},
      {.what = "element size overflows", .bounds = {kMax / 4}, .indices = {kMax / 4}},
      {.what = "address past an int", .bounds = {1 << 30}, .indices = {1 << 30}},
      {.what = "start plus offset overflows", .bounds = {10}, .indices = {10}, .dataStart = kMax - 1},
      {.what = "the last element the size holds", .bounds = {100}, .indices = {2}, .want = 0x900 + 2 * 5,
       .elements = 3},
      {.what = "bounds that claim more than the size", .bounds = {100}, .indices = {3}, .elements = 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MSBINArrayRecord a;
    a.SetType(VariableType::Float);
    a.DimData = c.bounds;
    a.DimCount = static_cast<int>(c.bounds.size());
    a.DataStart = c.dataStart;
    const int64_t size = c.elements ? MSBINArrayRecord::HeaderSize(a.DimCount) + c.elements * a.ItemSize() : a.Size();
    // The size field has sixteen bits, so larger sizes are held at 0xFFFF; a plain cast would wrap
    // them to an unrelated size.
    a.OffsetNext = static_cast<uint16_t>(std::min<int64_t>(size, 0xFFFF));
    const Result<int64_t> at = a.getFlatIndex(c.indices);
    if (c.want < 0)
      EXPECT_EQ(at.Err(), kBadSubscript);
    else
      EXPECT_EQ(at.Ok() ? *at : -1, c.want);
  }
}

TEST_F(MSBINStore, OutOfMemoryChangesNothing) {
  ASSERT_OK(vm->CreateIndexed("D", VariableType::Integer, {2}, NewInteger2b(9)));
  // Leaves six bytes free where a simple record needs seven. The array survives, since moving the
  // upper bound does not empty the store.
  vm->SetHiBound(Cell(STREND) + 6);
  const Bytes before = Read(0x0900, 0x20);
  EXPECT_EQ(vm->Create("A", VariableType::Float, F(1)).Text(), "OUT OF MEMORY");
  EXPECT_EQ(Read(0x0900, 0x20), before);
  EXPECT_EQ(Cell(ARRTAB), 0x0900);
  // No simple D% exists, so this reads as zero; the array of the same name is a separate variable
  // and still holds 9.
  EXPECT_EQ(Text("D%"), "0");
  EXPECT_EQ(*Handle("D%", VarDriverContext::Array).GetContentByIndex(0, 0, {2}), "9");

  vm->SetHiBound(Cell(STREND) + 7);
  EXPECT_OK(vm->Create("A", VariableType::Float, F(1))) << "exactly fits";
  EXPECT_EQ(vm->GetFree(), 0);
}

TEST_F(MSBINStore, ClearAndBounds) {
  ASSERT_OK(vm->Create("A", VariableType::Float, F(1)));
  ASSERT_OK(vm->CreateStringIndexed("S$", {3}, "x"));
  EXPECT_TRUE(vm->Contains("S$"));
  EXPECT_FALSE(vm->Exists("S$"));
  ASSERT_OK(vm->Create("S$", VariableType::String, StringPtr3b{}));
  EXPECT_EQ(vm->Dimensions("S$"), std::vector<int64_t>{1}) << "the simple variable wins";

  vm->Clear();
  EXPECT_FALSE(vm->Exists("A"));
  EXPECT_FALSE(vm->ExistsIndexed("S$"));
  EXPECT_EQ(Cell(FRETOP), 0x9600);
  ASSERT_OK(vm->Create("B", VariableType::Float, F(2)));
  EXPECT_EQ(Read(0x0900, 2), (Bytes{0x42, 0x00}));

  // Moving the lower bound drops the old variables and sets STREND to VARTAB + 1, as in an empty
  // store.
  vm->SetLoBound(0x2000);
  EXPECT_FALSE(vm->Exists("B"));
  EXPECT_EQ(Cell(VARTAB), 0x2000);
  EXPECT_EQ(Cell(STREND), 0x2001);
  vm->SetHiBound(0x4000);
  EXPECT_EQ(Cell(MEMSIZ), 0x4000);
  EXPECT_EQ(Cell(FRETOP), 0x4000);

  // The high part of a cell is not cut to eight bits.
  vm->SetVector(MEMSIZ, 0x12345);
  // 0x12345 splits into 0x45 in the first cell and 0x123 in the second, which takes more than a
  // byte.
  EXPECT_EQ(mm->ReadInterpreterMemory(MSBINStore::kSlot, MEMSIZ + 1), 0x123u);
  EXPECT_EQ(Cell(MEMSIZ), 0x12345);
}

// What a parent keeps while a child uses the same memory: the pointer cells, the records and arrays with the word at
// STREND, the strings; pointers poked past the I/O page are cut there, and a span that ends before it begins is none.
TEST_F(MSBINStore, FootprintCoversTheStoreBelowTheIOPage) {
  using Spans = std::vector<std::pair<int64_t, int64_t>>;
  // Spans are half-open, from the first address to one past the last, so the two-cell pointer at
  // 0x69 is {0x69, 0x6B}.
  const Spans cells{{0x69, 0x6B}, {0x6B, 0x6D}, {0x6D, 0x6F}, {0x6F, 0x71}, {0x73, 0x75}};
  const auto with = [&](Spans rest) {
    Spans all = cells;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  };
  EXPECT_EQ(vm->Footprint(), with({{0x0900, 0x0902}})) << "an empty store";

  ASSERT_OK(vm->Create("A", VariableType::Float, F(1)));
  ASSERT_OK(vm->CreateString("C$", "HI"));
  ASSERT_OK(vm->CreateIndexed("D", VariableType::Float, {2}, F(0)));
  EXPECT_EQ(vm->Footprint(), with({{0x0900, Cell(STREND) + 1}, {0x95FE, 0x9600}}));

  vm->SetVector(STREND, 0xD000);
  vm->SetVector(FRETOP, 0xA000);
  EXPECT_EQ(vm->Footprint(), with({{0x0900, 0xC000}})) << "STREND past the I/O page, FRETOP above MEMSIZ";
}

TEST_F(MSBINStore, HandlesAndRecords) {
  ASSERT_OK(vm->CreateIndexed("N%", VariableType::Integer, {4}, NewInteger2b(0)));
  const VariablePtr v = vm->Get("n%");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Name, "n%");
  EXPECT_TRUE(v->IsArray());
  EXPECT_EQ(v->Kind, VariableType::Integer);
  EXPECT_EQ(v->Dimensions(), std::vector<int64_t>{4});

  // A DEF FN record is listed but never found by name.
  FuncPtr5b fn;
  fn.SetPointer(0x0812);
  fn.SetArgPointer(0x0907);
  ASSERT_OK(vm->Create("F", VariableType::Expression, fn));
  // Here the first name byte alone has its high bit set, the combination that marks a function: F
  // is 0x46 + 0x80 = 0xC6.
  EXPECT_EQ(Read(0x0900, 7), (Bytes{0xC6, 0x00, 0x08, 0x12, 0x09, 0x07, 0x00}));
  EXPECT_EQ(vm->GetVarNames(), Names{"F"});
  EXPECT_FALSE(vm->Exists("F"));

  MSBINRecord rec;
  rec.ReadMemory(*mm, MSBINStore::kSlot, 0x0900);
  EXPECT_EQ(rec.GetType(), VariableType::Expression);
  EXPECT_EQ(rec.String(), "[msbin] F is DEF FN, function @2066, var @2311\n");
  // SetName folds the case and takes the type from the suffix, which lets one record be reused for
  // the string, integer and real forms below.
  rec.SetName("x$");
  rec.SetStringPointer(NewStringPtr3b(3, 0x95FD));
  EXPECT_EQ(rec.String(), "[msbin] X$ is STRING, length 3 at 38397\n");
  rec.SetName("K%");
  rec.SetIntValue(NewInteger2b(-4));
  EXPECT_EQ(rec.String(), "[msbin] K% is INTEGER, value -4\n");
  rec.SetName("R");
  rec.SetFloatValue(F(2.5));
  EXPECT_EQ(rec.String(), "[msbin] R is REAL, value 2.5\n");
}

TEST_F(MSBINStore, SearchesUseTheCaches) {
  ASSERT_OK(vm->Create("A", VariableType::Float, F(1)));
  ASSERT_TRUE(vm->Exists("A"));
  ASSERT_EQ(vm->Cache.size(), 1u);
  // A cached address is believed without reading the table again.
  mm->WriteInterpreterMemory(MSBINStore::kSlot, 0x0900, 0x5A);
  // The write turned the name's A into Z without telling the manager, so this answer can only come
  // from the cache; once that is cleared, the search reads Z and finds no A.
  EXPECT_TRUE(vm->Exists("A"));
  vm->Cache.clear();
  EXPECT_FALSE(vm->Exists("A"));

  vm->UseCache = false;
  ASSERT_OK(vm->Create("B", VariableType::Float, F(1)));
  EXPECT_TRUE(vm->Exists("B"));
  EXPECT_TRUE(vm->Cache.empty());
}

// A token keeps the address found for it only while nothing that may move or make records has happened; after
// that the store is searched again and the token learns the new place.
TEST_F(MSBINStore, TokensKeepAddressesForOneGeneration) {
  // Each change runs between two look-ups with the same tokens. Collecting strings changes the
  // generation although the records stay where they are: a new generation means that addresses may
  // have moved, not that they did.
  const struct {
    const char* name;
    void (*change)(VarManagerMSBIN& vm);
    bool moves = false;      // whether the generation changes
    bool gone = false;       // the variables are no more
    int64_t arrayShift = 0;  // how far the array moved
  } cases[] = {
      {.name = "a read", .change = [](VarManagerMSBIN& vm) { (void)vm.GetValue("A"); }},
      {.name = "a store", .change = [](VarManagerMSBIN& vm) { (void)vm.SetValue("A", F(5)); }},
      {.name = "a new variable",
       .change = [](VarManagerMSBIN& vm) { (void)vm.Create("Z", VariableType::Float, F(0)); },
       .moves = true,
       .arrayShift = 7},
      {.name = "a new array",
       .change = [](VarManagerMSBIN& vm) { (void)vm.CreateIndexed("Y", VariableType::Float, {3}, F(0)); },
       .moves = true},
      {.name = "strings collected", .change = [](VarManagerMSBIN& vm) { (void)vm.CleanStrings(); }, .moves = true},
      {.name = "CLEAR", .change = [](VarManagerMSBIN& vm) { vm.Clear(); }, .moves = true, .gone = true},
      {.name = "LOMEM:", .change = [](VarManagerMSBIN& vm) { vm.SetLoBound(0x0A00); }, .moves = true, .gone = true},
  };
  for (const auto& c : cases) {
    // Empties the store first, so that records left by the round before do not shift the expected
    // addresses.
    vm->SetLoBound(0x0900);
    ASSERT_OK(vm->Create("A", VariableType::Float, F(1)));
    ASSERT_OK(vm->CreateIndexed("X", VariableType::Float, {2}, F(0)));
    const auto a = NewToken(TokenType::VARIABLE, "a"), x = NewToken(TokenType::VARIABLE, "X");
    ASSERT_EQ(vm->FindScalar(*a), 0x0900) << c.name;
    const int64_t array = vm->FindArray(*x);
    ASSERT_EQ(array, 0x0907) << c.name;
    const uint64_t before = vm->Generation();
    c.change(*vm);
    EXPECT_EQ(vm->Generation() != before, c.moves) << c.name;
    EXPECT_EQ(vm->FindScalar(*a), c.gone ? -1 : 0x0900) << c.name;
    // A new simple variable moves X by its seven bytes, from 0x0907 to 0x090E; a new array goes
    // after X and leaves it in place.
    EXPECT_EQ(vm->FindArray(*x), c.gone ? -1 : array + c.arrayShift) << c.name;
  }
  // Another store never takes a token's word for its own.
  const auto a = NewToken(TokenType::VARIABLE, "A");
  vm->SetLoBound(0x0900);
  ASSERT_OK(vm->Create("A", VariableType::Float, F(1)));
  ASSERT_EQ(vm->FindScalar(*a), 0x0900);
  auto other = NewVarManagerMSBIN(*mm, MSBINStore::kSlot, VARTAB, ARRTAB, FRETOP, STREND, MEMSIZ,
                                  VarUndefinedResponse::Zero, true);
  EXPECT_NE(other->Generation(), vm->Generation());
  mm->WriteInterpreterMemory(MSBINStore::kSlot, 0x0900, 0x5A);
  // Both managers use the same memory, and with the name overwritten a real search fails; 0x0900
  // here would mean that the address kept in the token had been believed.
  EXPECT_EQ(other->FindScalar(*a), -1);
}

}  // namespace
}  // namespace kestrodyn::types
