// DOS 3.3 volumes: the volume table, the catalog, track/sector lists and file
// contents, on images the builder lays out.
#include "disk/dos_volume.h"

#include <gtest/gtest.h>

#include <functional>

#include "disk/image_builder.h"
#include "support/assert_ok.h"
#include "test_support.h"

namespace kestrodyn::disk {
namespace {

using testing::ApplesoftProgram;
using testing::BinaryFile;
using testing::Count;
using testing::DOSImage;
using testing::Verbose;
using testing::WithLength;

// Reduces a catalog to its file names in catalog order, so a case can compare order and duplicates
// in one expectation.
std::vector<std::string> Names(const DOSCatalog& c) { return testing::NamesOf(c.files); }

// Fetches the one file a pattern should match. It returns a value, so it can't use the ASSERT
// macros, which return void; a wrong count is recorded as a failure and the case carries on with
// the first match or an empty descriptor.
FileDescriptor Only(DSKWrapper& d, const std::string& pattern) {
  DOSCatalog c = d.GetCatalog(pattern);
  EXPECT_EQ(c.files.size(), 1u) << pattern;
  return c.files.empty() ? FileDescriptor() : c.files[0];
}

// One scenario: build edits a fresh image before it is opened, then check looks at it through the
// wrapper.
struct DOSCase {
  const char* name;
  // The do-nothing default lets a case skip the build step. An empty std::function would throw
  // when the loop calls it.
  std::function<void(DOSImage&)> build = [](DOSImage&) {};
  std::function<void(DSKWrapper&, const Verbose&)> check;
};

TEST(DOSVolume, EdgeCases) {
  const std::vector<uint8_t> hello = ApplesoftProgram({{10, {0xBA, '"', 'H', 'I', '"'}}});
  const DOSCase cases[] = {
      {.name = "deleted, never used and unknown-type entries are passed over",
       .build =
           [](DOSImage& d) {
             for (const char* n : {"GONE", "NEVER", "ODD", "KEPT"}) d.AddFile(n, 0x00, {'x'});
             // The first two bytes of an entry are the track and sector of its first track/sector
             // list. A track of 255 marks a deleted file and 0 an entry that was not used; the
             // third byte is the file type. That leaves only KEPT, whose type 0 gives the suffix
             // ".t".
             d.Entry(0)[0] = 255;
             d.Entry(1)[0] = 0;
             d.Entry(2)[2] = 0x03;
           },
       .check = [](DSKWrapper& d,
                   const Verbose&) { EXPECT_EQ(Names(d.GetCatalog("")), std::vector<std::string>{"kept.t"}); }},
      {.name = "a locked Applesoft file with a blank-padded high-bit name",
       .build = [&](DOSImage& d) { d.AddFile("HELLO", 0x02, WithLength(hello), true); },
       .check =
           [](DSKWrapper& d, const Verbose&) {
             FileDescriptor fd = Only(d, "");
             // The listed name is lower case and carries a suffix taken from the type, here ".a"
             // for type 2; NameUnadorned leaves the suffix off.
             EXPECT_EQ(fd.Name(), "hello.a");
             EXPECT_EQ(fd.NameUnadorned(), "hello");
             EXPECT_TRUE(fd.IsLocked());
             EXPECT_EQ(fd.Type().String(), "APPLESOFT Basic file");
             EXPECT_TRUE(fd.NameOK());
           }},
      {.name = "patterns cover the whole name, any case, and a dot is a dot",
       .build =
           [&](DOSImage& d) {
             d.AddFile("HELLO", 0x02, WithLength(hello));
             // This name is a trap: type 8 adds no suffix, so it lists as "helloxa", which
             // "HELLO.A" would also match if the dot stood for any character.
             d.AddFile("HELLOXA", 0x08, WithLength({1}));
             d.AddFile("WORLD", 0x00, {'w'});
           },
       .check =
           [](DSKWrapper& d, const Verbose&) {
             EXPECT_EQ(Names(d.GetCatalog("HELLO.A")), std::vector<std::string>{"hello.a"});
             EXPECT_EQ(Names(d.GetCatalog("H*")), (std::vector<std::string>{"hello.a", "helloxa"}));
             EXPECT_EQ(Names(d.GetCatalog("h*")), (std::vector<std::string>{"hello.a", "helloxa"}));
             EXPECT_EQ(Names(d.GetCatalog("*")).size(), 3u);
             // The suffix is part of the name being matched, so the bare name finds nothing
             // without a wildcard.
             EXPECT_TRUE(d.GetCatalog("HELLO").files.empty());
           }},
      {.name = "a binary file gives its length and load address",
       .build = [](DOSImage& d) { d.AddFile("PROG", 0x04, BinaryFile(0x2000, std::vector<uint8_t>(16, 0xEA))); },
       .check =
           [](DSKWrapper& d, const Verbose& out) {
             FileRead f = d.ReadFile(Only(d, "PROG.S"));
             EXPECT_EQ(f.length, 16);
             EXPECT_EQ(f.address, 8192);
             EXPECT_EQ(f.bytes, std::vector<uint8_t>(16, 0xEA));
             FileRead raw = d.ReadFileRaw(Only(d, "PROG.S"));
             EXPECT_EQ(raw.bytes, f.bytes);
             // The printed numbers are hexadecimal: 10 is the length 16, 2000 is the address 8192
             // and 100 is 256, the size of one sector.
             EXPECT_NE(out.Output().find("10, 2000, 100\n"), std::string::npos);
           }},
      {.name = "a length past the bytes read is cut to them",
       .build =
           [](DOSImage& d) {
             std::vector<uint8_t> file = BinaryFile(0x300, {1, 2, 3});
             // Bytes 2 and 3 of a binary file hold its length, after the two address bytes.
             // Setting both to 0xFF claims 65535 bytes while one sector is there, so 256 less the
             // 4 header bytes leaves 252.
             file[2] = file[3] = 0xFF;
             d.AddFile("BIG", 0x04, file);
           },
       .check = [](DSKWrapper& d, const Verbose&) { EXPECT_EQ(d.ReadFile(Only(d, "BIG.S")).length, 256 - 4); }},
      {.name = "BASIC programs come out as listings, with the tokenised length",
       .build = [&](DOSImage& d) { d.AddFile("START", 0x02, WithLength(hello)); },
       .check =
           [&](DSKWrapper& d, const Verbose&) {
             FileRead f = d.ReadFile(Only(d, "START.A"));
             EXPECT_EQ(std::string(f.bytes.begin(), f.bytes.end()), " 10  PRINT \"HI\"\r\n");
             // The length describes the stored program, not the longer listing in bytes, so
             // callers can't use it as the size of the text. The raw read returns the tokens
             // themselves.
             EXPECT_EQ(f.length, static_cast<int>(hello.size()));
             EXPECT_EQ(f.address, 2049);
             EXPECT_EQ(d.ReadFileRaw(Only(d, "START.A")).bytes, hello);
           }},
      {.name = "maxblocks stops after that many sectors, and 0 reads one",
       .build = [](DOSImage& d) { d.AddFile("FIVE", 0x00, std::vector<uint8_t>(5 * 256, 'x')); },
       .check =
           [](DSKWrapper& d, const Verbose&) {
             const FileDescriptor fd = Only(d, "FIVE.T");
             EXPECT_EQ(d.ReadFileSectors(fd, 2).bytes.size(), 512u);
             // A limit of 0 still yields one sector, so it can't be used to ask for nothing; a
             // negative limit reads the whole file.
             EXPECT_EQ(d.ReadFileSectors(fd, 0).bytes.size(), 256u);
             EXPECT_EQ(d.ReadFileSectors(fd, -1).bytes.size(), 1280u);
           }},
      {.name = "a file with no data sectors is empty",
       .build = [](DOSImage& d) { d.AddFile("NONE", 0x02, {}); },
       .check =
           [](DSKWrapper& d, const Verbose&) {
             FileRead f = d.ReadFile(Only(d, "NONE.A"));
             EXPECT_EQ(f.length, 0);
             EXPECT_EQ(f.address, 0);
           }},
      {.name = "a list whose next pointer returns to an earlier one ends the walk",
       .build =
           [](DOSImage& d) {
             d.AddFile("LOOP", 0x00, std::vector<uint8_t>(2 * 256, 'a'));
             // Takes an unused sector for a second list, so that writing it does not overwrite the
             // file's data.
             auto [t, s] = d.Allocate();
             uint8_t* first = d.Sector(d.Entry(0)[0], d.Entry(0)[1]);
             // Bytes 1 and 2 of a list hold the track and sector of the next list. The first list
             // now leads to the second, and the second leads to itself.
             first[1] = static_cast<uint8_t>(t);
             first[2] = static_cast<uint8_t>(s);
             uint8_t* second = d.Sector(t, s);
             second[1] = static_cast<uint8_t>(t);
             second[2] = static_cast<uint8_t>(s);
             // Sector pairs start at byte 12. The second list repeats the first list's opening
             // pair, so the walk reads two sectors from the first list and one from the second, 3
             // * 256 bytes, before it meets the loop.
             second[12] = first[12];
             second[13] = first[13];
           },
       .check =
           [](DSKWrapper& d, const Verbose& out) {
             BytesRead r = d.ReadFileSectors(Only(d, "LOOP.T"), -1);
             EXPECT_OK(r.err);
             EXPECT_EQ(r.bytes.size(), 3u * 256);
             EXPECT_EQ(Count(out.Output(), "circular ts list"), 1);
           }},
      {.name = "lists through every sector naming one sector 122 times read at most the disk",
       .build =
           [](DOSImage& d) {
             std::vector<std::pair<int, int>> chain;
             for (int t = 0; t < 35; t++)
               for (int s = 0; s < 16; s++)
                 if ((t != 0 || s != 0) && (t != 17 || s != 0)) chain.push_back({t, s});
             for (size_t i = 0; i < chain.size(); i++) {
               uint8_t* list = d.Sector(chain[i].first, chain[i].second);
               const auto next = chain[(i + 1) % chain.size()];
               std::fill(list, list + 256, 0);
               list[1] = static_cast<uint8_t>(next.first);
               list[2] = static_cast<uint8_t>(next.second);
               // Only the track byte is set and the sector stays 0, so all 122 pairs name track 1,
               // sector 0. Without a cap the ring would deliver 558 * 122 = 68076 sectors; the
               // read stops at the 560 the disk holds.
               for (int j = 12; j < 256; j += 2) list[j] = 1;
             }
           },
       .check =
           [](DSKWrapper& d, const Verbose&) {
             FileDescriptor fd;
             // The ring has overwritten the catalog, so the descriptor is made by hand: list at
             // track 0, sector 1, type 0.
             fd.SetData(std::vector<uint8_t>{0, 1, 0x00});
             BytesRead r = d.ReadFileSectors(fd, -1);
             EXPECT_OK(r.err);
             EXPECT_EQ(r.bytes.size(), 560u * 256);
           }},
      {.name = "a catalog chain looping past 15 sectors stops at the 105th entry",
       .build =
           [](DOSImage& d) {
             d.AddFile("ONCE", 0x00, {'x'});
             // Sends the second catalog sector back to the first. With 7 entries to a sector, 105
             // entries are 15 visits; sector 15 is visited on the odd ones, 8 times, so its one
             // file is listed 8 times.
             d.Sector(17, 14)[2] = 15;
           },
       .check =
           [](DSKWrapper& d, const Verbose&) {
             DOSCatalog c = d.GetCatalog("");
             EXPECT_OK(c.err);
             EXPECT_EQ(Names(c), std::vector<std::string>(8, "once.t"));
           }},
      {.name = "a catalog start off the disk is the seek's error, with the table",
       .build = [](DOSImage& d) { d.Sector(17, 0)[1] = 40; },
       .check =
           [](DSKWrapper& d, const Verbose&) {
             DOSCatalog c = d.GetCatalog("");
             EXPECT_EQ(c.err.Text(), "Invalid track");
             EXPECT_TRUE(c.vtoc.has_value());
             EXPECT_TRUE(c.files.empty());
           }},
      {.name = "the free map: sector 0 in bit 0 of the second byte, sector 8 of the first",
       .build =
           [](DOSImage& d) {
             // A track has four map bytes starting at 56, so track 17 begins at 56 + 4 * 17 = 124.
             // Byte 124 covers sectors 8 to 15 and byte 125 sectors 0 to 7, and a set bit means
             // free.
             d.Sector(17, 0)[125] = 0x01;
             d.Sector(17, 0)[124] = 0x00;
           },
       .check =
           [](DSKWrapper& d, const Verbose&) {
             Result<VTOC> v = d.GetVTOC();
             ASSERT_OK(v);
             EXPECT_TRUE(v->IsTSFree(17, 0));
             EXPECT_FALSE(v->IsTSFree(17, 1));
             EXPECT_FALSE(v->IsTSFree(17, 8));
             EXPECT_TRUE(v->IsTSFree(16, 8));
           }},
      {.name = "a table claiming 255 tracks maps the 50 it holds",
       .check =
           [](DSKWrapper&, const Verbose& out) {
             VTOC v;
             std::vector<uint8_t> bytes(256, 0xFF);
             // Bytes 52 and 53 are the track and sector counts. The map runs from byte 56 to the
             // end of the sector, and 200 bytes at 4 per track make 50 tracks. Tracks beyond that
             // report as not free, although the table is filled with set bits.
             bytes[52] = 255;
             bytes[53] = 16;
             v.SetData(bytes);
             v.DumpMap();
             EXPECT_EQ(Count(out.Output(), "TRACK "), 50);
             EXPECT_NE(out.Output().find("TRACK 31: |................|\n"), std::string::npos);
             EXPECT_FALSE(v.IsTSFree(50, 0));
             EXPECT_FALSE(v.IsTSFree(254, 15));
           }},
      {.name = "the used map marks data sectors only",
       .build =
           [](DOSImage& d) {
             d.AddFile("A", 0x00, {'a'});
             d.AddFile("B", 0x00, std::vector<uint8_t>(300, 'b'));
           },
       .check =
           [](DSKWrapper& d, const Verbose&) {
             UsedMap m = d.GetUsedBitmapDOS();
             ASSERT_OK(m.err);
             // Has to stop the case on a wrong size, because the slice below would otherwise run
             // past the end of the map.
             ASSERT_EQ(m.used.size(), 560u);
             // The builder takes track 18 in order: list, data, list, data, data.
             const std::vector<bool> track18(m.used.begin() + 18 * 16, m.used.begin() + 18 * 16 + 6);
             EXPECT_EQ(track18, (std::vector<bool>{false, true, false, true, true, false}));
             // One byte needs one data sector and 300 bytes need two, so three sectors are marked
             // on the whole disk; the lists and the catalog are not.
             EXPECT_EQ(std::count(m.used.begin(), m.used.end(), true), 3);
           }},
  };
  for (const DOSCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new image for each case keeps one case's damage out of the next.
    DOSImage image;
    c.build(image);
    testing::CheckUnchanged(image.bytes, "test.dsk", [&](DSKWrapper& d) {
      // The checks rely on 16-sector DOS geometry. A failed ASSERT leaves only this lambda, so the
      // remaining cases still run.
      ASSERT_EQ(d.Format.ID, DF_DOS_SECTORS_16);
      // Created after the image has been opened, so the output that the counts look at comes from
      // the check alone.
      Verbose out;
      c.check(d, out);
    });
  }
}

}  // namespace
}  // namespace kestrodyn::disk
