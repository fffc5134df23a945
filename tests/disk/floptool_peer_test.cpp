// Images made and read by floptool (Debian's mame-tools), a tool of its own
// that knows the Apple II formats: ours must agree with what it makes, and
// it must decode the nibbles we make.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "disk/image_builder.h"
#include "disk/prodos_volume.h"
#include "support/assert_ok.h"
#include "test_support.h"

namespace kestrodyn::disk {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Spill(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class Floptool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v floptool > /dev/null 2>&1") != 0)
      GTEST_SKIP() << "floptool is not installed (Debian package mame-tools; scripts/setup tests installs it)";
    std::string templ = (fs::temp_directory_path() / "kd-floptool-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  // Runs floptool with the arguments; its output goes to a log in the folder.
  bool Run(const std::string& args) {
    const std::string cmd = "cd '" + dir_.string() + "' && floptool " + args + " > log 2>&1";
    const bool ok = std::system(cmd.c_str()) == 0;
    if (!ok) {
      const std::vector<uint8_t> log = Slurp(dir_ / "log");
      ADD_FAILURE() << "floptool " << args << ":\n" << std::string(log.begin(), log.end());
    }
    return ok;
  }

  fs::path dir_;
};

TEST_F(Floptool, AnImageItFormatsIsAnEmpty800KProDOSVolume) {
  ASSERT_TRUE(Run("flopcreate apple_gcr prodos_800k blank.img"));
  ConsoleCapture quiet;
  std::shared_ptr<DSKWrapper> d = testing::Wrap(Slurp(dir_ / "blank.img"), "blank.po");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Format.ID, DF_PRODOS_800KB);
  EXPECT_EQ(d->Layout, SO_DOS33);
  Result<VDH> vdh = d->GetProDOS800KBVDH(2);
  ASSERT_OK(vdh);
  EXPECT_EQ(vdh->GetVolumeName(), "UNTITLED");
  ProDOSCatalog root = d->GetCatalogProDOSPathed(2, "", "");
  EXPECT_OK(root.err);
  EXPECT_TRUE(root.files.empty());
}

TEST_F(Floptool, ItDecodesOurNibblesBackToTheSectors) {
  testing::DOSImage image;
  image.AddFile("HELLO", 0x02, testing::WithLength(testing::ApplesoftProgram({{10, {0x97}}})));
  image.AddFile("DATA", 0x00, testing::RandomBytes(3000, 7));
  // Every byte value in every sector position, so each nibble code is used.
  for (size_t i = 0; i < 16 * 256; i++) image.bytes[i] = static_cast<uint8_t>(i * 37 + i / 256);
  auto store = std::make_shared<testing::VectorNibbler>();
  ConsoleCapture quiet;
  std::shared_ptr<DSKWrapper> d = testing::Wrap(image.bytes, "test.dsk", store);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->Format.ID, DF_DOS_SECTORS_16);
  Spill(dir_ / "test.nib", store->bytes);
  ASSERT_TRUE(Run("flopconvert a2_nib a2_16sect_dos test.nib back.dsk"));
  EXPECT_TRUE(Slurp(dir_ / "back.dsk") == image.bytes);
}

}  // namespace
}  // namespace kestrodyn::disk
