// Apple Pascal volumes: the probe, the directory, the block map and file
// reads, on volumes the builder lays out.
#include "disk/pascal_volume.h"

#include <gtest/gtest.h>

#include <functional>

#include "disk/image_builder.h"
#include "support/assert_ok.h"
#include "test_support.h"

namespace kestrodyn::disk {
namespace {

using testing::PascalImage;
using testing::PutWord;

// A failed result also gives an empty list, so a case that cares about the error must look at
// Err() itself.
std::vector<std::string> Names(const Result<std::vector<PascalFileEntry>>& r) {
  std::vector<std::string> out;
  if (r.Ok())
    for (const PascalFileEntry& e : *r) out.push_back(e.GetName());
  return out;
}

// An entry over blocks [start, next) using `last` bytes of its last block.
void PutExtent(uint8_t* entry, int start, int next, int last) {
  // The end block is exclusive: start 10 and next 12 cover blocks 10 and 11.
  PutWord(entry, start);
  PutWord(entry + 2, next);
  PutWord(entry + 22, last);
}

// Fills each 512-byte block with its own block number, so a read from the wrong block shows up.
// Blocks(10, 2) is 512 bytes of 10 followed by 512 bytes of 11.
std::vector<uint8_t> Blocks(int from, int count) {
  std::vector<uint8_t> out(static_cast<size_t>(count) * 512);
  for (size_t i = 0; i < out.size(); i++) out[i] = static_cast<uint8_t>(from + static_cast<int>(i / 512));
  return out;
}

// build edits the image before it is wrapped and by default leaves it alone. check has no default,
// and calling an empty std::function throws, so each case must supply one.
struct PascalCase {
  const char* name;
  std::function<void(PascalImage&)> build = [](PascalImage&) {};
  std::function<void(DSKWrapper&)> check;
};

TEST(PascalVolume, EdgeCases) {
  const PascalCase cases[] = {
      {.name = "a volume named PROGS",
       .check =
           [](DSKWrapper& d) {
             // The format must be read before IsPascal is called, because the probe itself leaves
             // Format set to ProDOS, as the last expectation shows.
             EXPECT_EQ(d.Format.ID, DF_PASCAL);
             EXPECT_EQ(d.IsPascal(), std::make_pair(true, std::string("PROGS")));
             EXPECT_EQ(d.Format, GetDiskFormat(DF_PRODOS));
           }},
      {.name = "a name length of 8 is no volume",
       .build = [](PascalImage& p) { p.Block(2)[6] = 8; },
       .check =
           [](DSKWrapper& d) {
             // Setting the layout by hand makes the probe read the DOS-ordered image in its own
             // order, so the refusal comes from the name length and not from misplaced blocks.
             d.Layout = SO_DOS33;
             EXPECT_FALSE(d.IsPascal().first);
           }},
      {.name = "a name holding a colon is no volume",
       .build = [](PascalImage& p) { p.Block(2)[9] = ':'; },
       .check =
           [](DSKWrapper& d) {
             EXPECT_NE(d.Format.ID, DF_PASCAL);
             d.Layout = SO_DOS33;
             EXPECT_FALSE(d.IsPascal().first);
             // The probe sets Format even when it finds no volume, so a caller cannot rely on
             // Format surviving the call.
             EXPECT_EQ(d.Format, GetDiskFormat(DF_PRODOS));
           }},
      {.name = "a 0 ends the name early",
       .build =
           [](PascalImage& p) {
             // Seven is the longest length accepted, one below the refused 8. copy_n takes an
             // explicit count because the literal has a 0 inside it, where a C string copy would
             // stop.
             p.Block(2)[6] = 7;
             std::copy_n("ABC\0DEF", 7, p.Block(2) + 7);
           },
       .check = [](DSKWrapper& d) { EXPECT_EQ(d.IsPascal(), std::make_pair(true, std::string("ABC"))); }},
      {.name = "an empty name is a volume that identification passes over",
       .build = [](PascalImage& p) { p.Block(2)[7] = 0; },
       .check =
           [](DSKWrapper& d) {
             // Identification demands a name as well as a successful probe, so the same disk is
             // passed over there and yet accepted by the direct call below.
             EXPECT_NE(d.Format.ID, DF_PASCAL);
             d.Layout = SO_DOS33;
             EXPECT_EQ(d.IsPascal(), std::make_pair(true, std::string()));
           }},
      {.name = "a four-block directory holds 77 entries, whatever the header counts",
       .build =
           [](PascalImage& p) {
             // Four blocks hold 2048 / 26 = 78 records, and the first is the volume header, which
             // leaves 77. The count of 500 must not carry the walk past the directory's end.
             for (int i = 0; i < 77; i++) p.AddFile("F" + std::to_string(i), 5, {1});
             PutWord(p.Block(2) + 16, 500);
           },
       .check =
           [](DSKWrapper& d) {
             std::vector<std::string> names = Names(d.GetCatalogPascal("*"));
             ASSERT_EQ(names.size(), 77u);
             EXPECT_EQ(names.back(), "F76");
           }},
      {.name = "patterns match anywhere in the name, any case",
       .build =
           [](PascalImage& p) {
             for (const char* n : {"SYSTEM.APPLE", "Notes", "boot", "X?Y"}) p.AddFile(n, 5, {1});
           },
       .check =
           [](DSKWrapper& d) {
             EXPECT_EQ(Names(d.GetCatalogPascal("*")).size(), 4u);
             EXPECT_EQ(Names(d.GetCatalogPascal("A")), (std::vector<std::string>{"SYSTEM.APPLE"}));
             EXPECT_EQ(Names(d.GetCatalogPascal("O")), (std::vector<std::string>{"Notes", "boot"}));
             EXPECT_EQ(Names(d.GetCatalogPascal("b??t")), (std::vector<std::string>{"boot"}));
             // The match is not anchored at the end: "s*.a" is satisfied by "SYSTEM.A" and the
             // rest of the name does not matter.
             EXPECT_EQ(Names(d.GetCatalogPascal("s*.a")), (std::vector<std::string>{"SYSTEM.APPLE"}));
           }},
      {.name = "a directory ending below block 2 or past block 34 is corrupt",
       .build = [](PascalImage& p) { PutWord(p.Block(2) + 2, 35); },
       .check =
           [](DSKWrapper& d) {
             EXPECT_EQ(d.GetCatalogPascal("*").Err().Text(), "Directory appears corrupt");
             // On a corrupt directory the map still has an entry for each of the 280 blocks, all
             // false, so callers must check err before they read it as an empty disk.
             UsedMap m = d.GetUsedBitmapPascal();
             EXPECT_EQ(m.err.Text(), "Directory appears corrupt");
             EXPECT_EQ(m.used, std::vector<bool>(280, false));
           }},
      {.name = "file sizes and reads by the used bytes of the last block",
       .build =
           [](PascalImage& p) {
             // The data goes straight into blocks 10 and 11. The entries are added without
             // content, and PutExtent then overwrites their block range, which allows overlapping
             // and impossible extents.
             std::copy_n(Blocks(10, 2).begin(), 1024, p.Block(10));
             PutExtent(p.AddFile("TWO", 2, {}), 10, 12, 100);
             PutExtent(p.AddFile("NONE", 3, {}), 10, 11, 0);
             PutExtent(p.AddFile("PAST", 3, {}), 270, 290, 10);
           },
       .check =
           [](DSKWrapper& d) {
             Result<std::vector<PascalFileEntry>> files = d.GetCatalogPascal("");
             ASSERT_OK(files);
             ASSERT_EQ(files->size(), 3u);
             const PascalFileEntry& two = (*files)[0];
             // One full block plus 100 bytes of the last: 512 + 100 = 612.
             EXPECT_EQ(two.GetFileSize(), 612);
             EXPECT_EQ(two.GetType().String(), "Code");
             std::vector<uint8_t> want = Blocks(10, 2);
             want.resize(612);
             EXPECT_EQ(d.ReadPascalFile(two).bytes, want);
             EXPECT_TRUE(d.ReadPascalFile((*files)[1]).bytes.empty());
             // Blocks 270 to 289 run past the 280-block volume. The read gives nothing at all, not
             // the part that exists, and reports no error.
             BytesRead past = d.ReadPascalFile((*files)[2]);
             EXPECT_TRUE(past.bytes.empty());
             EXPECT_OK(past.err);
             UsedMap m = d.GetUsedBitmapPascal();
             // NONE shares block 10 with TWO, PAST adds nothing, and the directory's own blocks
             // are not marked, so only two remain.
             EXPECT_EQ(std::count(m.used.begin(), m.used.end(), true), 2);
             EXPECT_TRUE(m.used[10] && m.used[11]);
           }},
  };
  for (const PascalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new image for each case keeps one case's damage out of the next.
    PascalImage image("PROGS");
    c.build(image);
    testing::CheckUnchanged(image.DOSOrdered(), "pascal.dsk", c.check);
  }
}

}  // namespace
}  // namespace kestrodyn::disk
