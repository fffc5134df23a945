// @asm.build in Applesoft: sources from the user folder assembled into the slot's memory or into object files, the
// symbol table after them, and each failure shown once with nothing stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/dialect/plus/plus_assemble.h"
#include "plus_fixture.h"

namespace kestrodyn::plus {
namespace {

using testing::S;
namespace fs = std::filesystem;

class AssembleTest : public testing::PlusFixture {
 protected:
  uint8_t Byte(int64_t address) { return static_cast<uint8_t>(ent->GetMemory(address) & 0xFF); }
  std::string Object(const std::string& rel) {
    auto bytes = utils::ReadBinaryFile((home / "Kestrodyn" / rel).string());
    return bytes.Ok() ? std::string(bytes->begin(), bytes->end()) : "(none)";
  }
};

TEST_F(AssembleTest, IntoMemoryWithTheSymbolsAfter) {
  // Lines end in LF, CR LF and CR alike; two blocks, the second by ORG.
  WriteFile("prog.asm", "start: LDA #1\n  STA $300\r\n  ORG $0310\r  RTS");
  EXPECT_EQ(Output(R"(@asm.build{"/local/prog.asm"})"),
            "Writing block to RAM at $0310...|Writing block to RAM at $4000...|START=$4000,");
  EXPECT_EQ(Byte(0x4000), 0xA9);
  EXPECT_EQ(Byte(0x4004), 0x03);
  EXPECT_EQ(Byte(0x310), 0x60);
  // The 65C02's own instructions with that processor only, named in any case.
  WriteFile("c.asm", "  STZ $300");
  // INPUT is an Applesoft word: the source goes by position.
  EXPECT_EQ(Output(R"(@asm.build{"/local/c.asm",cpu="65c02"})"), "Writing block to RAM at $4000...");
  EXPECT_EQ(Byte(0x4000), 0x9C);
  EXPECT_EQ(Output(R"(@asm.build{"/local/c.asm"})"), "Assembly failed at line 0:|  STZ $300|Parse error: [STZ $300]");
  // In an expression: 1, and nothing assembled.
  ent->SetMemory(0x4000, 0);
  PlusAssemble assemble;
  EXPECT_EQ(Call(assemble, {S("/local/prog.asm")}, true).second, "1");
  EXPECT_EQ(Byte(0x4000), 0);
}

TEST_F(AssembleTest, IntoFilesNamedAfterTheOutput) {
  WriteFile("game.asm", "  NOP\n  ORG $0300\n  RTS");
  WriteFile("my.asm.src", "  NOP");
  const struct {
    const char* line;
    const char* file;  // below the user folder
  } cases[] = {
      {.line = R"(@asm.build{"/local/game.asm","out"})", .file = "game4000h.s"},
      {.line = R"(@asm.build{"/local/game.asm","out"})", .file = "game0300h.s"},
      {.line = R"(@asm.build{"/local/my.asm.src","out"})", .file = "my.src4000h.s"},
      {.line = R"(@asm.build{"/local/game.asm","/local/obj/x"})", .file = "obj/x4000h.s"},
  };
  for (const auto& c : cases) {
    Type(c.line);
    EXPECT_NE(Object(c.file), "(none)") << c.line;
  }
  EXPECT_EQ(Object("game0300h.s"), "\x60");
  EXPECT_EQ(Output(R"(@asm.build{"/local/my.asm.src","/local/p"})"), "Writing /local/p4000h.s...");
  // OUT in capitals is a name like any other: one in the root, where no file can be.
  const std::string out = Output(R"(@asm.build{"/local/my.asm.src","OUT"})");
  EXPECT_TRUE(out.starts_with("Writing OUT4000h.s...|")) << out;
  EXPECT_EQ(out.find("="), std::string::npos) << "no symbol table after a failed write: " << out;
}

TEST_F(AssembleTest, FailuresShowOnceAndStoreNothing) {
  WriteFile("bad.asm", "  NOP\n  NOP\n  XYZ ; comment\n");
  WriteFile("high.asm", "  ORG $FFFE\n  .byte 1,2,3\n");
  const int64_t past = memory::MemoryMap::MEMBASE(0) + 0x10000;
  const uint64_t aux = mm->ReadGlobal(past);
  const struct {
    const char* line;
    const char* shown;
  } cases[] = {
      {.line = "@asm.build{}", .shown = "input file needed"},
      {.line = R"(@asm.build{"/local/bad.asm",cpu="6510"})", .shown = "Unknown CPU: 6510"},
      {.line = R"(@asm.build{"/local/bad.asm"})", .shown = "Assembly failed at line 2:|  XYZ|Parse error: [XYZ ]"},
      {.line = R"(@asm.build{"/local/high.asm"})", .shown = "Assembly failed at line 1:|    .byte 1,2,3|Code past $FFFF"},
      {.line = R"(@asm.build{"/local/missing.asm"})", .shown = "?FILE NOT FOUND"},
      {.line = R"(@asm.build{"/local/../x.asm"})", .shown = "Invalid path"},
      {.line = R"(@asm.build{"/local/bad.asm","../../o"})", .shown = "Invalid path"},
      {.line = R"(@asm.build{"/local/bad.asm","/local/a/../../o"})", .shown = "Invalid path"},
  };
  for (const auto& c : cases) EXPECT_EQ(Output(c.line), c.shown) << c.line;
  EXPECT_EQ(mm->ReadGlobal(past), aux) << "nothing past $FFFF";
  // Without an input the text has no line end: what follows goes on the same line.
  Home();
  Type("@asm.build{}");
  EXPECT_EQ(ent->GetCursorX(), 17);
  EXPECT_FALSE(fs::exists(home / "o4000h.s"));
  // A source past the bound is refused before it is read.
  WriteFile("big.asm", std::string(PlusAssemble::kMaxSourceBytes + 1, ';'));
  PlusAssemble assemble;
  EXPECT_TRUE(Call(assemble, {S("/local/big.asm")}).first);
  EXPECT_EQ(Call(assemble, {}).second, "(none)") << "a failure gives no value";
}

}  // namespace
}  // namespace kestrodyn::plus
