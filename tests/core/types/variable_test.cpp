/*
 * Checks BASIC variables kept in emulated memory, where values go in and come out as text through
 * Variable handles. A store converts the text by the handle's kind and driver, and creates a
 * missing scalar or array on the way; a read converts back. The fixture supplies the manager
 * behind most handles, and two tests add a second manager of another dialect on the same memory
 * map. The last test covers VarValue, a queue of pending text that needs no memory.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/types/var_manager_vrim.h"
#include "core/types/var_value.h"
#include "msbin_test_support.h"
#include "support/assert_ok.h"

namespace kestrodyn::types {
namespace {

using testing::MSBINStore;

using Variables = MSBINStore;

TEST_F(Variables, ScalarsAreCreatedOnFirstStore) {
  Variable n = Handle("N%");
  ASSERT_OK(n.SetContentScalar("12"));
  EXPECT_EQ(*n.GetContentScalar(), "12");
  ASSERT_OK(n.SetContentScalar("0x10"));
  EXPECT_EQ(*n.GetContentScalar(), "16");
  // 40000 - 65536 = -25536: the value wraps to a signed 16-bit integer, and the store still
  // succeeds.
  ASSERT_OK(n.SetContentScalar("40000")) << "the low 16 bits";
  EXPECT_EQ(*n.GetContentScalar(), "-25536");

  Variable f = Handle("F");
  ASSERT_OK(f.SetContentScalar("2.5"));
  EXPECT_EQ(*f.GetContentScalar(), "2.5");
  // The five-byte float tops out near 1.7E38, so the conversion fails before memory is touched.
  EXPECT_EQ(f.SetContentScalar("1E39").Text(), "OVERFLOW ERROR");
  EXPECT_EQ(*f.GetContentScalar(), "2.5") << "nothing stored";

  Variable s = Handle("S$");
  ASSERT_OK(s.SetContentScalar("hello"));
  EXPECT_EQ(*s.GetContentScalar(), "hello");
  // Names are listed in order of creation, type suffix included, not sorted.
  EXPECT_EQ(vm->GetVarNames(), (std::vector<std::string>{"N%", "F", "S$"}));
}

TEST_F(Variables, ElementsOfAMissingArray) {
  Variable a = Handle("A", VarDriverContext::Array);
  // The first argument, 10, becomes the single dimension of the array that this store creates.
  ASSERT_OK(a.SetContentByIndex(10, 32767, {3}, "7.5"));
  EXPECT_EQ(vm->Dimensions("A"), std::vector<int64_t>{10});
  // Bounds are inclusive, so a bound of 10 means eleven elements, and those never stored read as
  // zero.
  for (int64_t i = 0; i <= 10; i++) EXPECT_EQ(*a.GetContentByIndex(10, 32767, {i}), i == 3 ? "7.5" : "0");

  Variable s = Handle("S$", VarDriverContext::Array);
  ASSERT_OK(s.SetContentByIndex(10, 32767, {10}, "top"));
  EXPECT_EQ(*s.GetContentByIndex(10, 32767, {10}), "top");
  EXPECT_EQ(*s.GetContentByIndex(10, 32767, {0}), "");
}

// A store beyond the bounds of an existing array is reported, not lost.
TEST_F(Variables, StoresOutsideTheBoundsFail) {
  // A bound of 2 allows subscripts 0 to 2, so 3 is the first one outside.
  ASSERT_OK(vm->CreateIndexed("A%", VariableType::Integer, {2}, Integer2b{}));
  Variable a = Handle("A%", VarDriverContext::Array);
  EXPECT_EQ(a.SetContentByIndex(10, 32767, {3}, "1").Text(), "BAD SUBSCRIPT");
  // Each subscript is in range here; it is the number of subscripts that does not fit.
  EXPECT_EQ(a.SetContentByIndex(10, 32767, {0, 0}, "1").Text(), "BAD SUBSCRIPT");
  EXPECT_EQ(a.GetContentByIndex(10, 32767, {3}).Err().Text(), "BAD SUBSCRIPT");
  // A missing array with an index beyond the default bound: made, then refused.
  Variable b = Handle("B", VarDriverContext::Array);
  EXPECT_EQ(b.SetContentByIndex(10, 32767, {11}, "1").Text(), "BAD SUBSCRIPT");
  // The failed store leaves the new array behind.
  EXPECT_TRUE(vm->ExistsIndexed("B"));

  // The other dialect words the same mistake differently, so the error text has to follow the
  // manager.
  const std::shared_ptr<VarManagerVRIM> ib =
      NewVarManagerVRIM(*mm, MSBINStore::kSlot + 1, 0x4A, 0xCC, 0xCA, 0x4C, VarUndefinedResponse::Zero);
  ib->SetLoBound(0x0800);
  ib->SetHiBound(0x9600);
  ASSERT_OK(ib->CreateIndexed("C", VariableType::Integer, {5}, Integer2b{}));
  Variable c = *ib->Get("C");
  EXPECT_EQ(c.SetContentByIndex(10, 32767, {7}, "1").Text(), "RANGE ERR");
  ASSERT_OK(c.SetContentByIndex(10, 32767, {5}, "9"));
  EXPECT_EQ(*c.GetContentByIndex(10, 32767, {5}), "9");
}

TEST_F(Variables, ConversionsByLayout) {
  Variable f = Handle("F");
  // A value type without a text form is an error, while a string passes unchanged even through a
  // float handle.
  EXPECT_EQ(f.ReflectValue(FuncPtr5b{}).Err().Text(), "Unknown type: FuncPtr5b");
  EXPECT_EQ(*f.ReflectValue(std::string("as is")), "as is");
  f.Kind = VariableType::Boolean;
  EXPECT_EQ(f.DeflectValue("1").Err().Text(), "TYPE ERR");

  const std::shared_ptr<VarManagerVRIM> ib =
      NewVarManagerVRIM(*mm, MSBINStore::kSlot + 1, 0x4A, 0xCC, 0xCA, 0x4C, VarUndefinedResponse::Zero);
  // This handle is filled in by hand and names no created variable: conversion depends on its kind
  // and driver.
  Variable v;
  v.Name = "X";
  v.Driver = VarDriver::IntegerBasic;
  v.Map = ib.get();
  v.Kind = VariableType::Float;
  EXPECT_EQ(v.DeflectValue("1.5").Err().Text(), "TYPE ERR");
  v.Kind = VariableType::String;
  EXPECT_EQ(std::get<std::string>(*v.DeflectValue("text")), "text");
  v.Kind = VariableType::Integer;
  EXPECT_EQ(std::get<Integer2b>(*v.DeflectValue("-3")).GetValue(), -3);
}

TEST_F(Variables, Constructors) {
  auto [a, err] = NewVariableP(*vm, "A%", VariableType::Integer, "5", true);
  ASSERT_OK(err);
  EXPECT_EQ(a->Name, "A%");
  EXPECT_EQ(a->Driver, VarDriver::Applesoft);
  EXPECT_FALSE(a->IsArray());
  EXPECT_TRUE(a->AssumeLowIndex);
  EXPECT_EQ(*a->GetContentScalar(), "5");

  // The second creation is refused because the name is taken, yet the caller still gets a usable
  // pointer to inspect.
  auto [again, exists] = NewVariablePZ(*vm, "A%", VariableType::Integer, "6", true);
  EXPECT_NE(again, nullptr) << "the handle comes back with the store's error";
  EXPECT_EQ(exists.Text(), "VAR EXISTS");

  // Here the text cannot be converted, and no handle comes back, so callers must look at the error
  // first.
  auto [none, bad] = NewVariableP(*vm, "F", VariableType::Float, "1E40", true);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(bad.Text(), "OVERFLOW ERROR");

  auto [s, serr] = NewVariablePA(*vm, "S$", VariableType::String, "x", true, {2, 2});
  ASSERT_OK(serr);
  EXPECT_TRUE(s->IsArray());
  EXPECT_EQ(s->Dimensions(), (std::vector<int64_t>{2, 2}));
  // The initial value fills the array, so an element never stored on its own already reads as x.
  EXPECT_EQ(*s->GetContentByIndex(0, 0, {2, 1}), "x");
}

TEST(VarValue, QueueOfValues) {
  VarValue v;
  v.AssignStacked("A");
  v.AssignStacked("B");
  EXPECT_EQ(v.Pending(), 2);
  EXPECT_EQ(v.GetValue(), "A");
  // String shows the head of the queue without taking it; the next GetValue still returns B.
  EXPECT_EQ(v.String(), "B");
  EXPECT_EQ(v.GetValue(), "B");
  EXPECT_EQ(v.Pending(), 0);

  v.AssignStackedRemote("R");
  // With false the value is set at once and the queue is left alone, so R is still waiting.
  v.Assign("now", false);
  EXPECT_EQ(v.Value, "now");
  EXPECT_EQ(v.Pending(), 1);
  EXPECT_EQ(v.GetValue(), "R");
  EXPECT_TRUE(v.Published);
  // With true the value joins the queue instead, as an entry not marked published.
  v.Assign("later", true);
  EXPECT_FALSE(v.Content.back().Published);
  // A direct assignment also clears the published mark that taking R had set.
  v.Assign("plain", false);
  EXPECT_FALSE(v.Published);
}

}  // namespace
}  // namespace kestrodyn::types
