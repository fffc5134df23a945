// ProDOS volumes: the probe, block mapping, directory and path walks, file
// reads and the bitmap, on volumes the builder lays out.
#include "disk/prodos_volume.h"

#include <gtest/gtest.h>

#include <functional>

#include "disk/image_builder.h"
#include "support/assert_ok.h"
#include "test_support.h"

namespace kestrodyn::disk {
namespace {

using testing::ApplesoftProgram;
using testing::Count;
using testing::ProDOSImage;
using testing::PutWord;
using testing::Verbose;

// Drops the catalog's err. A catalog can carry files and an error together, so cases that care
// check err separately.
std::vector<std::string> Names(const ProDOSCatalog& c) { return testing::NamesOf(c.files); }

// Starts at the volume directory in block 2 and expects a single match. On no match it records a
// failure and returns a default descriptor, so the caller carries on without indexing an empty
// vector. The pattern must include the extension, as in "PONG.S".
ProDOSFileDescriptor Only(DSKWrapper& d, const std::string& path, const std::string& pattern) {
  ProDOSCatalog c = d.GetCatalogProDOSPathed(2, path, pattern);
  EXPECT_EQ(c.files.size(), 1u) << path << " " << pattern;
  return c.files.empty() ? ProDOSFileDescriptor() : c.files[0];
}

// i * 7 repeats every 256 bytes, which would make all blocks alike, so i / 512 is added to shift
// each one. Block 0 starts with 0 and block 1 with 1, and swapped blocks therefore fail the
// comparison.
std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; i++) out[i] = static_cast<uint8_t>(i * 7 + i / 512);
  return out;
}

enum class Order { DOS, ProDOS };

// Describes one volume and what must hold for it. blocks is the size passed to the builder, order
// picks the sector order in which the image is written out, and check also receives the captured
// console text.
struct ProDOSCase {
  const char* name;
  int blocks = 280;
  Order order = Order::DOS;
  std::function<void(ProDOSImage&)> build = [](ProDOSImage&) {};
  std::function<void(DSKWrapper&, const Verbose&)> check;
};

TEST(ProDOSVolume, EdgeCases) {
  // Two cases capture this program by reference, so it must be declared before the table and
  // outlive the loop that runs it. Token 0xBA lists as PRINT.
  const std::vector<uint8_t> hello = ApplesoftProgram({{10, {0xBA, '"', 'H', 'I', '"'}}});
  const ProDOSCase cases[] = {
      {.name = "the probe leaves format and layout as they were",
       .order = Order::ProDOS,
       .check =
           [](DSKWrapper& d, const Verbose&) {
             EXPECT_EQ(d.Layout, SO_PRODOS);
             // Format and layout are set to values that are wrong for this disk, so any write by
             // the probe would show. Unlike the Pascal probe, this one hands back its findings
             // only in the returned tuple.
             d.Format = GetDiskFormat(DF_PASCAL);
             d.Layout = SO_DOS33_SKEW;
             auto [found, format, layout] = d.IsProDOS();
             EXPECT_TRUE(found);
             EXPECT_EQ(format, GetDiskFormat(DF_PRODOS));
             EXPECT_EQ(layout, SO_PRODOS);
             EXPECT_EQ(d.Format, GetDiskFormat(DF_PASCAL));
             EXPECT_EQ(d.Layout, SO_DOS33_SKEW);
           }},
      {.name = "a volume header of 279 blocks is no volume",
       .build = [](ProDOSImage& v) { PutWord(v.Block(2) + 4 + 37, 279); },
       .check = [](DSKWrapper& d, const Verbose&) { EXPECT_FALSE(std::get<0>(d.IsProDOS())); }},
      {.name = "a subdirectory header is no volume",
       .build = [](ProDOSImage& v) { v.Block(2)[4] = 0xE4; },
       .check = [](DSKWrapper& d, const Verbose&) { EXPECT_FALSE(std::get<0>(d.IsProDOS())); }},
      {.name = "blocks of a DOS-ordered image and of an 800 KB one",
       .check =
           [](DSKWrapper& d, const Verbose&) {
             // A track holds 8 blocks, so block 8 begins track 1. DOS order scatters the two
             // halves of a block, hence 11 and 10 for block 2 and 1 and 15 for block 7.
             EXPECT_EQ(d.GetProdosBlockSectors(2), std::make_tuple(0, 11, 10));
             EXPECT_EQ(d.GetProdosBlockSectors(7), std::make_tuple(0, 1, 15));
             EXPECT_EQ(d.GetProdosBlockSectors(8), std::make_tuple(1, 0, 14));
             // An 800 KB track holds 20 blocks: 1599 = 79 * 20 + 19, and block 19 of a track is
             // sectors 38 and 39.
             EXPECT_EQ(d.GetProdos800KBBlockSectors(1599), std::make_tuple(79, 38, 39));
           }},
      {.name = "a file count of 0 lists nothing, whatever the next block holds",
       .build =
           [](ProDOSImage& v) {
             // Block 2 has room for 12 files beside the header, so 14 files spill into the next
             // directory block.
             for (int i = 0; i < 14; i++) v.AddFile(ProDOSImage::kVolume, "F" + std::to_string(i), 0x04, {'x'});
             PutWord(v.Block(2) + 4 + 33, 0);
           },
       .check = [](DSKWrapper& d, const Verbose&) { EXPECT_TRUE(d.GetCatalogProDOS(2, "").files.empty()); }},
      {.name = "unknown types and inactive storage are counted but not listed",
       .build =
           [](ProDOSImage& v) {
             v.AddFile(ProDOSImage::kVolume, "T19", 0x19, {'x'});
             v.AddFile(ProDOSImage::kVolume, "TB3", 0xB3, {'x'});
             // Writing 0x03 clears the storage type but keeps the name length of 3, which makes
             // the entry inactive.
             v.AddFile(ProDOSImage::kVolume, "OFF", 0x04, {'x'})[0] = 0x03;
             v.AddFile(ProDOSImage::kVolume, "SEEN", 0x04, {'x'});
             v.AddFile(ProDOSImage::kVolume, "PAST", 0x04, {'x'});
             // The four counted entries are T19, TB3, OFF and SEEN. Skipped entries use up the
             // count too, so the walk stops before PAST.
             PutWord(v.Block(2) + 4 + 33, 4);
           },
       .check =
           [](DSKWrapper& d, const Verbose&) {
             EXPECT_EQ(Names(d.GetCatalogProDOS(2, "")), std::vector<std::string>{"seen.t"});
           }},
      {.name = "names, extensions and whole-name patterns",
       .build =
           [&](ProDOSImage& v) {
             // The extension comes from the file type: 0xFC gives .a, both 0x06 and 0xFF give .s,
             // and 0x04 gives .t.
             v.AddFile(ProDOSImage::kVolume, "HELLO", 0xFC, hello);
             v.AddFile(ProDOSImage::kVolume, "CODE", 0x06, {0x60});
             v.AddFile(ProDOSImage::kVolume, "PRODOS", 0xFF, {0x4C});
             v.AddFile(ProDOSImage::kVolume, "NOTES", 0x04, {'n'});
           },
       .check =
           [](DSKWrapper& d, const Verbose& out) {
             EXPECT_EQ(Names(d.GetCatalogProDOS(2, "")),
                       (std::vector<std::string>{"hello.a", "code.s", "prodos.s", "notes.t"}));
             EXPECT_EQ(Names(d.GetCatalogProDOS(2, "HELLO.A")), std::vector<std::string>{"hello.a"});
             // The pattern has to cover the whole name with its extension, so "HELLO" does not
             // find "hello.a".
             EXPECT_TRUE(d.GetCatalogProDOS(2, "HELLO").files.empty());
             EXPECT_EQ(Names(d.GetCatalogProDOS(2, "*")).size(), 4u);
             EXPECT_EQ(Names(d.GetCatalogProDOS(2, "*.s")), (std::vector<std::string>{"code.s", "prodos.s"}));
             // The trace shows how a pattern is turned into a regular expression: * becomes .*,
             // the dot is put in brackets to match only itself, and ^ and $ force a whole-name
             // match.
             EXPECT_NE(out.Output().find("Checking [hello.a] against regex /(?i)^.*[.]s$/\n"), std::string::npos);
           }},
      {.name = "paths descend folders; a program or nothing ends them",
       .build =
           [](ProDOSImage& v) {
             // AddDirectory returns the new folder's key block, which serves as the parent for the
             // next call.
             const int games = v.AddDirectory(ProDOSImage::kVolume, "GAMES");
             const int arcade = v.AddDirectory(games, "ARCADE");
             v.AddFile(arcade, "PONG", 0x06, {1, 2, 3}, 0x2000);
             v.AddFile(games, "README", 0x04, {'r'});
           },
       .check =
           [](DSKWrapper& d, const Verbose&) {
             // Slashes at either end are ignored, and the components match in any case.
             EXPECT_EQ(Names(d.GetCatalogProDOSPathed(2, "/games/arcade/", "")), std::vector<std::string>{"pong.s"});
             EXPECT_EQ(Names(d.GetCatalogProDOSPathed(2, "games", "")),
                       (std::vector<std::string>{"arcade", "readme.t"}));
             // A path that ends in a program gives an error and also lists that program, while a
             // missing component gives neither an error nor files.
             ProDOSCatalog program = d.GetCatalogProDOSPathed(2, "games/readme.t", "");
             EXPECT_EQ(program.err.Text(), "Not a directory");
             EXPECT_EQ(Names(program), std::vector<std::string>{"readme.t"});
             ProDOSCatalog none = d.GetCatalogProDOSPathed(2, "games/none", "");
             EXPECT_OK(none.err);
             EXPECT_TRUE(none.files.empty());
             FileRead f = d.ReadFileProDOS(Only(d, "games/arcade", "PONG.S"));
             // The load address is the last value given to AddFile.
             EXPECT_EQ(f.address, 0x2000);
             EXPECT_EQ(f.bytes, (std::vector<uint8_t>{1, 2, 3}));
           }},
      {.name = "seedlings read their end of file, at most one block",
       .build =
           [](ProDOSImage& v) {
             v.AddFile(ProDOSImage::kVolume, "EMPTY", 0x04, {});
             uint8_t* e = v.AddFile(ProDOSImage::kVolume, "LONG", 0x04, Pattern(512));
             // Bytes 21 and 22 hold the low part of the end of file: 700 is 0x2BC, stored as 0xBC
             // and 0x02. The file still has a single data block, so the read must stop at 512.
             e[21] = 700 & 0xFF;
             e[22] = 700 >> 8;
           },
       .check =
           [](DSKWrapper& d, const Verbose&) {
             EXPECT_TRUE(d.ReadFileSectorsProDOS(Only(d, "", "EMPTY.T")).bytes.empty());
             EXPECT_EQ(d.ReadFileSectorsProDOS(Only(d, "", "LONG.T")).bytes, Pattern(512));
           }},
      {.name = "a sapling reads exactly its end of file, and an index entry of 0 as zeros",
       .build =
           [](ProDOSImage& v) {
             v.AddFile(ProDOSImage::kVolume, "SAP", 0x06, Pattern(1000));
             uint8_t* hole = v.AddFile(ProDOSImage::kVolume, "HOLE", 0x06, Pattern(1500));
             // Bytes 17 and 18 of the entry point to the index block. That block keeps the low
             // bytes of its pointers in the first 256 bytes and the high bytes in the second, so
             // pointer 1 is made 0 by clearing both index[1] and index[257].
             uint8_t* index = v.Block(hole[17] | hole[18] << 8);
             index[1] = index[257] = 0;
             // Block 0 is filled with 0xAA so that a reader that follows the zero pointer returns
             // 0xAA instead of the zeros expected for a hole.
             std::fill_n(v.Block(0), 512, 0xAA);
           },
       .check =
           [](DSKWrapper& d, const Verbose&) {
             EXPECT_EQ(d.ReadFileSectorsProDOS(Only(d, "", "SAP.S")).bytes, Pattern(1000));
             std::vector<uint8_t> want = Pattern(1500);
             std::fill(want.begin() + 512, want.begin() + 1024, 0);
             EXPECT_EQ(d.ReadFileSectorsProDOS(Only(d, "", "HOLE.S")).bytes, want);
           }},
      {.name = "a tree file cannot be read",
       .build = [](ProDOSImage& v) { v.AddFile(ProDOSImage::kVolume, "TREE", 0x06, Pattern(600))[0] = 0x34; },
       .check =
           [](DSKWrapper& d, const Verbose&) {
             FileRead f = d.ReadFileProDOS(Only(d, "", "TREE.S"));
             EXPECT_EQ(f.err.Text(), "Unimplemented yet... soz :(");
             EXPECT_TRUE(f.bytes.empty());
           }},
      {.name = "an Applesoft program lists, its size staying the end of file",
       .build = [&](ProDOSImage& v) { v.AddFile(ProDOSImage::kVolume, "HELLO", 0xFC, hello, 0x801); },
       .check =
           [&](DSKWrapper& d, const Verbose&) {
             FileRead f = d.ReadFileProDOS(Only(d, "", "HELLO.A"));
             // The bytes are the listing as text, but length remains the size of the tokenized
             // program, so the two must not be taken for each other. The raw read returns the
             // tokens.
             EXPECT_EQ(std::string(f.bytes.begin(), f.bytes.end()), " 10  PRINT \"HI\"\r\n");
             EXPECT_EQ(f.length, static_cast<int>(hello.size()));
             EXPECT_EQ(d.ReadFileProDOSRaw(Only(d, "", "HELLO.A")).bytes, hello);
           }},
      {.name = "a link back to the key block ends the walk with what it found",
       .build =
           [](ProDOSImage& v) {
             v.AddFile(ProDOSImage::kVolume, "ONE", 0x04, {'1'});
             // The next-block link sits at offset 2 of a directory block. Linking block 2 to
             // itself and claiming 500 entries would make a walk without loop detection list ONE
             // again and again.
             PutWord(v.Block(2) + 2, 2);
             PutWord(v.Block(2) + 4 + 33, 500);
           },
       .check = [](DSKWrapper& d,
                   const Verbose&) { EXPECT_EQ(Names(d.GetCatalogProDOS(2, "")), std::vector<std::string>{"one.t"}); }},
      {.name = "a link of 0 or past the volume ends the walk with what it found",
       .build =
           [](ProDOSImage& v) {
             const int dir = v.AddDirectory(ProDOSImage::kVolume, "DIR");
             v.AddFile(dir, "ONE", 0x04, {'1'});
             // Both directories claim 40 entries and hold one, so the count cannot end either walk
             // and only the link can. For the root that link is 5000, far past the 280 blocks.
             PutWord(v.Block(dir) + 4 + 33, 40);
             PutWord(v.Block(2) + 2, 5000);
             PutWord(v.Block(2) + 4 + 33, 40);
           },
       .check =
           [](DSKWrapper& d, const Verbose&) {
             ProDOSCatalog root = d.GetCatalogProDOS(2, "");
             // A bad link is not reported as an error; the caller gets the entries gathered up to
             // that point.
             EXPECT_OK(root.err);
             EXPECT_EQ(Names(root), std::vector<std::string>{"dir"});
             EXPECT_EQ(Names(d.GetCatalogProDOSPathed(2, "dir", "")), std::vector<std::string>{"one.t"});
           }},
      {.name = "a header claiming 255 entries per block takes only those inside it",
       .build =
           [](ProDOSImage& v) {
             for (int i = 0; i < 20; i++) v.AddFile(ProDOSImage::kVolume, "F" + std::to_string(i), 0x04, {'x'});
             // Header offset 32 is the number of entries per block. Only 13 records of 39 bytes
             // fit in the 508 bytes after the links, so a walk that believed 255 would run off the
             // end of the block.
             v.Block(2)[4 + 32] = 0xFF;
           },
       .check = [](DSKWrapper& d, const Verbose&) { EXPECT_EQ(d.GetCatalogProDOS(2, "").files.size(), 20u); }},
      {.name = "a folder whose key is its parent repeats the parent, one level per component",
       .build =
           [](ProDOSImage& v) {
             v.AddFile(ProDOSImage::kVolume, "ROOT", 0x04, {'r'});
             // The folder's key block is the volume directory itself. The walk needs no loop guard
             // here, because each path component takes one step and the path is finite.
             v.AddEntry(ProDOSImage::kVolume, "UP", 0xD, 0x0F, ProDOSImage::kVolume, 512);
           },
       .check =
           [](DSKWrapper& d, const Verbose&) {
             EXPECT_EQ(Names(d.GetCatalogProDOSPathed(2, "up/up/up/up", "")),
                       (std::vector<std::string>{"root.t", "up"}));
           }},
      {.name = "the older walk counts every slot and takes the next block by number",
       .build =
           [](ProDOSImage& v) {
             v.AddFile(ProDOSImage::kVolume, "A", 0x19, {'a'});
             v.AddFile(ProDOSImage::kVolume, "B", 0x04, {'b'});
             // The count of 13 is just enough to reach C. The 12 slots after the header in block 2
             // are counted, empty or not, and the first slot of block 3 is the thirteenth.
             PutWord(v.Block(2) + 4 + 33, 13);
             // With the link cleared, C can be found only by going from block 2 to block 3 by
             // number.
             PutWord(v.Block(2) + 2, 0);
             uint8_t* e = v.Block(3) + 4;
             // This entry is written by hand: storage type 1 with a name of one letter, then the
             // file type at offset 16.
             e[0] = 0x11;
             e[1] = 'C';
             e[16] = 0x04;
           },
       .check =
           [](DSKWrapper& d, const Verbose& out) {
             // Here an unknown type is listed without an extension, whereas GetCatalogProDOS
             // leaves it out.
             EXPECT_EQ(Names(d.GetCatalogProDOSOld(2, "")), (std::vector<std::string>{"a", "b.t", "c.t"}));
             EXPECT_NE(out.Output().find("FILECOUNT = 13, ENTRIESPERBLOCK = 13\n"), std::string::npos);
           }},
      {.name = "the bitmap: block 0 is the top bit of byte 0, a set bit free",
       .check =
           [](DSKWrapper& d, const Verbose&) {
             ProDOSBitmapRead b = d.GetProDOSVolumeBitmap();
             ASSERT_OK(b.err);
             // Blocks 0 to 6 are in use on a fresh volume, so 7 is the first free one.
             EXPECT_FALSE(b.bitmap.IsBlockFree(0));
             EXPECT_FALSE(b.bitmap.IsBlockFree(6));
             EXPECT_TRUE(b.bitmap.IsBlockFree(7));
             EXPECT_TRUE(b.bitmap.IsBlockFree(279));
             // One bitmap block covers 512 * 8 = 4096 blocks, numbered 0 to 4095. Block 4096 is
             // just outside and counts as not free.
             EXPECT_FALSE(b.bitmap.IsBlockFree(4096));
             // Block 9999 is far outside the volume, and the call still returns a digest instead
             // of failing.
             EXPECT_EQ(d.ChecksumProDOSBlock(9999), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
           }},
      {.name = "an 800 KB volume: three folders down to a sapling",
       .blocks = 1600,
       .order = Order::ProDOS,
       .build =
           [](ProDOSImage& v) {
             // dir is both parent and result, so each folder lands inside the previous one and the
             // path is a/b/c.
             int dir = ProDOSImage::kVolume;
             for (const char* name : {"A", "B", "C"}) dir = v.AddDirectory(dir, name);
             // 64 KB takes 128 data blocks, within the 256 pointers of one index block, so the
             // file stays a sapling.
             v.AddFile(dir, "BIG", 0x06, Pattern(64 * 1024));
           },
       .check =
           [](DSKWrapper& d, const Verbose&) {
             EXPECT_EQ(d.Format.ID, DF_PRODOS_800KB);
             EXPECT_EQ(d.ReadFileProDOS(Only(d, "a/b/c", "BIG.S")).bytes, Pattern(64 * 1024));
             ProDOSBitmapRead b = d.GetProDOS800VolumeBitmap();
             EXPECT_OK(b.err);
             EXPECT_TRUE(b.bitmap.IsBlockFree(1599));
           }},
  };
  for (const ProDOSCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProDOSImage image(c.blocks);
    c.build(image);
    // Both sector orders go out under the same .po name, so the name alone cannot tell them apart.
    testing::CheckUnchanged(c.order == Order::DOS ? image.DOSOrdered() : image.ProDOSOrdered(), "test.po",
                            [&](DSKWrapper& d) {
                              // The capture must exist before check runs, since the cases search
                              // its output. Creating it here keeps other cases' text out.
                              Verbose out;
                              c.check(d, out);
                            });
  }
}

}  // namespace
}  // namespace kestrodyn::disk
