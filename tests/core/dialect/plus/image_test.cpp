// The picture commands: a PNG file dithered onto the current page by method, its missing, unreadable and broken
// files; the inline-image table and its bounds; and the process-wide colour space, backdrop and splash names.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/dialect/plus/plus_backdrop.h"
#include "core/dialect/plus/plus_color_space.h"
#include "core/dialect/plus/plus_image_map_add.h"
#include "core/dialect/plus/plus_image_map_clear.h"
#include "core/dialect/plus/plus_png2hgr.h"
#include "core/dialect/plus/plus_splash.h"
#include "core/dialect/reported.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/dither.h"
#include "core/types/inline_image_manager.h"
#include "plus_fixture.h"
#include "support/assert_ok.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace kestrodyn::plus {
namespace {

using testing::N;
using testing::S;
namespace cell = memory::cell;

// A w x h picture of the colours rgb gives, as PNG bytes.
std::string PicturePng(int w, int h, const std::function<uint32_t(int, int)>& rgb) {
  // Three bytes a dot, row after row without padding. The cast comes first so that the product is
  // computed as size_t and not as int.
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const uint32_t c = rgb(x, y);
      // For w = 64, the dot x = 2, y = 1 starts at byte (64 + 2) * 3 = 198.
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<uint8_t>(c >> 16), p[1] = static_cast<uint8_t>(c >> 8), p[2] = static_cast<uint8_t>(c);
    }
  std::string out;
  // The writer hands its output to a plain function pointer, so the lambda captures nothing and
  // gets the string through ctx. Appending works however many pieces arrive.
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
      &out, w, h, 3, px.data(), w * 3);
  return out;
}

// The tests compare whole snapshots of the graphics page. Scribble first fills it with a non-zero
// colour, so that a page drawn on, a page cleared to zeros and a page left alone can be told
// apart.
class ImageTest : public testing::PlusFixture {
 protected:
  ImageTest() {
    // A grey ramp, which every kernel dithers in its own pattern.
    WriteFile("pics/ramp.png", PicturePng(64, 48, [](int x, int y) {
                // Red rises with v while green falls and blue follows at half. The mask keeps v
                // within a byte so that no channel spills into the next: at x = 63, y = 47 the sum
                // 299 becomes 43, giving 43, 212, 21.
                const auto v = static_cast<uint32_t>((x * 4 + y) & 0xFF);
                return v << 16 | (255 - v) << 8 | v / 2;
              }));
  }
  // The bytes of the current page, HGR1.
  std::vector<uint64_t> Page() {
    std::vector<uint64_t> bytes;
    // Covers 8192 cells of slot 0. The addresses are fixed, so a test that switched to another
    // page would compare the wrong memory.
    for (int a = 0x2000; a < 0x4000; a++) bytes.push_back(mm->ReadInterpreterMemory(0, a));
    return bytes;
  }
  void Scribble() { apple2helpers::GETGFX(*ent, ent->GetCurrentPage())->HControl->Fill(3); }
  std::string Bytes(const std::string& rel) {
    // A file that cannot be read gives an empty string, not a failure.
    auto bytes = utils::ReadBinaryFile((home / "Kestrodyn" / rel).string());
    return bytes.Ok() ? std::string(bytes->begin(), bytes->end()) : "";
  }
  // The table lives in the slot's memory, so a manager built on the spot sees what the commands
  // have just written.
  types::InlineImageManager Table() { return types::InlineImageManager(0, mm.get()); }
};

TEST_F(ImageTest, DrawUsesTheKernelOfItsMethod) {
  const std::string png = Bytes("pics/ramp.png");
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(png.data()), png.size());
  // The order is the method number: index 0 is method 0, up to 6. Method 7 is the Bayer pattern,
  // which has no diffusion kernel.
  const apple2helpers::DiffusionMatrix* kernels[] = {
      &apple2helpers::RedirEdiz(),      &apple2helpers::Atkinson(),   &apple2helpers::Burkes(),
      &apple2helpers::Stucki(),         &apple2helpers::FloydSteinberg(), &apple2helpers::Sierra3Row(),
      &apple2helpers::JaJuNi()};
  PlusPNG2HGR draw;
  std::vector<std::vector<uint64_t>> seen;
  // The index m % 8 % 7 stays inside the seven kernels: 8 gives 0, the wrapped method. 7 gives 0
  // too, but that turn takes the Bayer branch and never uses it.
  for (int m = 0; m < 9; m++) {
    // Method 8 is method 0 again; defaults are brightness 0.997 and plain distances.
    ASSERT_TRUE(m == 7 ? apple2helpers::HGRDitherBayer4x4(*ent, bytes, 0.997f, false).Ok()
                       : apple2helpers::HGRDither(*ent, bytes, 0.997f, *kernels[m % 8 % 7], false).Ok());
    const std::vector<uint64_t> want = Page();
    // The expected page was drawn by the helper itself, so it has to be spoiled before the command
    // runs; otherwise a command that drew nothing would pass.
    Scribble();
    // The Bayer turn passes 7 + 8 = 15 instead of 7, a second check that methods repeat after
    // eight.
    auto [err, result] = Call(draw, {S("/local/pics/ramp.png"), N("0.997"), N(std::to_string(m + (m == 7 ? 8 : 0)))});
    EXPECT_OK(err) << m;
    EXPECT_EQ(result, "") << m;
    EXPECT_EQ(Page(), want) << "method " << m;
    seen.push_back(want);
  }
  // Stops at 8 because the ninth page repeats the first. The 28 pairs show that a mix-up of two
  // methods could not go unnoticed above.
  for (int a = 0; a < 8; a++)
    for (int b = a + 1; b < 8; b++) EXPECT_NE(seen[a], seen[b]) << a << " and " << b << " are told apart";

  // Only a file name: brightness 0.997, method 0, plain distances.
  Scribble();
  Type(R"(@image.draw{"local/pics/ramp.png"})");
  EXPECT_EQ(Page(), seen[0]);
  Type(R"(@image.draw{image="local/pics/ramp.png",perceptual=1,method=1})");
  EXPECT_NE(Page(), seen[1]) << "perceptual distances choose other colours";
}

TEST_F(ImageTest, DrawSkipsWhatItCannotUse) {
  WriteFile("pics/not.png", "GIF89a and then some");
  // The PNG signature and header chunk take 33 bytes, so a cut at 60 leaves a good header and
  // breaks off in the picture data.
  WriteFile("pics/short.png", Bytes("pics/ramp.png").substr(0, 60));
  WriteFile("pics/tall.png", PicturePng(1, 100000, [](int, int) { return 0xFFFFFF; }));
  // A one-dot picture whose header claims 8000 x 8000.
  std::string huge = PicturePng(1, 1, [](int, int) { return 0; });
  // Width and height are big-endian words at bytes 16 and 20 of a PNG, and 0x1F40 is 8000. The
  // header's checksum is left as it was. The explicit 4 keeps the leading NULs in the string.
  for (int at : {16, 20}) huge.replace(static_cast<size_t>(at), 4, std::string("\0\0\x1F\x40", 4));
  WriteFile("pics/huge.png", huge);
  const struct {
    const char* name;
    std::vector<testing::Arg> args;
    bool query = false;
    bool cleared;
  } cases[] = {
      {.name = "missing file", .args = {S("local/pics/none.png")}, .cleared = false},
      {.name = "no PNG", .args = {S("local/pics/not.png")}, .cleared = true},
      {.name = "truncated PNG", .args = {S("local/pics/short.png")}, .cleared = true},
      {.name = "1 x 100000", .args = {S("local/pics/tall.png")}, .cleared = true},
      {.name = "8000 x 8000 claimed", .args = {S("local/pics/huge.png")}, .cleared = true},
      {.name = "method -1", .args = {S("local/pics/ramp.png"), N("1"), N("-1")}, .cleared = false},
      {.name = "method -9", .args = {S("local/pics/ramp.png"), N("1"), N("-9")}, .cleared = false},
      {.name = "brightness nan", .args = {S("local/pics/ramp.png"), S("nan")}, .cleared = true},
      {.name = "expression", .args = {S("local/pics/ramp.png")}, .query = true, .cleared = false},
  };
  // None of these rows is an error to the program. A missing file, a negative method or use in an
  // expression leaves the page alone, while a file that was read but not drawn, or a brightness of
  // nan, leaves it cleared.
  PlusPNG2HGR draw;
  for (const auto& c : cases) {
    // Needed for every row, since the one before may have cleared the page.
    Scribble();
    const std::vector<uint64_t> before = Page();
    auto [err, result] = Call(draw, c.args, c.query);
    EXPECT_OK(err) << c.name;
    EXPECT_EQ(result, "") << c.name;
    if (c.cleared) {
      EXPECT_EQ(Page(), std::vector<uint64_t>(before.size(), 0)) << c.name;
    } else {
      EXPECT_EQ(Page(), before) << c.name;
    }
  }

  // A file that is there but cannot be read says so once, and leaves no result.
  std::filesystem::resize_file(home / "Kestrodyn" / "pics" / "not.png", (size_t{64} << 20) + 1);
  Scribble();
  const std::vector<uint64_t> before = Page();
  Home();
  auto [err, top] = Call(draw, {S("local/pics/not.png")});
  EXPECT_TRUE(dialect::IsReported(err));
  EXPECT_EQ(top, "local/pics/not.png") << "no result: the stack holds only the argument";
  EXPECT_EQ(Page(), before);
  EXPECT_EQ(Screen(), std::vector<std::string>{"I/O Error"});
  EXPECT_EQ(Output(R"(@image.draw{"local/pics/not.png"})"), "I/O Error") << "shown once by the statement";
}

TEST_F(ImageTest, ImageMapKeepsItsTableWithinItsWords) {
  PlusImageMapAdd add;
  PlusImageMapClear clear;
  // Only the first character of the name is the key, so "AB" is stored under A.
  EXPECT_EQ(Call(add, {S("AB"), S("local/a.png")}).second, "1");
  EXPECT_EQ(Table().GetMap(), (std::map<int, std::string>{{'A', "local/a.png"}}));
  EXPECT_EQ(Call(add, {S(""), S("local/b.png")}).second, "1");
  EXPECT_EQ(Table().Count(), 1u) << "an empty name adds nothing";
  // The key is the character's code, 0x441, not its first UTF-8 byte. Unlike drawing, adding also
  // works in an expression.
  EXPECT_EQ(Call(add, {S("\u0441"), S(std::string(500, 'x'))}, true).second, "1");
  EXPECT_EQ(Table().GetImage(1), std::make_pair(0x441, std::string(99, 'x'))) << "cut to the 99 an entry holds";
  // One word precedes the entries and each takes 100, so entry 2 starts at 1 + 2 * 100 = 201. An
  // uncut path of 500 characters in entry 1 would have run into it.
  const int entry2 = cell::InlineImageTable + 1 + 200;
  EXPECT_EQ(Cell(entry2), 0u) << "the next entry's words are untouched";
  // Two entries exist already, so c to j fill the table to ten, and k and l find no room. The
  // result is 1 even for those two.
  for (int i = 2; i < 12; i++) EXPECT_EQ(Call(add, {S(std::string(1, 'a' + i)), S("p")}).second, "1");
  EXPECT_EQ(Table().Count(), 10u);
  EXPECT_EQ(Table().GetMap().count('k'), 0u) << "an eleventh entry is left out";
  EXPECT_EQ(Call(add, {S("A")}).first.Text(), "Function Activate expects at least 2 parameter(s).");

  // Empty braces fail the count check of a command that takes none, and clear all the same.
  Type("@imagemap.clear{}");
  EXPECT_EQ(Table().Count(), 0u);
  Call(add, {S("Z"), S("z.png")});
  // After clearing, entries are filled from index 0 again.
  EXPECT_EQ(Table().GetImage(0), std::make_pair(static_cast<int>('Z'), std::string("z.png")));
  EXPECT_EQ(Call(clear, {}, true).second, "1");
  EXPECT_EQ(Table().Count(), 0u);
  EXPECT_EQ(Output("PRINT @imagemap.clear{}"), "1");
}

TEST_F(ImageTest, ColourSpaceAndNamesAreProcessWide) {
  PlusColorSpace space;
  const struct {
    const char* mode;
    bool query;
    const char* want;
  } cases[] = {{"5", false, "2"}, {"0", true, "2"}, {"-1", false, "255"}, {"7", true, "255"}, {"1", false, "1"}};
  // The rows depend on their order, because each query returns what the row before it set. 5 is
  // limited to 2, and -1 comes back as 255, its value in an unsigned byte.
  for (const auto& c : cases) EXPECT_EQ(Call(space, {N(c.mode)}, c.query).second, c.want) << c.mode;
  EXPECT_EQ(PNGColorSpace(), 1);
  // The setting outlives the fixture, so the 1 must not be carried into tests that run later in
  // the same process.
  Call(space, {N("0")});

  PlusBackdrop backdrop;
  PlusSplash splash;
  // The casts give both pointers one type, without which the braced list has no type to deduce.
  for (dialect::CoreFunction* fn : {static_cast<dialect::CoreFunction*>(&backdrop), static_cast<dialect::CoreFunction*>(&splash)}) {
    EXPECT_EQ(Call(*fn, {S("local/pics/ramp.png")}).second, "") << fn->GetName();
    // Asking for the name gives an empty string even though one was set just before.
    EXPECT_EQ(Call(*fn, {}, true).second, "") << fn->GetName();
  }
  EXPECT_EQ(Output(R"(PRINT "[";@image.splash{"x.png"};"]")"), "[]");
}

}  // namespace
}  // namespace kestrodyn::plus
