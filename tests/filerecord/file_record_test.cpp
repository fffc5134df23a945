// File records: reads from the read position and the BSON cache form.
#include "filerecord/file_record.h"
#include "support/assert_ok.h"

#include <gtest/gtest.h>

#include <random>

namespace kestrodyn::filerecord {
namespace {

// Each call copies at most the buffer's size and moves PositionRead on: five bytes give 3, then 2,
// and the end is reported as an error with the text EOF, not as a count of zero.
TEST(FileRecord, ReadBytesAdvancesAndEndsWithEOF) {
  FileRecord r{.Content = {1, 2, 3, 4, 5}};
  uint8_t buf[3];
  Result<int> n = r.ReadBytes(buf);
  ASSERT_OK(n);
  EXPECT_EQ(*n, 3);
  n = r.ReadBytes(buf);
  ASSERT_OK(n);
  EXPECT_EQ(*n, 2);
  EXPECT_EQ(buf[1], 5);
  EXPECT_EQ(r.ReadBytes(buf).Err().Text(), "EOF");
  // Positions before the start or past the end must give EOF too, without indexing Content.
  r.PositionRead = -1;
  EXPECT_EQ(r.ReadBytes(buf).Err().Text(), "EOF");
  r.PositionRead = 99;
  EXPECT_EQ(r.ReadBytes(buf).Err().Text(), "EOF");
}

TEST(FileRecord, BSONRoundTripsEveryField) {
  // The zero bytes inside and at the end of Content show that it is stored by length, and the
  // empty metadata value must not be dropped.
  FileRecord r{.FileName = "hello.apl",
               .FilePath = "local/games",
               .Content = {0, 1, 0xFF, 0},
               .ContentSize = 4,
               .PositionRead = -1,
               .PositionWrite = 2,
               .RecordSize = 80,
               .Locked = true,
               .Address = 0x2000,
               .MetaData = {{"owner", "me"}, {"kind", ""}}};
  std::vector<uint8_t> bytes = r.MarshalBSON();
  Result<FileRecord> back = FileRecord::UnmarshalBSON(bytes);
  ASSERT_OK(back);
  EXPECT_EQ(*back, r);
  // The field names are the lower-cased ones.
  const std::string raw(bytes.begin(), bytes.end());
  // BSON ends each element name with a zero byte. Searching with it keeps "content" from matching
  // the start of "contentsize".
  for (const char* key : {"filename", "filepath", "content", "contentsize", "positionread", "positionwrite",
                          "recordsize", "locked", "address", "metadata"})
    EXPECT_NE(raw.find(std::string(key) + '\0'), std::string::npos) << key;
}

TEST(FileRecord, BSONRefusesTruncatedOrForgedData) {
  const std::vector<uint8_t> good = FileRecord{.FileName = "x", .Content = {1, 2, 3}}.MarshalBSON();
  for (size_t n = 0; n < good.size(); n++) {
    EXPECT_FALSE(FileRecord::UnmarshalBSON(std::span(good).first(n)).Ok()) << n;
  }
  // A length word that claims more than there is.
  std::vector<uint8_t> longer = good;
  longer[0] += 10;
  EXPECT_FALSE(FileRecord::UnmarshalBSON(longer).Ok());
  // A binary element whose own length runs past the document.
  std::vector<uint8_t> forged = good;
  const std::string raw(good.begin(), good.end());
  // Skips the seven letters and the zero byte to reach the low byte of the little-endian length,
  // which goes from 3 to 240.
  const size_t at = raw.find(std::string("content") + '\0') + 8;
  forged[at] = 0xF0;
  EXPECT_FALSE(FileRecord::UnmarshalBSON(forged).Ok());
  // A field of the wrong type.
  std::vector<uint8_t> typed = good;
  // In BSON the type byte stands directly before the element name, hence name - 1 below; the check
  // on name keeps that index from wrapping.
  const size_t name = raw.find(std::string("filename") + '\0');
  ASSERT_TRUE(name != std::string::npos && name > 0);
  typed.at(name - 1) = 0x08;  // bool
  EXPECT_FALSE(FileRecord::UnmarshalBSON(typed).Ok());
}

TEST(FileRecord, BSONSurvivesCorruptedBytes) {
  const std::vector<uint8_t> good =
      FileRecord{.FileName = "x", .Content = {1, 2, 3}, .MetaData = {{"k", "v"}}}.MarshalBSON();
  // The fixed seed makes each run damage the same bytes, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int i = 0; i < 5000; i++) {
    std::vector<uint8_t> bad = good;
    for (int n = 0; n < 3; n++) bad[rng() % bad.size()] = static_cast<uint8_t>(rng());
    Result<FileRecord> r = FileRecord::UnmarshalBSON(bad);
    // Damage may land in a value and still decode, so success is allowed, but the content can
    // never be larger than the input it came from.
    if (r.Ok()) {
      EXPECT_LE(r->Content.size(), bad.size());
    }
  }
}

}  // namespace
}  // namespace kestrodyn::filerecord
