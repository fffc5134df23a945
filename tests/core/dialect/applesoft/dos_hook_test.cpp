// Ctrl-D command lines printed by programs: binary loads and saves, text and random-access files, RUN and CHAIN,
// PR#, with the files in a temporary user folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "core/dialect/fake_load.h"
#include "temp_home.h"
#include "api/client.h"
#include "core/settings/settings.h"
#include "core/dialect/applesoft/standard_command_save.h"
#include "core/dialect/command.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/interfaces/command_list.h"
#include "core/memory/memory_map.h"
#include "files/files_fixture.h"

namespace kestrodyn::applesoft::testing {
namespace {

namespace fs = std::filesystem;

using dialect::testing::FakeLoad;

// Runs DOS command lines, either inside whole programs through Program or as single typed lines
// through Say, then checks what reached the screen, the host files under root and the
// interpreter's memory. File and Put go to the host folder directly, so the commands' file names
// and bytes are judged without the code under test. Word does the same for memory, reading slot 0
// at the offsets the commands use. Program sets D$ itself, while a test that types its lines has
// to set D$ before the first command, or the line carries no Ctrl-D.
class DosHookTest : public ProgramFixture, protected TempHome {
 protected:
  DosHookTest() { ent->SetWorkDir("/local/"); }

  // The program with D$ = Ctrl-D set first, run to its end.
  std::string Program(std::vector<std::string> lines) {
    // Takes line number 1, so the callers number their own lines above it. The list is a by-value
    // copy, so the caller's lines stay as they were.
    lines.insert(lines.begin(), "1 D$ = CHR$(4)");
    return RunProgram(lines);
  }
  // Reads in binary, so CR LF pairs and zero bytes come back unchanged. A file that does not exist
  // also gives an empty string, so a test for an empty file needs a separate check that it exists.
  std::string File(const std::string& name) {
    std::ifstream in(root / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
  // before a command opens the file.
  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(root / name, std::ios::binary) << bytes;
  }
  // Keeps the low byte only, because a memory cell is a 64-bit word while the files hold bytes.
  uint64_t Word(int64_t offset) { return mm->ReadInterpreterMemorySilent(0, static_cast<int>(offset)) & 0xFF; }
};

TEST_F(DosHookTest, TextFileIsWrittenThenReadToItsEnd) {
  // DONE alone on the screen shows that A and B went to the file and that CLOSE turned output back
  // to the screen.
  EXPECT_EQ(Program({"10 PRINT D$;\"OPEN DATA\"", "20 PRINT D$;\"WRITE DATA\"", "30 PRINT \"A\"", "40 PRINT \"B\"",
                     "50 PRINT D$;\"CLOSE DATA\"", "60 PRINT \"DONE\""}),
            "DONE");
  // The name is lower-cased and given .dat, and each PRINT ends its line with CR LF.
  EXPECT_EQ(File("data.dat"), "A\r\nB\r\n");

  // Two lines are in the file, so the third INPUT meets its end and raises an error. The trap at
  // 100 takes it, and X$ and Y$ still hold A and B there.
  const std::string out = Program({"10 ONERR GOTO 100", "20 PRINT D$;\"OPEN DATA\"", "30 PRINT D$;\"READ DATA\"",
                                   "40 INPUT X$: INPUT Y$", "50 PRINT X$;Y$", "60 INPUT Z$", "70 PRINT \"NO TRAP\"",
                                   "80 END", "100 PRINT D$;\"CLOSE\"", "110 PRINT \"TRAPPED \";X$;Y$"});
  EXPECT_NE(out.find("AB"), std::string::npos) << out;
  EXPECT_NE(out.find("TRAPPED AB"), std::string::npos) << out;
  EXPECT_EQ(out.find("NO TRAP"), std::string::npos) << out;
  // The CLOSE without a name in the handler must also drop the input channel, or a later INPUT
  // would still be directed at the file.
  EXPECT_TRUE(ent->GetInChannel().empty());
}

TEST_F(DosHookTest, AppendAddsToTheEndAndRandomFilesSeekByRecordFromZero) {
  Put("log.dat", "A\r\n");
  Program({"10 PRINT D$;\"OPEN LOG\"", "20 PRINT D$;\"APPEND LOG\"", "30 PRINT \"C\"", "40 PRINT D$;\"CLOSE\""});
  EXPECT_EQ(File("log.dat"), "A\r\nC\r\n");

  Program({"10 PRINT D$;\"OPEN R,L10\"", "20 PRINT D$;\"WRITE R,R0\"", "30 PRINT \"X\"", "40 PRINT D$;\"WRITE R,R2\"",
           "50 PRINT \"Z\"", "60 PRINT D$;\"CLOSE R\""});
  // Records are 10 bytes, so record 2 starts at byte 20: 3 bytes of X and its line end plus 17
  // zeros. Z and its line end take 3 more and 7 zeros fill the record, 30 bytes in all.
  EXPECT_EQ(File("r.dat"), std::string("X\r\n", 3) + std::string(17, '\0') + "Z\r\n" + std::string(7, '\0'));
  const std::string out = Program({"10 PRINT D$;\"OPEN R,L10\"", "20 PRINT D$;\"READ R,R2\"", "30 INPUT A$",
                                   "40 PRINT D$;\"CLOSE\"", "50 PRINT \"GOT \";A$"});
  EXPECT_NE(out.find("GOT Z"), std::string::npos) << out;
}

TEST_F(DosHookTest, FileCommandErrors) {
  const struct {
    const char* line;
    const char* want;
  } cases[] = {
      {"PRINT D$;\"OPEN F\":PRINT D$;\"OPEN F\"", "?FILE ALREADY OPEN"},
      {"PRINT D$;\"OPEN F,L50\":PRINT D$;\"APPEND F\"", "?FILE NOT SEQUENTIAL"},
      {"PRINT D$;\"APPEND NOTOPEN\"", "?FILE NOT OPEN"},
      {"PRINT D$;\"WRITE NOTOPEN\"", "?FILE NOT OPEN"},
      {"PRINT D$;\"OPEN EMPTY\":PRINT D$;\"READ EMPTY\"", "?FILE NOT FOUND"},
      {"PRINT D$;\"OPEN F,L\"", "?SYNTAX ERROR"},
      {"PRINT D$;\"OPEN F,\"", "?SYNTAX ERROR"},
      {"PRINT D$;\"OPEN F\":PRINT D$;\"READ F,R-1\"", "?SYNTAX ERROR"},
      {"PRINT D$;\"OPEN ../X\"", "?INVALID PATH"},
      {"PRINT D$;\"OPEN\"", "?SYNTAX ERROR"},
      {"PRINT D$;\"open data\":PRINT D$;\" OPEN DATA\":PRINT D$;\"CATALOG\":PRINT \"OK\"", "OK"},
  };
  // The CLOSE after each case keeps an open F from reaching the next one, whose OPEN F would
  // otherwise fail with FILE ALREADY OPEN.
  for (const auto& c : cases) {
    Type("D$ = CHR$(4)");
    EXPECT_EQ(Say(c.line), c.want) << c.line;
    Type("PRINT D$;\"CLOSE\"");
  }
  EXPECT_FALSE(fs::exists(fs::path(home) / "x.dat"));
  EXPECT_FALSE(fs::exists(root / "data.dat"));

  // The word needs no blank after it: OPENDATA opens data.dat.
  Type("D$ = CHR$(4)");
  EXPECT_EQ(Say("PRINT D$;\"OPENDATA\":PRINT D$;\"OPEN DATA\""), "?FILE ALREADY OPEN");
}

// A failing command line is trapped like a failing statement: the handler finds its number and line.
TEST_F(DosHookTest, TrappedCommandErrorsLeaveTheirNumberAndLine) {
  // The wanted text is the error number from 222, a blank, and the line from 218 and 219. BLOAD of
  // a missing file gives 6. BSAVE of 2 bytes at 65535 would need address 65536, one past the 64 K,
  // and gives the range error's 2.
  const struct {
    const char* line;
    const char* want;
  } cases[] = {
      {"20 PRINT D$;\"BLOAD MISSING\"", "6 20"},
      {"25 PRINT D$;\"BSAVE X,A65535,L2\"", "2 25"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Program({"10 ONERR GOTO 100", c.line, "30 END", "100 PRINT PEEK(222);\" \";PEEK(218)+256*PEEK(219)"}),
              c.want)
        << c.line;
  }
}

TEST_F(DosHookTest, ADataFilePastTheBoundGivesASizeError) {
  std::ofstream(root / "big.dat").close();
  fs::resize_file(root / "big.dat", files::FileLayer::kMaxDOSFileBytes + 1);
  EXPECT_EQ(Program({"10 PRINT D$;\"OPEN BIG\"", "20 PRINT D$;\"READ BIG\"", "30 INPUT A$"}),
            "?FILE TOO LARGE AT LINE 10");
  EXPECT_EQ(fs::file_size(root / "big.dat"), static_cast<uintmax_t>(files::FileLayer::kMaxDOSFileBytes + 1));
}

// Failures of the host name the file by its path in the user's volume.
TEST_F(DosHookTest, SaveAndCommandErrorsShowTheUsersPath) {
  // A socket has a name in the folder but cannot be opened as a file, which makes the host's own
  // open fail for both the program file and the binary.
  files::testing::MakeSocket(root / "sock.apl");
  files::testing::MakeSocket(root / "sock.bin");
  Type("10 END");
  const Error save = SaveProgramFile(*ent, "sock");
  const Error bsave = dialect->ProcessDynamicCommand(*ent, "BSAVE SOCK,A768,L1");
  for (const Error& err : {save, bsave}) {
    ASSERT_TRUE(err);
    // The blank before /local/ matters: it shows that the path starts there and is not the tail of
    // a longer host path.
    EXPECT_NE(err.Text().find(" /local/sock."), std::string::npos) << err.Text();
    EXPECT_EQ(err.Text().find(root.string()), std::string::npos) << err.Text();
  }
}

TEST_F(DosHookTest, BinarySaveAndLoadWithAddressesInDecimalAndHex) {
  // Sixteen different values, 200 to 215, so a load or save shifted by even one byte shows up.
  // Address 768 is the $300 that BSAVE names.
  for (int i = 0; i < 16; ++i) ent->SetMemory(768 + i, 200 + static_cast<uint64_t>(i));
  Type("D$ = CHR$(4)");
  EXPECT_EQ(Say("PRINT D$;\"BSAVE X,A$300,L16\""), "");
  const std::string saved = File("x.bin");
  ASSERT_EQ(saved.size(), 16u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(static_cast<uint8_t>(saved[static_cast<size_t>(i)]), 200 + i);

  const struct {
    const char* line;
    int64_t at;
  } loads[] = {
      {"BLOAD X,A8192", 0x2000},
      {"BLOAD X,A$2000", 0x2000},
      {"BLOAD X,A020000", 20000},  // decimal, leading zero and all
      {"BLOAD X", 0x4000},
      {"BLOAD X, A$6000", 0x4000},  // a field that begins with a blank is no address
      {"BLOAD X.BIN,A$7000", 0x7000},
  };
  for (const auto& l : loads) {
    // Clears the target first, since $2000 and $4000 each appear more than once and the bytes of
    // an earlier load would otherwise satisfy the check.
    for (int i = 0; i < 16; ++i) mm->WriteInterpreterMemorySilent(0, static_cast<int>(l.at + i), 0);
    EXPECT_EQ(Say(std::string("PRINT D$;\"") + l.line + "\""), "") << l.line;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Word(l.at + i), 200u + i) << l.line << " +" << i;
  }

  // $100 is 256 bytes. A name that already ends in .BIN must not get the extension a second time.
  Type("PRINT D$;\"BSAVE PIC.BIN,A$2000,L$100\"");
  EXPECT_EQ(File("pic.bin").size(), 256u);
  EXPECT_FALSE(fs::exists(root / "pic.bin.bin"));
  Type("PRINT D$;\"BSAVE EMPTY,L0\"");
  EXPECT_TRUE(fs::exists(root / "empty.bin"));
  EXPECT_EQ(File("empty.bin").size(), 0u);
}

TEST_F(DosHookTest, BinaryLengthSkipAndExtensions) {
  Put("three.bin", "\x01\x02\x03");
  Put("code.s", "\x07");
  const struct {
    const char* line;
    // The closing $FF in each row proves where the load stopped. L5 on a 3-byte file ends with the
    // file, B1 skips the first byte, and B1,L1 skips one and takes one, leaving just the 2.
    std::vector<uint64_t> want;  // $4000 on, the words preset to $FF
  } cases[] = {
      {"BLOAD THREE,L5", {1, 2, 3, 0xFF}},
      {"BLOAD THREE,L2", {1, 2, 0xFF}},
      {"BLOAD THREE,L0", {0xFF}},
      {"BLOAD THREE,B1", {2, 3, 0xFF}},
      {"BLOAD THREE,B3", {0xFF}},
      {"BLOAD THREE,B4", {1, 2, 3, 0xFF}},  // a skip past the end is ignored
      {"BLOAD THREE,B1,L1", {2, 0xFF}},
      {"BLOAD CODE", {7, 0xFF}},
  };
  Type("D$ = CHR$(4)");
  for (const auto& c : cases) {
    for (int i = 0; i < 8; ++i) mm->WriteInterpreterMemorySilent(0, 0x4000 + i, 0xFF);
    EXPECT_EQ(Say(std::string("PRINT D$;\"") + c.line + "\""), "") << c.line;
    for (size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(Word(0x4000 + static_cast<int64_t>(i)), c.want[i]) << c.line;
  }
  EXPECT_EQ(Say("PRINT D$;\"BLOAD NONE\""), "?FILE NOT FOUND");
  EXPECT_EQ(Say("PRINT D$;\"VERIFY NONE\""), "?FILE NOT FOUND");
  // VERIFY finds the file and accepts the unknown field Q9 without an error.
  EXPECT_EQ(Say("PRINT D$;\"VERIFY THREE,Q9\""), "");
}

TEST_F(DosHookTest, BadFieldsAndRangesChangeNothing) {
  Put("x.bin", std::string(16, '\x55'));
  // The words just past the 64 K (auxiliary memory) and the first words of the next slot.
  const int64_t aux = memory::MemoryMap::MEMBASE(0) + 0x10000, next = memory::MemoryMap::MEMBASE(1);
  // Covers the last 16 words below the 64 K limit, the 16 above it and the first 16 of the next
  // slot. X is 16 bytes, so at $FFF8 it would run 8 past the end; not even the 8 that fit may be
  // written.
  auto snapshot = [&] {
    std::vector<uint64_t> w;
    for (int64_t i = -16; i < 16; ++i) w.push_back(mm->R(aux + i));
    for (int64_t i = 0; i < 16; ++i) w.push_back(mm->R(next + i));
    return w;
  };
  const struct {
    const char* line;
    const char* want;
  } cases[] = {
      {"BLOAD X,A$FFF8", "?RANGE ERROR"},
      {"BLOAD X,A65536", "?RANGE ERROR"},
      {"BLOAD X,A-1", "?SYNTAX ERROR"},
      {"BLOAD X,A", "?SYNTAX ERROR"},
      {"BLOAD X,A0X300", "?SYNTAX ERROR"},
      {"BLOAD X,A$30G", "?SYNTAX ERROR"},
      {"BLOAD X,,A$300", "?SYNTAX ERROR"},
      {"BLOAD X,A$300,", "?SYNTAX ERROR"},
      {"BLOAD X,L-1", "?SYNTAX ERROR"},
      {"BRUN X,A$FFF8", "?RANGE ERROR"},
      {"BSAVE Y,A$FFF8,L16", "?RANGE ERROR"},
      {"BSAVE Y,A$300,L99999999999", "?RANGE ERROR"},
      {"BSAVE Y,A$2000", "?SYNTAX ERROR"},
      {"BSAVE Y,A$2000,L", "?SYNTAX ERROR"},
      {"BSAVE ,L1", "?SYNTAX ERROR"},
      {"BSAVE ../../Y,A$300,L16", "?INVALID PATH"},
      {"BLOAD ../X", "?INVALID PATH"},
  };
  Type("D$ = CHR$(4)");
  // Taken after D$ is assigned, so that the assignment itself cannot count as a change.
  const auto before = snapshot();
  for (const auto& c : cases) {
    EXPECT_EQ(Say(std::string("PRINT D$;\"") + c.line + "\""), c.want) << c.line;
    EXPECT_EQ(snapshot(), before) << c.line;
  }
  // The places a refused BSAVE could have written to: the work folder, a file with an empty name,
  // and the folders that ../ steps lead up to.
  for (const fs::path& p :
       {root / "y.bin", root / ".bin", fs::path(home) / "y.bin", fs::path(home).parent_path() / "y.bin"})
    EXPECT_FALSE(fs::exists(p)) << p;
}

TEST_F(DosHookTest, BrunRunsTheCodeItLoads) {
  // LDA #$C1 / STA $06 / RTS, at its own address and at a given one
  Put("code.bin", std::string("\xA9\xC1\x85\x06\x60", 5));
  Type("D$ = CHR$(4)");
  for (const char* line : {"BRUN CODE", "BRUN CODE,A$300"}) {
    ent->SetMemory(6, 0);
    // Set beforehand so that finding it false afterwards shows that BRUN cleared it.
    apple2helpers::GetCPU(*ent).BasicMode = true;
    EXPECT_EQ(Say(std::string("PRINT D$;\"") + line + "\""), "") << line;
    EXPECT_EQ(Word(6), 0xC1u) << line;
    EXPECT_FALSE(apple2helpers::GetCPU(*ent).BasicMode) << line;
  }
  EXPECT_EQ(Word(0x300), 0xA9u);
  EXPECT_EQ(Word(0x4000), 0xA9u);
}

TEST_F(DosHookTest, RunAndChainLoadThroughTheLanguagesLoad) {
  auto load = std::make_shared<FakeLoad>();
  // Replaces the registered load, so RUN and CHAIN get their program from load->lines instead of a
  // file.
  dialect->GetCommands().Content["load"] = load;
  load->lines = {"10 PRINT \"NEW \";A", "20 X = 1 / 0", "100 PRINT \"TRAPPED\""};

  // CHAIN keeps the trap and continues at the new program's first line.
  std::string out = Program({"5 A = 7", "10 ONERR GOTO 100", "20 PRINT D$;\"CHAIN NEXT\"", "30 PRINT \"OLD\""});
  EXPECT_EQ(load->path, "/local/next");
  EXPECT_TRUE(out.starts_with("NEW 0|")) << out;
  EXPECT_TRUE(out.ends_with("|TRAPPED")) << out;

  // RUN clears the variables and the trap.
  out = Program({"5 A = 7", "10 ONERR GOTO 100", "20 PRINT D$;\"RUN NEXT\"", "30 PRINT \"OLD\""});
  EXPECT_EQ(out, "NEW 0|?DIVIDE BY ZERO ERROR AT LINE 20");

  // A loaded file without lines stops the run.
  load->lines.clear();
  out = Program({"20 PRINT D$;\"CHAIN NOTHING\"", "30 PRINT \"OLD\""});
  EXPECT_EQ(out, "");
  EXPECT_FALSE(ent->IsRunning());

  // A load that fails changes nothing.
  load->lines = {"10 PRINT \"NEW\""};
  out = Program({"20 PRINT D$;\"RUN MISSING\"", "30 PRINT \"OLD\""});
  EXPECT_EQ(out, "?FILE NOT FOUND AT LINE 20");
  EXPECT_EQ(ent->GetCode().GetLowIndex(), 1);
}

TEST_F(DosHookTest, EveryLineIsLoggedUnlessLoggingIsOff) {
  auto conn = api::CONN();
  Type("D$ = CHR$(4)");
  const size_t before = conn->PendingLogMessages();
  EXPECT_EQ(Say("PRINT D$;\"open data\":PRINT D$;\"CATALOG\":PRINT D$"), "");
  // One message per Ctrl-D line: the lower-case word that is no command, CATALOG, and D$ with
  // nothing after it.
  EXPECT_EQ(conn->PendingLogMessages(), before + 3);
  settings::DONTLOG.store(true);
  Type("PRINT D$;\"CATALOG\"");
  // The setting is global and outlives this test, so it is switched back at once.
  settings::DONTLOG.store(false);
  EXPECT_EQ(conn->PendingLogMessages(), before + 3);
}

TEST_F(DosHookTest, PRNumberSetsTheTextWidth) {
  Type("D$ = CHR$(4)");
  Type("PRINT D$;\"PR#3\"");
  EXPECT_EQ(apple2helpers::GetFullColumns(*ent), 80);
  // Only some numbers touch the width: PR#3 sets 80 columns, PR#6 leaves them alone, and PR#
  // without a number goes back to 40.
  Type("PRINT D$;\"PR#6\"");
  EXPECT_EQ(apple2helpers::GetFullColumns(*ent), 80);
  Type("PRINT D$;\"PR#\"");
  EXPECT_EQ(apple2helpers::GetFullColumns(*ent), 40);
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
