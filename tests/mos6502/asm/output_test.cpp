/*
 * Checks where assembled code and symbols go after the passes: to a slot as text or memory writes,
 * to files through the file layer or on the local disk, and to the console as a listing.
 * RecordingSlot and MemoryFiles keep what they receive, so the tests can compare exact text, bytes
 * and order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "asm_test_util.h"
#include "base/console.h"
#include "mos6502/asm/asm6502.h"
#include "support/assert_ok.h"

namespace kestrodyn::kasm {
namespace {

// Gives A9 01 at $4000 and 60 at $0300, so source order and address order differ. The check is
// EXPECT_OK because a fatal gtest assertion cannot be used in a function that returns a value.
CodeBlocks TwoBlocks() {
  const auto a = NewAsm65C02();
  const PassResult r = a->AssembleMultipass(Lines("  LDA #1\n  ORG $300\n  RTS"), 0x4000);
  EXPECT_OK(r.err);
  return r.blocks;
}

TEST(OutputTest, SymbolTableGoesToTheCursor) {
  const auto a = NewAsm65C02();
  ASSERT_FALSE(a->AssembleMultipass(Lines("zp = $06\nstart: RTS"), 0x4000).err);
  RecordingSlot slot;
  a->DumpSyms(slot);
  // Names come out in capitals and sorted, START before ZP although zp is defined first, with hex
  // values unpadded.
  EXPECT_EQ(slot.events, (std::vector<std::string>{"put:START=$4000, ", "put:ZP=$6, ", "put:\r\n"}));
}

TEST(OutputTest, FilesThroughTheFileLayerOnePerBlock) {
  RecordingSlot slot;
  MemoryFiles files;
  EXPECT_OK(DumpFilesNFS("prog", TwoBlocks(), slot, files));
  // The lower address is written first, although its code comes second in the source.
  EXPECT_EQ(slot.events, (std::vector<std::string>{"put:Writing prog0300h.s...\r\n", "put:Writing prog4000h.s...\r\n"}));
  ASSERT_EQ(files.files.size(), 2u);
  EXPECT_EQ(files.files[0].path, "");
  EXPECT_EQ(files.files[0].name, "prog0300h.s");
  EXPECT_EQ(files.files[0].bytes, (std::vector<uint8_t>{0x60}));
  EXPECT_EQ(files.files[1].name, "prog4000h.s");
  EXPECT_EQ(files.files[1].bytes, (std::vector<uint8_t>{0xA9, 0x01}));
}

TEST(OutputTest, FileNameSplitsIntoDirectoryAndName) {
  RecordingSlot slot;
  MemoryFiles files;
  EXPECT_OK(DumpFilesNFS("/work/out/prog", {{0x4000, {0xEA}}}, slot, files));
  ASSERT_EQ(files.files.size(), 1u);
  // The last slash separates directory from name, and the leading slash is dropped.
  EXPECT_EQ(files.files[0].path, "work/out");
  EXPECT_EQ(files.files[0].name, "prog4000h.s");
}

TEST(OutputTest, FailingWriteStopsTheFiles) {
  RecordingSlot slot;
  MemoryFiles files;
  // The first write succeeds and the second is refused. Each file is announced before it is
  // written, so two announcements stand against one stored file.
  files.failFrom = 1;
  EXPECT_EQ(DumpFilesNFS("prog", TwoBlocks(), slot, files).Text(), "write refused");
  EXPECT_EQ(files.files.size(), 1u);
  EXPECT_EQ(slot.events.size(), 2u);
}

TEST(OutputTest, MemoryWritesFollowTheAnnouncementInAddressOrder) {
  RecordingSlot slot;
  DumpFilesRAM({{0x300, {0xA9, 0x01, 0x60}}}, slot);
  EXPECT_EQ(slot.events, (std::vector<std::string>{"put:Writing block to RAM at $0300...\r\n", "set:0300=A9",
                                                   "set:0301=01", "set:0302=60"}));
}

// The host-side listing and files are diagnostics: shown with -verbose.
TEST(OutputTest, ListingBreaksEverySixteenBytes) {
  const Verbose verbose;
  ConsoleCapture capture;
  DumpOutput({{0x300, {0xA9, 0x01, 0x60}}});
  // One byte more than a full row, which forces a second row with its own address, 1010.
  std::vector<uint8_t> seventeen(17, 0xEA);
  DumpOutput({{0x1000, seventeen}});
  EXPECT_EQ(capture.Output(),
            "\n0300: A9 01 60\n"
            "\n1000: EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA\n1010: EA\n");
}

TEST(OutputTest, LocalFilesOnePerBlock) {
  // The process id keeps runs at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("kd_asm_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string base = (dir / "prog").string();
  const Verbose verbose;
  ConsoleCapture capture;
  EXPECT_OK(DumpFiles(base, {{0x300, {0xA9, 0x01, 0x60}}}));
  EXPECT_EQ(capture.Output(), "Writing " + base + "-0x0300.o...OK!\n");
  std::ifstream in(base + "-0x0300.o", std::ios::binary);
  // The extra parentheses stop this from being parsed as a function declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "\xA9\x01\x60");

  // The directory "missing" is not created, so the file cannot be opened and the returned error
  // tests as true.
  EXPECT_TRUE(DumpFiles((dir / "missing" / "prog").string(), {{0x300, {0x60}}}));
  EXPECT_NE(capture.Output().find("FAIL\n"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kestrodyn::kasm
