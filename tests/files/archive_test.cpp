// Zip overlays, product containers and packages.
#include <gtest/gtest.h>
#include <zip.h>

#include <random>

#include "base/console.h"
#include "files/files_fixture.h"
#include "files/package.h"
#include "files/vsk_container.h"
#include "files/zip_file_provider.h"
#include "support/assert_ok.h"
#include "utils/files.h"

namespace kestrodyn::files {
namespace {

using testing::Bytes;
using testing::Text;
namespace fs = std::filesystem;

// A zip archive made directly with libzip, members as given.
std::vector<uint8_t> MakeZip(const std::vector<std::pair<std::string, std::string>>& members) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  // Closing the archive releases its reference to the source. This extra one keeps the buffer
  // alive so the finished bytes can be read, and zip_source_free below gives it back.
  zip_source_keep(src);
  zip_t* za = zip_open_from_source(src, ZIP_TRUNCATE, &err);
  // The final 0 means libzip neither copies nor frees the data. It reads it only in zip_close, so
  // the members must live until then.
  for (const auto& [name, data] : members)
    zip_file_add(za, name.c_str(), zip_source_buffer(za, data.data(), data.size(), 0), ZIP_FL_OVERWRITE);
  // The archive is written here; the size and bytes taken below exist only after this call.
  zip_close(za);
  zip_stat_t st;
  zip_source_stat(src, &st);
  std::vector<uint8_t> out(st.size);
  zip_source_open(src);
  zip_source_read(src, out.data(), out.size());
  zip_source_close(src);
  zip_source_free(src);
  return out;
}


// Supplies the provider layer and the user folder to the tests that need files. The Package tests
// work on bytes in memory and do without it.
class Archives : public testing::Home {
 protected:
  ConsoleCapture console;
};

// A bounded read refuses a longer file from its size: a sparse terabyte in
// the user folder, an archive member, a built-in file; at the bound it reads.
TEST_F(Archives, ABoundedReadRefusesLongerFilesFromTheirSize) {
  Put(user / "huge.dsk", "x");
  fs::resize_file(user / "huge.dsk", uintmax_t{1} << 40);
  Put(user / "five.t", "12345");
  Put(user / "pack.zip", Text(MakeZip({{"five.t", "12345"}})));
  ASSERT_TRUE(layer->ExistsViaProvider("/local/pack.zip", "five.t"));  // mounts the archive
  // The built-in file's size is measured, not written down, so the two profile cases below stay
  // exactly one under and exactly at the bound if the file changes.
  const size_t profileBytes = layer->ReadBytesViaProvider("/profile", "apple2.yaml")->Content.size();
  struct Case {
    std::string dir, name;
    size_t bound;
    bool ok;
  };
  for (const Case& c : std::vector<Case>{{"local", "huge.dsk", 1 << 20, false},
                                         {"local", "five.t", 4, false},
                                         {"local", "five.t", 5, true},
                                         {"local/pack.zip", "five.t", 4, false},
                                         {"local/pack.zip", "five.t", 5, true},
                                         {"profile", "apple2.yaml", profileBytes - 1, false},
                                         {"profile", "apple2.yaml", profileBytes, true}}) {
    SCOPED_TRACE(c.dir + "/" + c.name + " at most " + std::to_string(c.bound));
    Result<filerecord::FileRecord> r = layer->ReadBytesViaProvider(c.dir, c.name, c.bound);
    if (c.ok) {
      ASSERT_OK(r);
      // The accepted cases use the file's exact size as the bound, so this also shows that the
      // whole file came back.
      EXPECT_EQ(r->Content.size(), c.bound);
    } else {
      EXPECT_EQ(r.Err().Text(), utils::kFileTooLarge);
    }
  }
  // Unbounded, as every other caller reads.
  EXPECT_EQ(Text(layer->ReadBytesViaProvider("local/pack.zip", "five.t")->Content), "12345");
}

TEST_F(Archives, AZipInTheUserFolderIsAutomountedAndServesItsMembers) {
  // Names are in mixed case on purpose: the lookups below use other spellings, and the listing
  // gives lower case.
  const std::vector<uint8_t> zip = MakeZip({{"README.TXT", "read me"}, {"docs/A.apl", "10 END"}});
  Put(user / "games/pack.zip", Text(zip));
  EXPECT_TRUE(layer->ExistsViaProvider("/local/games/PACK.ZIP", "readme.txt"));
  EXPECT_NE(layer->Overlay("local/games/pack.zip"), nullptr);
  // The archive has no entry for docs itself; the folder is known only from the path of the member
  // docs/A.apl.
  EXPECT_TRUE(layer->ExistsViaProvider("/local/games/pack.zip", "docs"));
  EXPECT_FALSE(layer->ExistsViaProvider("/local/games/pack.zip", "missing"));

  Result<filerecord::FileRecord> r = layer->ReadBytesViaProvider("local/games/pack.zip/docs", "a.apl");
  ASSERT_OK(r);
  EXPECT_EQ(Text(r->Content), "10 END");
  DirListing l = layer->ReadDirViaProvider("local/games/pack.zip", "*.*");
  ASSERT_EQ(l.Dirs.size(), 2u);
  EXPECT_EQ(l.Dirs[0].Name, "docs");
  ASSERT_EQ(l.Files.size(), 1u);
  // The listing gives the name without its extension, and the size is that of the unpacked text,
  // "read me", seven bytes.
  EXPECT_EQ(l.Files[0].Name, "readme");
  EXPECT_EQ(l.Files[0].Size, 7);
  // Parent steps that would climb out of the archive are refused, not resolved.
  EXPECT_EQ(layer->ReadBytesViaProvider("local/games/pack.zip/../..", "x").Err().Text(), "Invalid path");

  // A write goes into the archive, and the archive file is replaced.
  ASSERT_OK(layer->WriteBytesViaProvider("local/games/pack.zip", "new.t", Bytes("fresh")));
  Result<std::shared_ptr<ZipFileProvider>> again =
      ZipFileProvider::Open(std::vector<uint8_t>(zip.begin(), zip.end()), "");
  ASSERT_OK(again);
  filerecord::FileRecord onDisk{.Content = std::vector<uint8_t>()};
  {
    const std::string bytes = Get(user / "games/pack.zip");
    onDisk.Content.assign(bytes.begin(), bytes.end());
  }
  // Built from the bytes on disk and not through the layer, so the mounted overlay cannot answer
  // from memory and hide a write that never reached the file.
  Result<std::shared_ptr<ZipFileProvider>> reread = NewZipProvider(onDisk, "local/games/pack.zip");
  ASSERT_OK(reread);
  EXPECT_EQ((*reread)->Members(), (std::vector<std::string>{"docs/a.apl", "new.t", "readme.txt"}));
  EXPECT_EQ(Text((*reread)->GetFileContent("", "NEW.T")->Content), "fresh");
}

TEST_F(Archives, ArchivesFromOutsideAreBounded) {
  EXPECT_FALSE(ZipFileProvider::Open(std::vector<uint8_t>{'P', 'K', 3, 4, 0, 0}, "").Ok());
  EXPECT_FALSE(ZipFileProvider::Open(std::vector<uint8_t>(100, 0x41), "").Ok());
  const std::vector<uint8_t> good = MakeZip({{"a.t", std::string(1000, 'a')}});
  // A zip's directory and its end record stand at the end of the file, so losing even the last
  // byte must make opening fail.
  for (size_t cut : {good.size() / 2, good.size() - 1}) {
    EXPECT_FALSE(ZipFileProvider::Open(std::vector<uint8_t>(good.begin(), good.begin() + cut), "").Ok()) << cut;
  }

  // A member that inflates past the bound is refused; its neighbours are not.
  const std::vector<uint8_t> bomb = MakeZip({{"big.bin", std::string(kMaxMemberBytes + 1, '\0')}, {"ok.t", "ok"}});
  // Over a million zeros pack into very little, so the archive's own size gives no warning. This
  // confirms that the packed form is small before the bound is tried.
  ASSERT_LT(bomb.size(), 1u << 20);
  Result<std::shared_ptr<ZipFileProvider>> z = ZipFileProvider::Open(bomb, "");
  // Opening succeeds because the bound applies when a member is read, which is what leaves ok.t
  // usable.
  ASSERT_OK(z);
  EXPECT_EQ((*z)->GetFileContent("", "big.bin").Err().Text(), "Archive member too large");
  EXPECT_EQ(Text((*z)->GetFileContent("", "ok.t")->Content), "ok");

  // Corrupted archives fail cleanly, whatever their headers claim.
  const std::vector<uint8_t> two = MakeZip({{"a.t", std::string(3000, 'a')}, {"dir/b.t", "bbbb"}});
  std::mt19937 rng(3);
  for (int i = 0; i < 500; i++) {
    std::vector<uint8_t> bad = two;
    for (int n = 0; n < 4; n++) bad[rng() % bad.size()] = static_cast<uint8_t>(rng());
    Result<std::shared_ptr<ZipFileProvider>> opened = ZipFileProvider::Open(bad, "");
    // Refusing a damaged archive is a fine outcome. If it opens, each member is read as well,
    // since damage to packed data may show only then.
    if (!opened.Ok()) continue;
    for (const std::string& m : (*opened)->Members()) {
      Result<filerecord::FileRecord> r = (*opened)->GetFileContent("", m);
      if (r.Ok()) {
        EXPECT_LE(r->Content.size(), kMaxMemberBytes);
      }
    }
  }

  std::vector<std::pair<std::string, std::string>> many;
  // The loop runs to and including the limit, so it makes one member too many. The names differ
  // because MakeZip overwrites a member whose name repeats.
  for (int i = 0; i <= kMaxArchiveMembers; i++) many.emplace_back("f" + std::to_string(i), "");
  EXPECT_EQ(ZipFileProvider::Open(MakeZip(many), "").Err().Text(), "Too many archive members");
}

std::vector<uint8_t> DOSImage() {
  // 143360 bytes are 35 tracks of 16 sectors of 256 bytes, or 4096 a track. The two bytes set in
  // track 17 after the fill hold those counts, 35 and 16, and the fill would overwrite them if it
  // came later.
  std::vector<uint8_t> image(143360);
  for (size_t i = 0; i < image.size(); i++) image[i] = static_cast<uint8_t>(i * 13 + 5);
  image[17 * 4096 + 52] = 35;
  image[17 * 4096 + 53] = 16;
  return image;
}

TEST_F(Archives, AContainerMadeFromADiskImageBootsItsNibbleImage) {
  filerecord::FileRecord rec{.FileName = "game.dsk", .Content = DOSImage()};
  Result<std::shared_ptr<VskContainer>> c = NewVskContainerFromFile(*layer, rec, "/local/games/game.vsk");
  ASSERT_OK(c);
  // The disk image is stored converted, as game.nib in place of game.dsk, next to the start
  // settings and the identity.
  EXPECT_EQ((*c)->Members(), (std::vector<std::string>{"boot.ini", "game.nib", "vsk.id"}));
  EXPECT_EQ((*c)->GetStartup(), "game.nib");
  EXPECT_EQ((*c)->Identity().size(), 32u);
  // 232960 is 35 tracks of 6656 bytes, the usual size of a nibble image.
  EXPECT_EQ((*c)->GetFileContent("", "game.nib")->Content.size(), 232960u);
  EXPECT_EQ(Text((*c)->GetFileContent("", "BOOT.INI")->Content), "\n[Boot]\nstart=game.nib\n");

  // The file on disk is the same container; mounting it keeps its identity.
  EXPECT_TRUE(layer->ExistsViaProvider("local/games/game.vsk", "game.nib"));
  // Overlay returns a more general provider, so the cast shows that the file was mounted as a
  // container and not as a plain zip.
  auto mounted = std::dynamic_pointer_cast<VskContainer>(layer->Overlay("local/games/game.vsk"));
  ASSERT_NE(mounted, nullptr);
  EXPECT_EQ(mounted->GetStartup(), "game.nib");
  EXPECT_EQ(mounted->Identity(), (*c)->Identity());

  // A plain file is stored as it is; an archive without an identity gets one.
  Result<std::shared_ptr<VskContainer>> plain = NewVskContainerFromFile(
      *layer, filerecord::FileRecord{.FileName = "hello.apl", .Content = {'1', '0'}}, "/local/hello.vsk");
  ASSERT_OK(plain);
  EXPECT_EQ((*plain)->GetStartup(), "hello.apl");
  Result<std::shared_ptr<VskContainer>> bare =
      NewVskContainer(filerecord::FileRecord{.Content = MakeZip({{"boot.ini", "[Boot]\r\nx=1\r\n"}})}, "");
  ASSERT_OK(bare);
  // This boot.ini has a Boot section but no start entry, so the startup name is empty and not an
  // error.
  EXPECT_EQ((*bare)->GetStartup(), "");
  EXPECT_EQ((*bare)->Identity().size(), 32u);
  // Making a container also writes its file, so a target in the read-only profile folder fails
  // with the provider's own error.
  EXPECT_EQ(NewVskContainerFromFile(*layer, rec, "/profile/x.vsk").Err().Text(), "Access is denied");
}

TEST(Package, RoundTripsAndEditsItsMetadata) {
  Package p{.Name = "demo", .Meta = "a=1,junk,b=2=3"};
  p.Add("one.apl", "", {1, 2, 3});
  p.Add("two.s", "x=y", {});
  // Adding a name that exists replaces the entry where it stands: the count stays 2 and one.apl
  // keeps index 0.
  p.Add("one.apl", "k=v", {9});
  ASSERT_EQ(p.Content.size(), 2u);
  EXPECT_EQ(p.Content[0].Data, std::vector<uint8_t>{9});
  p.SetMetadata("c", "3");
  // An empty value removes the key. Setting c has already rewritten the list without "junk" and
  // "b=2=3", which are not one key with one value, so dropping a leaves just "c=3".
  p.SetMetadata("a", "");
  EXPECT_EQ(p.Meta, "c=3");
  ASSERT_OK(p.SetFileMetadata("two.s", "z", "1"));
  EXPECT_EQ(p.Content[1].Meta, "x=y,z=1");
  EXPECT_EQ(p.SetFileMetadata("none", "z", "1").Text(), "No such file: none");

  Result<std::vector<uint8_t>> bytes = p.MarshalBinary();
  ASSERT_OK(bytes);
  // The signature is followed by the name's length as four bytes, highest first: 4 for "demo". The
  // explicit 8 is needed because the literal contains zero bytes.
  EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 8), std::string("Q7CT\0\0\0\4", 8));
  Package back;
  ASSERT_OK(back.UnmarshalBinary(*bytes));
  EXPECT_EQ(back, p);
  p.Remove("one.apl");
  // Removing an unknown name does nothing, whereas SetFileMetadata reports one as an error.
  p.Remove("none");
  EXPECT_EQ(p.Content.size(), 1u);
}

TEST(Package, RefusesShortForeignAndTruncatedData) {
  Package p{.Name = "n"};
  p.Add("f", "m", {1, 2, 3, 4});
  const std::vector<uint8_t> good = *p.MarshalBinary();
  Package out;
  EXPECT_EQ(out.UnmarshalBinary(std::span(good).first(3)).Text(), "insufficient length");
  EXPECT_EQ(out.UnmarshalBinary(std::vector<uint8_t>{'Q', '7', 'C', 'X', 0}).Text(), "Not Q7 Package file");
  // A returned error counts as true when it is set, so every cut from the bare signature to one
  // byte short must fail.
  for (size_t n = 4; n < good.size(); n++) EXPECT_TRUE(out.UnmarshalBinary(std::span(good).first(n))) << n;
  // Counts and lengths that claim more than there is are refused before use.
  std::vector<uint8_t> huge = {'Q', '7', 'C', 'T', 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(out.UnmarshalBinary(huge).Text(), "truncated package");
  // The length 0x7FFFFFFF is the largest signed 32-bit value, so adding an offset to it in 32 bits
  // would overflow; the check has to compare it with the bytes that remain.
  std::vector<uint8_t> longName = {'Q', '7', 'C', 'T', 0x7F, 0xFF, 0xFF, 0xFF, 'x'};
  EXPECT_EQ(out.UnmarshalBinary(longName).Text(), "truncated package");
  // Some of the cut inputs above held the complete name "n", so this shows that a failed read
  // leaves the target's name unset.
  EXPECT_TRUE(out.Name.empty());
}

}  // namespace
}  // namespace kestrodyn::files
