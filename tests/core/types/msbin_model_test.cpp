// Random assignments, array stores and collections on a tight Applesoft
// store, checked after every step against a plain model of what each
// variable and element must hold.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "msbin_test_support.h"
#include "utils/number.h"

namespace kestrodyn::types {
namespace {

using testing::MSBINStore;

// Bounds are the highest subscripts, not sizes, so bounds {2, 3} mean 3 * 4 = 12 texts.
struct ModelArray {
  std::vector<int64_t> bounds;
  std::vector<std::string> texts;  // row-major, last index fastest
};

// Each operation runs on the real store first and is copied into the model only as far as it
// succeeded; Check then compares the two. The fixed seed makes a failing run repeatable with the
// same standard library.
struct StoreModel : MSBINStore {
  std::mt19937 rng{20240611};
  std::map<std::string, std::string> scalars;
  std::map<std::string, ModelArray> arrays;

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  static std::string Suffix(int kind) { return kind == 0 ? "$" : kind == 1 ? "%" : ""; }
  static std::string Zero(const std::string& name) { return name.ends_with('$') ? "" : "0"; }

  // Four letters and three kinds give twelve names, few enough that variables are often
  // overwritten. Scalars and arrays draw on different letters. The string passed in must have at
  // least four.
  std::string Name(const char* letters) { return std::string(1, letters[Pick(4)]) + Suffix(Pick(3)); }

  // A text of the name's kind and the text that reading it back gives.
  std::pair<std::string, std::string> Value(const std::string& name) {
    // Strings are up to 39 characters from '!' to 'z', with empty ones made more frequent because
    // they need no string space.
    if (name.ends_with('$')) {
      std::string s;
      const int n = Pick(6) == 0 ? 0 : Pick(40);
      for (int i = 0; i < n; i++) s += static_cast<char>('!' + Pick(90));
      return {s, s};
    }
    // The whole signed 16-bit range, -32768 to 32767.
    if (name.ends_with('%')) {
      const std::string s = utils::IntToStr(Pick(65536) - 32768);
      return {s, s};
    }
    // Eighths from -1250 to 1250 are exact in binary. The expected text goes through Float5b too,
    // so its way of printing numbers is not what is tested.
    const std::string s = utils::FloatToStr((Pick(20001) - 10000) / 8.0);
    return {s, NewFloat5b(utils::StrToFloat64(s))->String()};
  }

  // With bounds {2, 3}, element (1, 2) is at 1 * 4 + 2 = 6.
  static int64_t Flat(const ModelArray& a, const std::vector<int64_t>& idx) {
    int64_t flat = 0;
    for (std::size_t i = 0; i < idx.size(); i++) flat = flat * (a.bounds[i] + 1) + idx[i];
    return flat;
  }

  void NewArray(const std::string& name, std::vector<int64_t> bounds) {
    int64_t count = 1;
    for (int64_t b : bounds) count *= b + 1;
    arrays[name] = {std::move(bounds), std::vector<std::string>(count, Zero(name))};
  }

  void AssignScalar() {
    const std::string name = Name("ABCD");
    const auto [text, back] = Value(name);
    // After a refusal the model is left alone, so an existing variable must still hold its old
    // value at the next Check.
    const Error err = Handle(name).SetContentScalar(text);
    if (err) {
      // A new variable that does not fit reports the failed store before it.
      ASSERT_TRUE(err.Text() == "OUT OF MEMORY" || err.Text() == "SYNTAX ERROR") << name << ": " << err.Text();
      return;
    }
    scalars[name] = back;
  }

  void Dim() {
    const std::string name = Name("STUV");
    // A bound of 0 is allowed and gives a single element.
    std::vector<int64_t> bounds = {Pick(6)};
    if (Pick(2)) bounds.push_back(Pick(4));
    const Error err = name.ends_with('$') ? vm->CreateStringIndexed(name, bounds, "")
                                          : vm->CreateIndexed(name, Handle(name).Kind, bounds,
                                                              name.ends_with('%') ? VariableValue(Integer2b{})
                                                                                  : VariableValue(Float5b{}));
    // An existing array must be refused for that reason even when memory is short, and the model
    // keeps its old bounds and contents.
    if (arrays.contains(name)) {
      ASSERT_EQ(err.Text(), "REDIM'D ARRAY");
      return;
    }
    if (err) {
      ASSERT_EQ(err.Text(), "OUT OF MEMORY");
      return;
    }
    NewArray(name, bounds);
  }

  void StoreElement() {
    const std::string name = Name("STUV");
    // Taken before the store, since using an array that was never dimensioned may create it, with
    // a bound of 10.
    const bool existed = arrays.contains(name);
    // Sometimes one past the bound, which must fail and change nothing.
    std::vector<int64_t> idx;
    const std::vector<int64_t> bounds = existed ? arrays[name].bounds : std::vector<int64_t>{10};
    for (int64_t b : bounds) idx.push_back(Pick(8) == 0 ? b + 1 : Pick(static_cast<int>(b) + 1));
    const auto [text, back] = Value(name);
    const Error err = Handle(name, VarDriverContext::Array).SetContentByIndex(10, 32767, idx, text);
    // This must come before the error is looked at: a store can create the array and then fail on
    // the subscript or on string space, leaving an array of zero values that the model has to know
    // about.
    if (!existed && vm->ExistsIndexed(name)) NewArray(name, {10});
    // Also false when the array could not be created at all, which is why running out of memory is
    // accepted below.
    bool inBounds = arrays.contains(name);
    for (std::size_t i = 0; inBounds && i < idx.size(); i++) inBounds = idx[i] <= arrays[name].bounds[i];
    if (!inBounds) {
      ASSERT_TRUE(err.Text() == "BAD SUBSCRIPT" || err.Text() == "OUT OF MEMORY") << name << ": " << err.Text();
      return;
    }
    if (err) {
      ASSERT_EQ(err.Text(), "OUT OF MEMORY") << name;
      return;
    }
    arrays[name].texts[Flat(arrays[name], idx)] = back;
  }

  void Check(int step) {
    // Variables, arrays and free space lie in this order, with strings at the top growing down.
    // STREND above FRETOP would mean arrays and strings overlap.
    ASSERT_LE(Cell(VARTAB), Cell(ARRTAB));
    ASSERT_LT(Cell(ARRTAB), Cell(STREND));
    ASSERT_LE(Cell(STREND), Cell(FRETOP));
    ASSERT_LE(Cell(FRETOP), Cell(MEMSIZ));
    for (const auto& [name, text] : scalars) ASSERT_EQ(Text(name), text) << name << " at step " << step;
    for (const auto& [name, a] : arrays) {
      ASSERT_EQ(vm->Dimensions(name), a.bounds);
      const Variable v = Handle(name, VarDriverContext::Array);
      std::vector<int64_t> idx(a.bounds.size(), 0);
      for (const std::string& want : a.texts) {
        ASSERT_EQ(*v.GetContentByIndex(10, 32767, idx), want) << name << " at step " << step;
        // Counts like an odometer, last index fastest, to match the order of texts. With bounds
        // {1, 1}, (0, 1) rolls over to (1, 0).
        for (int i = static_cast<int>(idx.size()) - 1; i >= 0 && ++idx[i] > a.bounds[i]; i--) idx[i] = 0;
      }
    }
  }
};

TEST_F(StoreModel, RandomUseLosesNothing) {
  // Room for a few arrays and strings, so that collections and refusals
  // happen often.
  vm->SetHiBound(0x0900 + 1200);
  // Both counters show that the run was tight enough to mean something; without them a roomy store
  // could pass with no collection at all.
  int collections = 0, nearlyFull = 0;
  for (int step = 0; step < 2000; step++) {
    const int64_t freeBefore = vm->GetFree();
    // Out of ten steps, about one dimensions an array, one collects strings, three store elements
    // and five assign scalars.
    switch (Pick(10)) {
      case 0:
        Dim();
        break;
      case 1:
        vm->CleanStrings();
        break;
      case 2:
      case 3:
      case 4:
        StoreElement();
        break;
      default:
        AssignScalar();
        break;
    }
    // A failed ASSERT returns only from the helper it stands in, so the loop has to stop itself.
    if (HasFatalFailure()) return;
    // Free space that grew during a step is counted as a collection, whether asked for or forced
    // by a store.
    if (vm->GetFree() > freeBefore) collections++;
    if (vm->GetFree() < 60) nearlyFull++;
    // A lost or damaged value stays wrong, so checking every few steps finds it.
    if (step % 4 == 0) Check(step);
    if (HasFatalFailure()) return;
  }
  // The last check in the loop is at step 1996, so this one covers the three steps after it; -1
  // marks it in messages.
  Check(-1);
  EXPECT_GT(collections, 50);
  EXPECT_GT(nearlyFull, 10);
}

}  // namespace
}  // namespace kestrodyn::types
