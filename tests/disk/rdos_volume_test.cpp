// SSI RDOS disks: the three variants, the catalog, the sector map and file
// reads, on disks the builder lays out.
#include "disk/rdos_volume.h"

#include <gtest/gtest.h>

#include <functional>

#include "disk/image_builder.h"
#include "test_support.h"

namespace kestrodyn::disk {
namespace {

using testing::RDOSImage;

// An error and an empty catalog look the same here.
std::vector<std::string> Names(const Result<std::vector<RDOSFileDescriptor>>& r) {
  return r.Ok() ? testing::NamesOf(*r) : std::vector<std::string>{};
}

// 251 does not divide 256, so each sector starts at a different value: the second begins with 256
// % 251 = 5. Sectors read in the wrong order therefore show up.
std::vector<uint8_t> Counting(size_t n) {
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; i++) out[i] = static_cast<uint8_t>(i % 251);
  return out;
}

// Anything but exactly one match is a test failure. With no match the caller gets a default
// descriptor, so its later reads work on an empty file description.
RDOSFileDescriptor Named(DSKWrapper& d, const std::string& name) {
  Result<std::vector<RDOSFileDescriptor>> files = d.GetCatalogRDOS(name);
  EXPECT_TRUE(files.Ok() && files->size() == 1) << name;
  return files.Ok() && !files->empty() ? (*files)[0] : RDOSFileDescriptor();
}

// variant selects the disk the builder makes: 1 is RDOS 3 on 16 sectors, 2 is RDOS 3.2 on 13
// sectors, and 3, the default, is RDOS 3.3.
struct RDOSCase {
  const char* name;
  int variant = 3;
  std::function<void(RDOSImage&)> build = [](RDOSImage&) {};
  std::function<void(DSKWrapper&)> check;
};

TEST(RDOSVolume, EdgeCases) {
  const RDOSCase cases[] = {
      {.name = "RDOS 3.2 on 13 sectors",
       .variant = 2,
       .check =
           [](DSKWrapper& d) {
             EXPECT_EQ(d.RDOSFormat.String(), "RDOS32");
             EXPECT_EQ(d.Format.ID, DF_RDOS_32);
             EXPECT_EQ(d.Layout, SO_DOS33_SKEW);
             EXPECT_EQ(d.RDOSFormat.Spec()->SectorMax, 13);
           }},
      {.name = "RDOS 3 on 16 sectors",
       .variant = 1,
       .check =
           [](DSKWrapper& d) {
             EXPECT_EQ(d.RDOSFormat.String(), "RDOS3");
             EXPECT_EQ(d.Format.ID, DF_RDOS_3);
             EXPECT_EQ(d.Layout, SO_DOS33_SKEW);
           }},
      {.name = "RDOS 3.3",
       .check =
           [](DSKWrapper& d) {
             EXPECT_EQ(d.RDOSFormat.String(), "RDOS33");
             EXPECT_EQ(d.Format.ID, DF_RDOS_33);
             // Only the 3.3 disk is expected to use the ProDOS skew; the other two variants use
             // the DOS 3.3 skew.
             EXPECT_EQ(d.Layout, SO_PRODOS_SKEW);
             EXPECT_EQ(d.CurrentSectorOrder, PRODOS_SECTOR_ORDER);
           }},
      {.name = "the 3.3 signature on a 13-sector image is not RDOS",
       .variant = 2,
       .build = [](RDOSImage& r) { r.bytes[3328 + 5] = 0xB3; },
       .check =
           [](DSKWrapper& d) {
             // The changed byte is at offset 5 of track 1, which starts at 13 * 256 = 3328 on this
             // image. After the failed probe the sector map and file reads must come back empty,
             // even for a default descriptor.
             EXPECT_EQ(d.IsRDOS(), std::make_pair(false, disk::RDOSFormat{0}));
             EXPECT_EQ(d.RDOSFormat.String(), "Unknown");
             EXPECT_TRUE(d.GetUsedBitmap().used.empty());
             EXPECT_TRUE(d.ReadRDOSFile(RDOSFileDescriptor()).bytes.empty());
           }},
      {.name = "an unused entry ends the catalog; deleted ones are passed over",
       .build =
           [](RDOSImage& r) {
             r.AddFile("ONE", 0xC1, 100, {1});
             // There are two ways to be deleted: a first name byte of 0x80, as here, or the type
             // 0xA0, as on the next line. Both are skipped, and TWO after them is still listed.
             r.AddFile("GONE", 0xC1, 101, {1})[0] = 0x80;
             r.AddFile("ERASED", 0xA0, 102, {1});
             r.AddFile("TWO", 0xD4, 103, {1});
             // Type 0 marks an unused entry and stops the walk, so AFTER stays hidden although it
             // is a valid file.
             r.AddFile("LOST", 0x00, 104, {1});
             r.AddFile("AFTER", 0xC2, 105, {1});
           },
       .check =
           [](DSKWrapper& d) {
             EXPECT_EQ(Names(d.GetCatalogRDOS("*")), (std::vector<std::string>{"RDOS 3.1 SYSTEM.s", "ONE.a", "TWO.t"}));
             // The pattern matches in any case and need not include the extension.
             EXPECT_EQ(Names(d.GetCatalogRDOS("o?e")), std::vector<std::string>{"ONE.a"});
           }},
      {.name = "names keep their case, and the unadorned name its blanks",
       .build = [](RDOSImage& r) { r.AddFile("HELLO", 0xC1, 100, {1}); },
       .check =
           [](DSKWrapper& d) {
             RDOSFileDescriptor fd = Named(d, "hello");
             EXPECT_EQ(fd.Name(), "HELLO.a");
             // The name field is 24 characters, so HELLO is followed by 19 blanks.
             EXPECT_EQ(fd.NameUnadorned(), "HELLO" + std::string(19, ' '));
             EXPECT_EQ(fd.Type().String(), "Applesoft");
           }},
      {.name = "RDOS 3.2: sector number 27 is track 2, sector 1",
       .variant = 2,
       .build = [](RDOSImage& r) { r.AddFile("AT27", 0xC2, 27, Counting(256)); },
       .check =
           [](DSKWrapper& d) {
             // Sector numbers run on across tracks. With 13 sectors to a track, 27 = 2 * 13 + 1;
             // the next case has 16 to a track, where 27 = 16 + 11.
             EXPECT_EQ(d.ReadRDOSFile(Named(d, "AT27")).bytes, Counting(256));
             UsedMap m = d.GetUsedBitmap();
             // The map has one entry for each sector, indexed by that same running number: 13 * 35
             // = 455.
             ASSERT_EQ(m.used.size(), 13u * 35);
             EXPECT_TRUE(m.used[27]);
           }},
      {.name = "RDOS 3.3: sector number 27 is track 1, sector 11",
       .build = [](RDOSImage& r) { r.AddFile("AT27", 0xC2, 27, Counting(256)); },
       .check = [](DSKWrapper& d) { EXPECT_EQ(d.ReadRDOSFile(Named(d, "AT27")).bytes, Counting(256)); }},
      {.name = "reads stop at the length, and at the sectors",
       .build =
           [](RDOSImage& r) {
             r.AddFile("SHORT", 0xD4, 200, Counting(300));
             uint8_t* e = r.AddFile("LONG", 0xD4, 210, Counting(512));
             // Bytes 28 and 29 hold the length: 1000 is 0x3E8, stored as 0xE8 and 0x03. The entry
             // still owns two sectors, so the read ends at 512.
             e[28] = 1000 & 0xFF;
             e[29] = 1000 >> 8;
             // A disk has 35 * 16 = 560 sectors, and 558 + 4 runs two past the end. The read
             // returns nothing, not even the two sectors that exist.
             r.AddEntry("PAST", 0xD4, 558, 4, 0x800, 1000);
           },
       .check =
           [](DSKWrapper& d) {
             EXPECT_EQ(d.ReadRDOSFile(Named(d, "SHORT")).bytes, Counting(300));
             EXPECT_EQ(d.ReadRDOSFile(Named(d, "LONG")).bytes.size(), 512u);
             EXPECT_TRUE(d.ReadRDOSFile(Named(d, "PAST")).bytes.empty());
             UsedMap m = d.GetUsedBitmap();
             // SHORT and LONG take two sectors each and PAST marks none, which leaves 1 for the
             // disk as the builder lays it out.
             EXPECT_EQ(std::count(m.used.begin(), m.used.end(), true), 1 + 2 + 2);
           }},
  };
  for (const RDOSCase& c : cases) {
    SCOPED_TRACE(c.name);
    RDOSImage image(c.variant);
    c.build(image);
    // The bytes go in just as built, with no reordering step, and under the same .dsk name for all
    // variants.
    testing::CheckUnchanged(image.bytes, "rdos.dsk", c.check);
  }
}

}  // namespace
}  // namespace kestrodyn::disk
