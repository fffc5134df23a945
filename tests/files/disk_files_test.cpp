// The files inside mounted disk images, through the file layer's volumes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/console.h"
#include "disk/image_builder.h"
#include "files/disk_image_files.h"
#include "files_fixture.h"
#include "support/assert_ok.h"
#include "utils/files.h"

namespace kestrodyn::files {
namespace {

using disk::testing::ApplesoftProgram;
using disk::testing::BinaryFile;
using disk::testing::WithLength;
using testing::Bytes;
using testing::Text;

const std::vector<uint8_t> kStart = ApplesoftProgram({{10, {0x97}}, {20, {0xBA, '"', 'H', 'I', '"'}}});
const char kStartListing[] = " 10  HOME \r\n 20  PRINT \"HI\"\r\n";


// Joins the fields of each entry into one string, such as "game|s|BINARY file|512", so a single
// comparison checks order, names, types and sizes, and a failure prints readably.
std::vector<std::string> Described(const std::vector<FileDef>& list) {
  std::vector<std::string> out;
  for (const FileDef& d : list)
    out.push_back(d.Name + "|" + d.Extension + "|" + d.Description + "|" + std::to_string(d.Size));
  return out;
}

// Mount keeps a checksum of the disk in drive 0 and TearDown compares it again, so a test fails if
// anything it does through the file layer changes the mounted disk.
class DiskFiles : public testing::Home {
 protected:
  // Writes the image into the user folder and mounts it in drive 0.
  void Mount(const std::vector<uint8_t>& image, const std::string& name) {
    ASSERT_OK(layer->WriteBytesViaProvider("local", name, image));
    ConsoleCapture quiet;
    Result<std::string> where = layer->MountDSKImage("local", name, 0);
    ASSERT_OK(where);
    // Taken after the mount, so whatever mounting itself does to the disk is not counted as a
    // change.
    before = layer->dskp0->pack()->ChecksumDisk();
  }
  void TearDown() override {
    if (std::shared_ptr<disk::DSKWrapper> d = layer->dskp0->pack()) {
      EXPECT_EQ(d->ChecksumDisk(), before);
    }
  }
  // A second Mount replaces this, so a test that mounts several images has just the last one
  // compared in TearDown.
  std::string before;
};

TEST_F(DiskFiles, ADOSDiskOpensLikeAFolder) {
  disk::testing::DOSImage dos;
  dos.AddFile("NOTES", 0x00, {'h', 'i', '\r'});
  dos.AddFile("GAME", 0x04, BinaryFile(0x6000, {0xA9, 0x00, 0x60}));
  // On a DOS disk the program goes in through WithLength, while the ProDOS test stores the bare
  // bytes and gives the address apart.
  dos.AddFile("START", 0x02, WithLength(kStart));
  Mount(dos.bytes, "game.dsk");

  DirListing l = layer->ReadDirViaProvider("disk0", "");
  // Types 0x04, 0x00 and 0x02 become the extensions s, t and a, names come out in lower case, and
  // the order is by name, not the order of adding. The size is 512 even for the three bytes of
  // NOTES, so it is not the byte length.
  EXPECT_EQ(Described(l.Files), (std::vector<std::string>{"game|s|BINARY file|512", "notes|t|TEXT file|512",
                                                          "start|a|APPLESOFT Basic file|512"}));
  EXPECT_EQ(Described(layer->ReadDirViaProvider("disk0", "*.a").Files),
            std::vector<std::string>{"start|a|APPLESOFT Basic file|512"});

  Result<filerecord::FileRecord> start = layer->ReadBytesViaProvider("disk0", "start.a");
  ASSERT_OK(start);
  EXPECT_EQ(Text(start->Content), kStartListing);
  Result<filerecord::FileRecord> game = layer->ReadBytesViaProvider("disk0", "GAME.S");
  ASSERT_OK(game);
  // The stored header does not show up here: the content is the three program bytes, and the
  // 0x6000 comes back in Address.
  EXPECT_EQ(game->Content, (std::vector<uint8_t>{0xA9, 0x00, 0x60}));
  EXPECT_EQ(game->Address, 0x6000);
  // Three bytes went in and a whole 256-byte sector comes back, because DOS 3.3 records no length
  // for a text file.
  EXPECT_EQ(layer->ReadBytesViaProvider("disk0", "notes.t")->Content.size(), 256u);

  EXPECT_TRUE(layer->ExistsViaProvider("disk0", "start.a"));
  EXPECT_FALSE(layer->ExistsViaProvider("disk0", "start"));
  EXPECT_FALSE(layer->ReadBytesViaProvider("disk0", "start").Ok());
  EXPECT_FALSE(layer->ReadBytesViaProvider("disk0/sub", "start.a").Ok());
  // The last argument bounds the read. The 29-character listing does not fit in 8, and the read
  // fails instead of giving the first part.
  EXPECT_EQ(layer->ReadBytesViaProvider("disk0", "start.a", 8).Err().Text(), utils::kFileTooLarge);
  EXPECT_EQ(layer->WriteBytesViaProvider("disk0", "new.t", Bytes("x")).Text(), kAccessDenied);
  EXPECT_EQ(layer->DeleteViaProvider("disk0/notes.t").Text(), kAccessDenied);
}

TEST_F(DiskFiles, AFileOpensOnlyWhenItsNameNamesOneEntry) {
  disk::testing::DOSImage dos;
  dos.AddFile("TWICE", 0x00, {'1'});
  dos.AddFile("TWICE", 0x00, {'2'});
  dos.AddFile("ONCE", 0x00, {'3'});
  Mount(dos.bytes, "twice.dsk");
  // The layer's listing shows a name once.
  EXPECT_EQ(layer->ReadDirViaProvider("disk0", "").Files.size(), 2u);
  // Neither copy is picked. Reading and the existence check both treat the shared name as absent,
  // though the listing shows it.
  EXPECT_EQ(layer->ReadBytesViaProvider("disk0", "twice.t").Err().Text(), kNotFound);
  EXPECT_FALSE(layer->ExistsViaProvider("disk0", "twice.t"));
  EXPECT_OK(layer->ReadBytesViaProvider("disk0", "once.t"));
}

TEST_F(DiskFiles, AProDOSDiskOpensItsFoldersThroughThePath) {
  disk::testing::ProDOSImage vol;
  const int games = vol.AddDirectory(disk::testing::ProDOSImage::kVolume, "GAMES");
  vol.AddFile(games, "START", 0xFC, kStart, 0x801);
  // 700 bytes take two 512-byte blocks, so the read must go on past the first block and stop 188
  // bytes into the second.
  vol.AddFile(games, "PONG", 0x06, std::vector<uint8_t>(700, 0xEA), 0x2000);
  vol.AddFile(disk::testing::ProDOSImage::kVolume, "README", 0x04, {'r'});
  Mount(vol.DOSOrdered(), "vol.po");
  ASSERT_EQ(layer->dskp0->pack()->Format.ID, disk::DF_PRODOS);

  DirListing root = layer->ReadDirViaProvider("disk0", "");
  // An assertion that stops the test, because the lines below index both entries.
  ASSERT_EQ(root.Dirs.size(), 2u);
  EXPECT_EQ(root.Dirs[0].Name, "games");
  EXPECT_EQ(root.Dirs[0].Kind, FileDef::kFolder);
  EXPECT_EQ(root.Dirs[0].Description, "<dir>");
  EXPECT_EQ(root.Dirs[1].Name, "..");
  // ProDOS records the exact length, so the one-byte file shows 1 here, where a DOS disk shows
  // 512.
  EXPECT_EQ(Described(root.Files), std::vector<std::string>{"readme|t|Text file|1"});

  DirListing inGames = layer->ReadDirViaProvider("disk0/games", "");
  EXPECT_EQ(Described(inGames.Files),
            (std::vector<std::string>{"pong|s|Binary File|700",
                                      "start|a|Applesoft basic program|" + std::to_string(kStart.size())}));
  Result<filerecord::FileRecord> start = layer->ReadBytesViaProvider("disk0/games", "start.a");
  ASSERT_OK(start);
  EXPECT_EQ(Text(start->Content), kStartListing);
  Result<filerecord::FileRecord> pong = layer->ReadBytesViaProvider("/disk0/games/", "pong.s");
  ASSERT_OK(pong);
  EXPECT_EQ(pong->Content, std::vector<uint8_t>(700, 0xEA));
  EXPECT_EQ(pong->Address, 0x2000);

  EXPECT_TRUE(layer->ExistsViaProvider("disk0", "games"));
  EXPECT_TRUE(layer->ExistsViaProvider("disk0/games", "pong.s"));
  // A file used as if it were a folder holds nothing, for the existence check here and for the
  // read below.
  EXPECT_FALSE(layer->ExistsViaProvider("disk0/readme.t", "x"));
  EXPECT_FALSE(layer->ReadBytesViaProvider("disk0", "games").Ok());
  EXPECT_FALSE(layer->ReadBytesViaProvider("disk0/readme.t", "x").Ok());
  EXPECT_TRUE(layer->ReadDirViaProvider("disk0/none", "").Files.empty());
}

TEST_F(DiskFiles, VolumesTheLayerDoesNotListShowNothing) {
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
    disk::DiskFormatID format;
  };
  disk::testing::DOSImage dos;
  dos.AddFile("HELLO", 0x00, {'h'});
  // The DOS image is copied to the front of a zero-filled buffer of nibble-image size, which must
  // be at least as large as the sector image, since std::copy does not check.
  std::vector<uint8_t> nib(disk::kNibbleImageSize);
  std::copy(dos.bytes.begin(), dos.bytes.end(), nib.begin());
  const Case cases[] = {
      {.name = "pascal.dsk", .image = disk::testing::PascalImage("PROGS").DOSOrdered(), .format = disk::DF_PASCAL},
      {.name = "rdos.dsk", .image = disk::testing::RDOSImage(3).bytes, .format = disk::DF_RDOS_33},
      {.name = "saved.nib", .image = nib, .format = disk::DF_DOS_SECTORS_16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mount(c.image, c.name);
    EXPECT_EQ(layer->dskp0->pack()->Format.ID, c.format);
    EXPECT_TRUE(layer->ReadDirViaProvider("disk0", "").Files.empty());
    // For saved.nib this file really is on the disk that was copied in, so the case shows that a
    // file present in the image is still not offered.
    EXPECT_FALSE(layer->ReadBytesViaProvider("disk0", "hello.t").Ok());
  }
}

}  // namespace
}  // namespace kestrodyn::files
