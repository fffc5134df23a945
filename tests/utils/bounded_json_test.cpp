/*
 * Exercises the bounded JSON reader and the writer together. Tables of texts fix what the reader
 * accepts, with its limits on depth and size, and how a number reads as text, double and integers.
 * Numbers too large for a double are refused by default and kept on request. The last tests feed
 * the writer's output back to the reader, so a change to either side's escaping or number format
 * shows up here.
 */
#include "utils/bounded_json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include "support/json_doubles.h"

namespace kestrodyn::utils {
namespace {

// Wraps inner in depth containers: Nested(2, '[', "1", ']') gives [[1]], and with braces each
// level is a member named a, as in {"a":{"a":1}}. An empty inner is valid JSON inside brackets but
// not after a brace level's colon.
std::string Nested(size_t depth, char open, const std::string& inner, char close) {
  std::string s;
  for (size_t i = 0; i < depth; ++i) s += open == '{' ? std::string("{\"a\":") : std::string(1, open);
  s += inner;
  return s + std::string(depth, close);
}

TEST(BoundedJSON, TakesOneValueWithinItsBounds) {
  struct Case {
    std::string text;
    bool ok;
    // When set, whatever follows the first complete value is ignored, even a NUL byte. A NUL
    // inside the value still fails. The texts with a NUL are built with explicit lengths, since a
    // plain literal would end at it.
    bool stopAtEnd = false;
  } cases[] = {
      {.text = "null", .ok = true},
      {.text = " [1, \"a\", {\"b\": [true, false, null]}] ", .ok = true},
      {.text = "", .ok = false},
      {.text = "[1,]", .ok = false},
      {.text = "{\"a\"}", .ok = false},
      {.text = "[1] [2]", .ok = false},
      {.text = "[1] [2]", .ok = true, .stopAtEnd = true},
      {.text = "[1] garbage", .ok = true, .stopAtEnd = true},
      {.text = "\"\x01\"", .ok = false},  // a control character unescaped
      {.text = std::string("[1]\0", 4), .ok = false},
      {.text = std::string("[1]\0[2]", 7), .ok = true, .stopAtEnd = true},
      {.text = std::string("[1\0]", 4), .ok = false, .stopAtEnd = true},
      {.text = "[1e400]", .ok = false},  // no double holds it
      {.text = Nested(kMaxJSONDepth, '[', "1", ']'), .ok = true},
      {.text = Nested(kMaxJSONDepth + 1, '[', "1", ']'), .ok = false},
      {.text = Nested(kMaxJSONDepth, '{', "1", '}'), .ok = true},
      {.text = Nested(kMaxJSONDepth + 1, '{', "1", '}'), .ok = false},
      // Far past the bound: refused at the bound, so the reader's recursion never gets deeper.
      {.text = Nested(120000, '[', "", ']'), .ok = false},
      {.text = Nested(120000, '{', "1", '}'), .ok = false},
      {.text = std::string(120000, '['), .ok = false},
      {.text = "[" + std::string(kMaxJSONBytes, ' ') + "]", .ok = false},
  };
  for (const Case& c : cases) {
    // Only the first 80 characters go into the message, because some texts run to 120000
    // characters or more.
    EXPECT_EQ(ParseBoundedJSON(c.text, c.stopAtEnd).has_value(), c.ok) << c.text.substr(0, 80);
  }
}

// A repeated name is not merged: both b members stay in Keys(), and Find returns the earlier one.
TEST(BoundedJSON, KeepsMembersInOrderAndFindsTheFirst) {
  auto v = ParseBoundedJSON(R"({"b":1,"a":"x\u00e9\n","b":2,"c":[]})");
  ASSERT_TRUE(v && v->IsObject());
  EXPECT_EQ(v->Keys(), (std::vector<std::string>{"b", "a", "b", "c"}));
  EXPECT_EQ(v->Find("b")->Text(), "1");
  EXPECT_EQ(v->Find("a")->Text(), "x\xC3\xA9\n");
  EXPECT_TRUE(v->Find("c")->IsArray());
  EXPECT_EQ(v->Find("d"), nullptr);
  EXPECT_EQ((*v)[0].Find("b"), nullptr);  // a number has no members
}

TEST(BoundedJSON, NumbersReadAsWritten) {
  struct Case {
    const char* text;
    // An absent value means the accessor must return none. Integers follow the spelling, not the
    // value: 1.0 and 1e2 are whole but have no integer, and -0 is a signed 0 but not an unsigned
    // one.
    std::optional<double> d = std::nullopt;
    std::optional<int64_t> i = std::nullopt;
    std::optional<uint64_t> u = std::nullopt;
  } cases[] = {
      {.text = "0", .d = 0.0, .i = 0, .u = 0},
      {.text = "-0", .d = -0.0, .i = 0},
      {.text = "-0.0", .d = -0.0},
      {.text = "33e-300", .d = 33e-300},
      {.text = "1e-400", .d = 0.0},    // below every denormal: zero
      {.text = "-1e-400", .d = -0.0},
      {.text = "0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
               "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
               "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
               "00000000000000000000000000000000000000000000000000001",
       .d = 0.0},
      {.text = "1.0", .d = 1.0},
      {.text = "1e2", .d = 100.0},
      {.text = "-9223372036854775808", .d = -9223372036854775808.0, .i = INT64_MIN},
      {.text = "18446744073709551615", .d = 18446744073709551615.0, .u = UINT64_MAX},
      {.text = "18446744073709551616", .d = 18446744073709551616.0},
  };
  for (const Case& c : cases) {
    auto v = ParseBoundedJSON(std::string("[") + c.text + "]");
    ASSERT_TRUE(v) << c.text;
    const JSONValue& n = (*v)[0];
    EXPECT_EQ(n.Text(), c.text);
    ASSERT_EQ(n.Double().has_value(), c.d.has_value()) << c.text;
    if (c.d) {
      // Bits are compared because -0.0 == 0.0 would hide a lost sign. The double alone can't tell
      // 18446744073709551615 from 18446744073709551616, as both round to 2^64; the text and Uint64
      // checks do.
      EXPECT_EQ(std::bit_cast<uint64_t>(*n.Double()), std::bit_cast<uint64_t>(*c.d)) << c.text;
    }
    EXPECT_EQ(n.Int64(), c.i) << c.text;
    EXPECT_EQ(n.Uint64(), c.u) << c.text;
  }
  // No conversion between kinds: a string of digits has no double, and true has no integer.
  auto s = ParseBoundedJSON("[\"1\",true]");
  EXPECT_FALSE((*s)[0].Double());
  EXPECT_FALSE((*s)[1].Int64());
}

// Kept, a number no double holds reads as written, a number whose Double() is none, and the rest of the text is
// read as ever; what is not JSON stays refused.
TEST(BoundedJSON, HugeNumbersKeptReadAsWritten) {
  // A 1 with 400 zeros, times 10^-300, is 1e100. It fits a double although its digits before the
  // exponent do not, so range must be judged on the whole number.
  const std::string manyDigits = "1" + std::string(400, '0') + "e-300";
  struct Case {
    std::string text;
    bool ok;
    std::vector<std::string> numbers = {};  // the texts of the numbers, in order
    bool stopAtEnd = false;
  } cases[] = {
      {.text = "[1e400]", .ok = true, .numbers = {"1e400"}},
      {.text = R"({"P":[1e400,1,-1E+999],"Z":3})", .ok = true, .numbers = {"1e400", "1", "-1E+999", "3"}},
      {.text = R"(["1e400 \" 1e400",2e400, 0.5])", .ok = true, .numbers = {"2e400", "0.5"}},
      {.text = "[" + manyDigits + "," + std::string(400, '9') + "]", .ok = true,
       .numbers = {manyDigits, std::string(400, '9')}},
      {.text = "[1e400] 5e999", .ok = true, .numbers = {"1e400"}, .stopAtEnd = true},
      {.text = "[1e400 2]", .ok = false},
      {.text = "[1e400x]", .ok = false},
      {.text = "[01e400]", .ok = false},
      {.text = "[1e400,]", .ok = false},
      {.text = "{1e400:1}", .ok = false},
      {.text = "[-]", .ok = false},
      {.text = "[1.e400]", .ok = false},
  };
  for (const Case& c : cases) {
    auto v = ParseBoundedJSON(c.text, c.stopAtEnd, HugeNumbers::Kept);
    ASSERT_EQ(v.has_value(), c.ok) << c.text.substr(0, 80);
    if (!v) continue;
    // Each accepted case holds at least one number beyond a double's range, so the same text must
    // fail under the default setting. Refused cases have already left the loop.
    EXPECT_FALSE(ParseBoundedJSON(c.text, c.stopAtEnd)) << "refused unless kept: " << c.text.substr(0, 80);
    std::vector<std::string> numbers;
    // The lambda takes itself as a parameter in order to recurse. Items() also yields an object's
    // member values, which is how the 3 under Z is collected; digits inside strings are not
    // numbers and stay out.
    const auto collect = [&](const auto& self, const JSONValue& j) -> void {
      if (j.IsNumber()) numbers.push_back(j.Text());
      for (const JSONValue& e : j.Items()) self(self, e);
    };
    collect(collect, *v);
    EXPECT_EQ(numbers, c.numbers) << c.text.substr(0, 80);
  }
  // Too large and too small differ: 1e400 has no double, while 1e-400 reads as zero.
  auto v = ParseBoundedJSON(R"({"P":[1e400,-1e400,1e-400],"Z":3})", false, HugeNumbers::Kept);
  ASSERT_TRUE(v);
  const JSONValue& p = *v->Find("P");
  EXPECT_FALSE(p[0].Double());
  EXPECT_FALSE(p[1].Double());
  EXPECT_FALSE(p[0].Int64());
  EXPECT_EQ(p[2].Double(), 0.0);
  EXPECT_EQ(v->Find("Z")->Double(), 3.0);
  EXPECT_EQ(ParseBoundedJSON("[" + manyDigits + "]", false, HugeNumbers::Kept)->Items()[0].Double(), 1e100);
}

// What the writer writes reads back to the same double, bit for bit, alone and inside containers.
TEST(BoundedJSON, DoublesRoundTripThroughTheWriter) {
  // Each double is written twice in a row, so the separator after a number is covered as well as
  // the digits.
  for (double d : kestrodyn::testing::RoundTripDoubles()) {
    JSONWriter w;
    w.StartObject();
    w.Key("v");
    w.StartArray();
    ASSERT_TRUE(w.Double(d));
    ASSERT_TRUE(w.Double(d));
    w.EndArray();
    w.EndObject();
    auto v = ParseBoundedJSON(w.Text());
    ASSERT_TRUE(v) << w.Text();
    for (const JSONValue& e : v->Find("v")->Items()) {
      ASSERT_TRUE(e.Double()) << w.Text();
      EXPECT_EQ(std::bit_cast<uint64_t>(*e.Double()), std::bit_cast<uint64_t>(d)) << w.Text();
    }
  }
  JSONWriter w;
  // JSON has no form for NaN or the infinities. The writer must return false and add nothing,
  // which the empty text below confirms.
  for (double bad : {NAN, INFINITY, -INFINITY}) EXPECT_FALSE(w.Double(bad));
  EXPECT_EQ(w.Text(), "");
}

TEST(BoundedJSON, StringsAndValuesRoundTrip) {
  // The length 17 counts the bytes up to \xa9, and the NUL is appended separately. The lone \xff
  // is not valid UTF-8, yet it must come back unchanged beside the valid pair C3 A9.
  const std::string bytes = std::string("q\"b\\s/\b\f\n\r\t\x01\x1f\x7f\xff\xc3\xa9", 17) + std::string(1, '\0');
  JSONWriter w;
  w.StartArray();
  w.String(bytes);
  w.Int64(INT64_MIN);
  w.Uint64(UINT64_MAX);
  w.Bool(true);
  w.Null();
  w.StartObject();
  w.EndObject();
  w.EndArray();
  // The quote inside the string is followed by b, so the first quote and comma together mark the
  // string's end. The comparison thus covers what follows, whichever escapes the writer chose.
  EXPECT_EQ(w.Text().substr(w.Text().find("\",")),
            "\",-9223372036854775808,18446744073709551615,true,null,{}]");
  auto v = ParseBoundedJSON(w.Text());
  ASSERT_TRUE(v) << w.Text();
  EXPECT_EQ((*v)[0].Text(), bytes);
  // A value read is written again as it came, its numbers in their own digits.
  const std::string text = R"({"a":[1.50,-0,1E2,"x"],"b":{"c":null,"d":false}})";
  // Going through a double would turn 1.50 into 1.5 and lose the capital E of 1E2, so equality
  // shows that the number's own text is copied.
  JSONWriter again;
  again.Value(*ParseBoundedJSON(text));
  EXPECT_EQ(again.Text(), text);
}

}  // namespace
}  // namespace kestrodyn::utils
