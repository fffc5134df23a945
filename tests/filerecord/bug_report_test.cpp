/*
 * Checks that a bug report survives the trip to BSON or JSON and back, and that the decoders cope
 * with bad input. One sample report, filled with values that are awkward to encode, goes through
 * both formats and is compared whole with the original. Other tests hand over cut, altered,
 * mistyped or deeply nested input and expect an error in the result, or at least no crash. The
 * last test covers dates outside the range the clock can hold.
 */
#include "filerecord/bug_report.h"
#include "support/assert_ok.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>


namespace kestrodyn::filerecord {
namespace {

BugTime At(int64_t ms) { return BugTime(std::chrono::milliseconds(ms)); }

BugReport Sample() {
  BugReport r;
  r.ID = "64b0c0ffee";
  // Too large for 32 bits, so a decoder that narrows the number fails the comparison.
  r.DefectID = -5'000'000'000;
  r.State = BugStateRetest;
  r.Type = BugTypeFeature;
  r.Summary = "Crash \"quoted\"";
  r.Body = "line 1\r\nline 2 \xC3\xA9";
  r.Creator = "system";
  r.Created = At(1'700'000'000'123);
  r.Filepath = "/local";
  r.Filename = "hello.apl";
  r.Assigned = "bob";
  r.Comments = {{.User = "ann", .Content = "seen", .Created = At(1'700'000'001'000)}};
  // The bytes 0xFF and 0x80 are not valid UTF-8, so the content must travel as binary, or as
  // base64 in JSON. The time of -1500 ms lies before 1970 and off a whole second, which catches
  // rounding towards zero.
  r.Attachments = {{.Name = "state.frz", .Content = {0, 1, 2, 0xFF, 0x80}, .Created = At(-1500)},
                   {.Name = "empty", .Content = {}, .Created = At(0)}};
  return r;
}

TEST(BugReport, TypeAndStateTexts) {
  EXPECT_EQ(BugTypeString(0), "Bug");
  EXPECT_EQ(BugTypeString(1), "Feature");
  EXPECT_EQ(BugTypeString(7), "Invalid");
  const char* states[] = {"New", "Open", "Progress", "Waiting", "Retest", "Fixed", "Closed", "Invalid"};
  for (int s = 0; s < 8; ++s) EXPECT_EQ(BugStateString(s), states[s]);
  EXPECT_EQ(BugStateString(-1), "Invalid");
}

TEST(BugReport, BSONRoundTrip) {
  BugReport r = Sample();
  auto back = BugReport::FromBSON(r.ToBSON());
  ASSERT_OK(back);
  EXPECT_EQ(*back, r);
  auto empty = BugReport::FromBSON(BugReport{}.ToBSON());
  ASSERT_OK(empty);
  EXPECT_EQ(*empty, BugReport{});
}

TEST(BugReport, BSONRejectsDamage) {
  auto doc = Sample().ToBSON();
  EXPECT_FALSE(BugReport::FromBSON({}).Ok());
  // The length word at the front still states the full size, so the shortened data contradicts it.
  EXPECT_FALSE(BugReport::FromBSON(std::span(doc).first(doc.size() - 3)).Ok());
  auto lying = doc;
  lying[0] = 0xFF;  // a length beyond the data
  EXPECT_FALSE(BugReport::FromBSON(lying).Ok());
  for (size_t i = 4; i < doc.size(); i += 7) {  // no flipped byte may crash the decoder
    auto bad = doc;
    bad[i] ^= 0x5A;
    (void)BugReport::FromBSON(bad);
  }
}

TEST(BugReport, JSONRoundTripAndList) {
  BugReport r = Sample();
  auto back = BugReport::FromJSON(r.ToJSON());
  ASSERT_OK(back);
  EXPECT_EQ(*back, r);
  EXPECT_NE(r.ToJSON().find("\"Created\":\"2023-11-14T22:13:20.123Z\""), std::string::npos) << r.ToJSON();

  auto list = BugReportsFromJSON("[" + r.ToJSON() + "," + BugReport{}.ToJSON() + "]");
  ASSERT_OK(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0], r);
  EXPECT_TRUE(BugReportsFromJSON("null")->empty());
}

TEST(BugReport, JSONFromTheServiceWithOffsetsAndNulls) {
  // 03:04:05 at +01:00 is 02:04:05Z, the same instant as the attachment's time. The base64 text
  // AAH/ decodes to 0, 1, 0xFF. A null list and an unknown member are both accepted.
  auto r = BugReport::FromJSON(
      R"({"DefectID":12,"Summary":"x","Created":"2024-01-02T03:04:05+01:00","Comments":null,"Extra":[1,2],)"
      R"("Attachments":[{"Name":"a","Content":"AAH/","Created":"2024-01-02T02:04:05Z"}]})");
  ASSERT_OK(r);
  EXPECT_EQ(r->DefectID, 12);
  EXPECT_EQ(r->Created, r->Attachments.at(0).Created);
  EXPECT_EQ(r->Attachments[0].Content, (std::vector<uint8_t>{0, 1, 0xFF}));
  // Each text breaks one rule: unfinished object, array for an object, string for a number,
  // unreadable time, a lone base64 character (six bits, less than a byte), object for a list.
  for (std::string bad : {"{", "[]", R"({"DefectID":"12"})", R"({"Created":"yesterday"})",
                          R"({"Attachments":[{"Content":"A"}]})", R"({"Comments":{}})"})
    EXPECT_FALSE(BugReport::FromJSON(bad).Ok()) << bad;
  EXPECT_FALSE(BugReportsFromJSON("{}").Ok());
}

// Text from the service nesting past the bound is refused, however deep.
TEST(BugReport, JSONNestingIsBounded) {
  const auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  const std::string deep = nested(200000);
  EXPECT_FALSE(BugReport::FromJSON(deep).Ok());
  EXPECT_FALSE(BugReportsFromJSON(deep).Ok());
  // The depth sits under a member the reader otherwise ignores, in a list that is valid apart from
  // that, so skipping unknown values must be bounded too.
  EXPECT_FALSE(BugReportsFromJSON(R"([{"Comments":[{"User":"a"}],"Extra":)" + deep + "}]").Ok());
}

// A year the clock cannot count is held at the clock's end, as the BSON form holds it.
TEST(BugReport, JSONTimesPastTheClockAreClamped) {
  const struct {
    const char* created;
    BugTime want;
  } cases[] = {
      {.created = "2300-01-01T00:00:00Z", .want = BugTimeFromMillis(INT64_MAX)},
      {.created = "9999-12-31T23:59:59.999Z", .want = BugTimeFromMillis(INT64_MAX)},
      {.created = "1600-01-01T00:00:00Z", .want = BugTimeFromMillis(INT64_MIN)},
      {.created = "2262-01-01T00:00:00Z", .want = At(9'214'646'400'000)},
  };
  for (const auto& c : cases) {
    auto r = BugReport::FromJSON(std::string(R"({"Created":")") + c.created + "\"}");
    ASSERT_OK(r) << c.created;
    EXPECT_EQ(r->Created, c.want) << c.created;
  }
  // Shows that the clamped end lies after the last date above that is kept exactly; a wrapped
  // value would fall below it.
  EXPECT_GT(BugTimeFromMillis(INT64_MAX), At(9'214'646'400'000));
}

}  // namespace
}  // namespace kestrodyn::filerecord
