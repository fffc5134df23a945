// The file layer over a real home folder: volumes, escaping paths, listings,
// completions, hooks and disk mounting.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/console.h"
#include "core/settings/settings.h"
#include "files/files_fixture.h"
#include "files/host.h"
#include "files/project_file_provider.h"
#include "support/assert_ok.h"

namespace kestrodyn::files {
namespace {

using testing::Bytes;
namespace fs = std::filesystem;

class Layer : public testing::Home {};

// Puts name and extension back together, and leaves out the dot for entries without an extension,
// such as folders and "..".
std::vector<std::string> Names(const std::vector<FileDef>& defs) {
  std::vector<std::string> out;
  for (const FileDef& d : defs) out.push_back(d.Extension.empty() ? d.Name : d.Name + "." + d.Extension);
  return out;
}

TEST_F(Layer, WritesReadsListsAndLogs) {
  std::vector<std::string> log;
  layer->SetLogHook([&](std::string_view code, std::string_view text) {
    log.push_back(std::string(code) + " " + std::string(text));
  });
  std::vector<bool> lights;
  // The callback hears one write as on and then off. No second callback is given.
  layer->SetBlinkenCallbacks(3, [&](bool on) { lights.push_back(on); }, nullptr);

  // The length is passed because the text holds a zero byte, where a plain C string would end. The
  // 17 bytes are 15 of text and line end, then 0 and 0xFF, so any text conversion on the way would
  // show.
  const std::string b = std::string("10 PRINT \"HI\"\r\n\0\xFF", 17);
  ASSERT_OK(layer->WriteBytesViaProvider("/local/Games", "Hello.APL", Bytes(b)));
  EXPECT_EQ(Get(user / "games/hello.apl"), b);
  EXPECT_EQ(lights, (std::vector<bool>{true, false}));

  Result<filerecord::FileRecord> r = layer->ReadBytesViaProvider("LOCAL/games/", "hello.apl");
  ASSERT_OK(r);
  EXPECT_EQ(std::string(r->Content.begin(), r->Content.end()), b);
  EXPECT_EQ(r->FileName, "hello.apl");
  // The path in the record is the cleaned form: lower case, with no slash at either end, whatever
  // the caller wrote.
  EXPECT_EQ(r->FilePath, "local/games");
  EXPECT_EQ(r->PositionRead, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"UFW local/games/hello.apl", "UFR local/games/hello.apl"}));

  Put(user / "games/zork.dsk", "z");
  // Written straight to the host, past the layer, so the name keeps its capital. The listing shows
  // it as stored, and the "*.S" filter below matches it without regard to case.
  Put(user / "games/Adventure.s", "a");
  fs::create_directories(user / "games/saves");
  DirListing l = layer->ReadDirViaProvider("/local/games", "*.*");
  EXPECT_EQ(Names(l.Dirs), (std::vector<std::string>{"saves", ".."}));
  EXPECT_EQ(Names(l.Files), (std::vector<std::string>{"Adventure.s", "hello.apl", "zork.dsk"}));
  EXPECT_EQ(l.Files[1].Size, 17);
  EXPECT_EQ(l.Dirs.back().Description, "<dir>");
  EXPECT_EQ(Names(layer->ReadDirViaProvider("local/games", "*.S").Files), (std::vector<std::string>{"Adventure.s"}));

  // Logging to the service can be turned off.
  log.clear();
  // The flag is shared by the whole process, so it is turned back off before the checks.
  settings::DONTLOG.store(true);
  ASSERT_OK(layer->ReadBytesViaProvider("local/games", "hello.apl"));
  settings::DONTLOG.store(false);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(layer->ReadBytesViaProvider("local/games", "missing.apl").Err().Text(), "File Not Found");
  // The flag is off again by now, so the empty log shows that a failed read is not logged.
  EXPECT_TRUE(log.empty());
}

TEST_F(Layer, EscapingPathsAreRefusedEverywhere) {
  Put(outside / "secret", "keep");
  fs::create_directories(user);
  // Links inside the user folder that lead out of it, one to a folder and one to a file. Their
  // paths contain no "..", so checking the text of a path would not be enough to refuse them.
  fs::create_directory_symlink(outside, user / "out");
  fs::create_symlink(outside / "secret", user / "link");
  struct Case {
    std::string dir, name;
  };
  // The last name has a zero byte in the middle. Passed on as a C string it would be cut to "se"
  // and name a different file, so it must be refused whole.
  const std::vector<Case> cases = {
      {"/local/..", "secret"},       {"/local/a/../..", "secret"}, {"/local/out", "secret"},
      {"/local", "link"},            {"/local", "/etc/passwd"},    {"/local/../outside", "secret"},
      {"/local", std::string("se\0cret", 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir + "|" + c.name);
    EXPECT_FALSE(layer->ReadBytesViaProvider(c.dir, c.name).Ok());
    EXPECT_TRUE(layer->WriteBytesViaProvider(c.dir, c.name, Bytes("bad")));
    EXPECT_FALSE(layer->ExistsViaProvider(c.dir, c.name));
    // Joined into one path, an absolute name is just a doubled "/".
    if (c.name.starts_with("/")) continue;
    // Adds one more part, so the refused path is also tried as the parent of a new folder.
    EXPECT_TRUE(layer->MkdirViaProvider(c.dir + "/" + c.name + "/sub"));
    EXPECT_TRUE(layer->DeleteViaProvider(c.dir + "/" + c.name));
  }
  // WriteString takes host paths, not volume paths, so the same escapes are tried again in that
  // form: climbing, through both links, fully outside, and with a zero byte.
  for (const std::string& host : {(user / "../secret").string(), (user / "a/../../secret").string(),
                                   (user / "out/secret").string(), (user / "link").string(),
                                   (outside / "secret").string(), std::string("/tmp/kestrodyn-not-here"),
                                   (user / "x").string() + std::string("\0y", 2)}) {
    SCOPED_TRACE(host);
    EXPECT_EQ(WriteString(host, "bad", false).Text(), "Invalid path");
    EXPECT_TRUE(WriteString(host, "bad", true));
  }
  EXPECT_EQ(Get(outside / "secret"), "keep");
  // Counts the entries in the outside folder: the secret file must still be the single one, so
  // none of the attempts created anything beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
  EXPECT_FALSE(fs::exists(root / "secret"));
  EXPECT_FALSE(fs::exists("/tmp/kestrodyn-not-here"));
}

// A failure the host reports names the file as the user knows it, never the host folder behind the volume.
TEST_F(Layer, HostFailuresNameTheUsersPath) {
  // Opening a socket for writing fails in the host, after the path itself has been accepted, so
  // the message starts from a host error and not from a path check.
  testing::MakeSocket(user / "dir" / "sock");
  const Error err = layer->WriteBytesViaProvider("/local/dir", "sock", Bytes("x"));
  ASSERT_TRUE(err);
  EXPECT_NE(err.Text().find(" /local/dir/sock: "), std::string::npos) << err.Text();
  EXPECT_EQ(err.Text().find(home.string()), std::string::npos) << err.Text();
}

TEST_F(Layer, VolumesRouteAndGuardTheirRoots) {
  DirListing top = layer->ReadDirViaProvider("/", "*.*");
  std::vector<std::string> vols = Names(top.Dirs);
  for (const char* v : {"local", "disk0", "disk1", "profile"})
    EXPECT_NE(std::find(vols.begin(), vols.end(), v), vols.end()) << v;
  // The root of the volumes has no parent, so it lists no "..", unlike the folders below it.
  EXPECT_EQ(std::find(vols.begin(), vols.end(), ".."), vols.end());
  EXPECT_TRUE(layer->ExistsViaProvider("", ""));
  EXPECT_TRUE(layer->ExistsViaProvider("", "local"));

  // The built-in set reads, and refuses changes.
  Result<filerecord::FileRecord> profile = layer->ReadBytesViaProvider("/profile", "apple2.yaml");
  ASSERT_OK(profile);
  EXPECT_FALSE(profile->Content.empty());
  EXPECT_TRUE(layer->ExistsViaProvider("profile", "APPLE2.YAML"));
  EXPECT_EQ(layer->WriteBytesViaProvider("/profile", "x.apl", Bytes("x")).Text(), "Access is denied");
  EXPECT_EQ(layer->DeleteViaProvider("/profile/apple2.yaml").Text(), "Access is denied");
  EXPECT_EQ(layer->WriteBytesViaProvider("/nowhere", "x.apl", Bytes("x")).Text(), "File Not Found");
  // Neither the root nor a volume itself can be deleted. Both answer as if no such file existed,
  // so the user folder survives a delete of "/local".
  EXPECT_EQ(layer->DeleteViaProvider("").Text(), "File Not Found");
  EXPECT_EQ(layer->DeleteViaProvider("/local").Text(), "File Not Found");

  ASSERT_OK(layer->MkdirViaProvider("/local/New/Sub"));
  EXPECT_TRUE(fs::is_directory(user / "new/sub"));
  EXPECT_TRUE(layer->ExistsViaProvider("local/new", "sub"));
  ASSERT_OK(layer->WriteBytesViaProvider("local/new", "a.t", Bytes("1")));
  // The copy reads through one volume path and writes through the other, and the target name is
  // lowered to b.t on the host.
  ASSERT_OK(layer->CopyFileViaProviders("/local/new/a.t", "/local/B.T"));
  EXPECT_EQ(Get(user / "b.t"), "1");
  ASSERT_OK(layer->DeleteViaProvider("/local/new/a.t"));
  EXPECT_FALSE(fs::exists(user / "new/a.t"));
  EXPECT_EQ(layer->DeleteViaProvider("/local/new/a.t").Text(), "File Not Found");

  EXPECT_OK(layer->LockViaProvider("local", "b.t"));
  EXPECT_OK(layer->UnlockViaProvider("local", "b.t"));
  // The built-in volume fails to unlock, while the user volume accepts both locking and unlocking.
  EXPECT_EQ(layer->UnlockViaProvider("profile", "apple2.yaml").Text(), "Failed");
  EXPECT_EQ(layer->MetaUpdateViaProvider("local", "b.t", {{"k", "v"}}).Text(), "Failed");
}

// A project in use: its own root, which the service does not serve, and the user's files under "userdata"; the
// system set, taken while the client has no session, stands before it.
TEST_F(Layer, AProjectHoldsTheUsersFilesUnderUserdataAndSaysItsOwnAreNotServed) {
  Put(user / "games/hello.apl", "mine");
  // The text returned is a notice and not a refusal: the project is in use afterwards, as the next
  // check shows.
  EXPECT_EQ(layer->SetProject("Game"), kProjectFilesNotServed);
  ASSERT_TRUE(layer->Project);
  const DirListing root = layer->ReadDirViaProvider("", "*.*");
  std::vector<std::string> names = Names(root.Dirs);
  EXPECT_NE(std::find(names.begin(), names.end(), "userdata"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "boot"), names.end()) << "the built-in folders stay";
  // With a project, the user's files move from "local" to "userdata", so the old volume name must
  // be gone from the root.
  EXPECT_EQ(std::find(names.begin(), names.end(), "local"), names.end());
  EXPECT_TRUE(root.Files.empty());

  Result<filerecord::FileRecord> mine = layer->ReadBytesViaProvider("/userdata/games", "hello.apl");
  ASSERT_OK(mine);
  EXPECT_EQ(std::string(mine->Content.begin(), mine->Content.end()), "mine");
  ASSERT_OK(layer->WriteBytesViaProvider("userdata", "new.t", Bytes("n")));
  EXPECT_EQ(Get(user / "new.t"), "n");
  EXPECT_EQ(layer->ReadBytesViaProvider("userdata", "missing.t").Err().Text(), "File Not Found");

  const struct {
    const char* dir;
    // The last path names a file that does exist in the user folder. Under a project "local" is no
    // longer a volume, so the path counts as one of the project's own and gets the same answer.
    const char* name;
  } own[] = {{.dir = "", .name = "start.apl"}, {.dir = "src", .name = "a.apl"}, {.dir = "local/games", .name = "hello.apl"}};
  for (const auto& o : own) {
    EXPECT_EQ(layer->ReadBytesViaProvider(o.dir, o.name).Err().Text(), kProjectFilesNotServed) << o.name;
    EXPECT_EQ(layer->WriteBytesViaProvider(o.dir, o.name, Bytes("x")).Text(), kProjectFilesNotServed) << o.name;
    EXPECT_FALSE(layer->ExistsViaProvider(o.dir, o.name)) << o.name;
  }
  EXPECT_EQ(layer->MkdirViaProvider("/src").Text(), kProjectFilesNotServed);
  EXPECT_EQ(layer->DeleteViaProvider("/start.apl").Text(), kProjectFilesNotServed);

  // This flag switches the layer to its system set, in which "local" still leads to the user's
  // files. Turning it off brings the project's view back.
  layer->System = true;
  EXPECT_OK(layer->ReadBytesViaProvider("local/games", "hello.apl")) << "no session: the system set";
  layer->System = false;
  EXPECT_FALSE(layer->ReadBytesViaProvider("local/games", "hello.apl").Ok());
  EXPECT_EQ(layer->SetProject(""), "");
  EXPECT_FALSE(layer->Project);
  EXPECT_OK(layer->ReadBytesViaProvider("local/games", "hello.apl")) << "the user's files again";
}

TEST_F(Layer, ProviderSetsMergeFirstWinsAndFollowTheFlags) {
  const fs::path other = root / "other";
  Put(other / "games/x.apl", "other");
  Put(other / "games/y.apl", "y");
  Put(user / "games/x.apl", "mine");
  auto otherProvider = std::make_shared<LocalFileProvider>(other);
  auto mine = std::make_shared<LocalFileProvider>(user);
  // Order matters: both folders hold games/x.apl, and the provider listed first supplies it.
  layer->SetProviders(FileLayer::SetKind::User, {mine, otherProvider});
  DirListing l = layer->ReadDirViaProvider("games", "*.apl");
  EXPECT_EQ(Names(l.Files), (std::vector<std::string>{"x.apl", "y.apl"}));
  // Four bytes is "mine", where the other folder's "other" has five. The size tells which provider
  // the single entry came from.
  EXPECT_EQ(l.Files[0].Size, 4);
  EXPECT_EQ(layer->ReadBytesViaProvider("games", "y.apl")->Content.size(), 1u);

  layer->SetProviders(FileLayer::SetKind::System, {otherProvider});
  layer->System = true;
  // The system set holds just the other provider, so the same path now gives its five bytes.
  EXPECT_EQ(layer->ReadBytesViaProvider("games", "x.apl")->Content.size(), 5u);
  layer->EBOOT = true;
  // The system set has y.apl and System is still on, so its absence shows that EBOOT takes
  // precedence and selects a different set.
  EXPECT_FALSE(layer->ExistsViaProvider("games", "y.apl"));
}

TEST_F(Layer, CompletionsAreCachedPerFolderForAMinute) {
  Put(user / "games/hello.apl", "");
  Put(user / "games/Help.txt", "");
  Put(user / "games/zork.dsk", "");
  fs::create_directories(user / "games/hexes");
  ConsoleCapture console;
  Completions c = layer->GetCompletions("/local/games/HE");
  EXPECT_EQ(c.Dirs, (std::vector<std::string>{"/local/games/hexes"}));
  // Matching ignores case, but sorting does not: capital H comes before h. Without regard to case,
  // hello would come before Help.
  EXPECT_EQ(c.Files, (std::vector<std::string>{"/local/games/Help.txt", "/local/games/hello.apl"}));

  Put(user / "games/hero.int", "");
  // Still two, because the folder was read less than a minute ago on the test's clock and hero.int
  // was added since. The prefix is applied to the cached entries, so another spelling of it does
  // not cause a new read.
  EXPECT_EQ(layer->GetCompletions("/local/games/he").Files.size(), 2u);
  // The clock counts nanoseconds, so this is 61 seconds, just past the minute for which a folder
  // is kept.
  clock.now += 61'000'000'000;
  EXPECT_EQ(layer->GetCompletions("/local/games/he").Files.size(), 3u);
  // An empty prefix matches every file in the folder: hello.apl, Help.txt, hero.int and zork.dsk.
  EXPECT_EQ(layer->GetCompletions("/local/games/").Files.size(), 4u);
  Completions none = layer->GetCompletions("/nowhere/x");
  EXPECT_TRUE(none.Dirs.empty() && none.Files.empty());
}

// Builds a 35-track image, 35 * 16 * 256 = 143360 bytes, with enough of a DOS 3.3 table of
// contents to be recognised.
std::vector<uint8_t> MountedDOSImage() {
  std::vector<uint8_t> image(143360);
  // Adding i / 256 shifts the pattern from sector to sector, so neighbouring sectors differ and a
  // read from the wrong one shows.
  for (size_t i = 0; i < image.size(); i++) image[i] = static_cast<uint8_t>(i * 7 + i / 256);
  // Track 17, sector 0 holds the DOS 3.3 table of contents, where bytes 52 and 53 give the tracks
  // per disk and the sectors per track.
  image[17 * 4096 + 52] = 35;
  image[17 * 4096 + 53] = 16;
  return image;
}

TEST_F(Layer, MountsADiskImageInADrive) {
  const std::vector<uint8_t> image = MountedDOSImage();
  ASSERT_OK(layer->WriteBytesViaProvider("local/disks", "test.dsk", image));
  Result<std::string> where = layer->MountDSKImage("/local/disks", "TEST.DSK", 0);
  ASSERT_OK(where);
  EXPECT_EQ(*where, "/disk0/");
  std::shared_ptr<disk::DSKWrapper> d = layer->dskp0->pack();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(layer->dskp1->pack(), nullptr);
  ASSERT_OK(d->Seek(17, 0));
  std::span<const uint8_t> sector = d->Read();
  ASSERT_EQ(sector.size(), 256u);
  // Track 17 starts at 17 * 16 * 256 = 69632, the 17 * 4096 used here, and its sector 0 is
  // compared with the image as first built.
  EXPECT_TRUE(std::equal(sector.begin(), sector.end(), image.begin() + 17 * 4096));
  EXPECT_TRUE(layer->ExistsViaProvider("disk0", ""));

  // Drives are numbered 0 and 1, so 2 is the first number refused.
  EXPECT_EQ(layer->MountDSKImage("/local/disks", "test.dsk", 2).Err().Text(), "Bad disk number");
  EXPECT_EQ(layer->MountDSKImage("/local/disks", "none.dsk", 1).Err().Text(), "File Not Found");
  ASSERT_OK(layer->WriteBytesViaProvider("local/disks", "short.dsk", Bytes("short")));
  EXPECT_TRUE(layer->MountDSKImage("/local/disks", "short.dsk", 1).Err());
  // The failed mounts must leave drive 1 empty and not holding a half-loaded disk.
  EXPECT_EQ(layer->dskp1->pack(), nullptr);
}

TEST_F(Layer, TheDefaultStoreIsTheProcessLayerOverHome) {
  // Both process-wide pointers are cleared, so the next call has to build the default layer. It
  // takes its folder from HOME, which the fixture has pointed at the temporary home.
  SetLayer(nullptr);
  SetFileStore(nullptr);
  EXPECT_EQ(GetFileStore(), files::Layer());
  ASSERT_OK(WriteBytesViaProvider("local", "p.t", Bytes("p")));
  EXPECT_EQ(Get(user / "p.t"), "p");
  // Drops the layer built over this test's home, since the fixture deletes that folder when the
  // test ends.
  SetLayer(nullptr);
}

}  // namespace
}  // namespace kestrodyn::files
