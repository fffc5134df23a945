// DOS open-file buffers: sequential and random-access files, input values,
// transcripts and write-back.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "base/console.h"
#include "files/files_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::files {
namespace {

namespace fs = std::filesystem;

// Home builds a new layer for each test, so no buffer or transcript is carried over from one test
// to the next.
class DOS : public testing::Home {
 protected:
  // The values INPUT gives until EOF, the last one marked "EOF:".
  std::vector<std::string> Inputs(const std::string& dir, const std::string& file) {
    std::vector<std::string> out;
    // The cap makes an INPUT that never reaches EOF fail the comparison instead of hanging the
    // test.
    for (int i = 0; i < 100; i++) {
      DOSInputResult r = layer->DOSINPUT(dir, file);
      // An error result can still carry data: a last value with no separator after it arrives
      // together with EOF, which gives "EOF:LAST".
      if (r.Err) {
        out.push_back(r.Err.Text() + ":" + r.Data);
        break;
      }
      out.push_back(r.Data);
    }
    return out;
  }
  ConsoleCapture console;
};

TEST_F(DOS, ASequentialFileIsWrittenAndReadBack) {
  // The later calls spell the name in other cases and still reach this buffer. DOSBUFFERS keeps
  // the spelling used here, while the file on disk is in lower case.
  ASSERT_OK(layer->DOSOPEN("local", "Data.T", 0));
  // Opening alone sets no direction, so printing is refused until DOSWRITE has chosen writing.
  EXPECT_EQ(layer->DOSPRINT("local", "data.t", "X").Text(), "FILE NOT IN WRITE MODE");
  ASSERT_OK(layer->DOSWRITE("local", "data.t", 0));
  for (const char* part : {"HELLO\r", "1,2", "\r", "\n\nLAST"}) ASSERT_OK(layer->DOSPRINT("local", "data.t", part));
  EXPECT_EQ(layer->DOSBUFFERS(), (std::vector<std::string>{"Data.T"}));
  ASSERT_OK(layer->DOSCLOSE("LOCAL", "DATA.T"));
  EXPECT_EQ(Get(user / "data.t"), "HELLO\r1,2\r\n\nLAST");
  EXPECT_TRUE(layer->DOSBUFFERS().empty());

  ASSERT_OK(layer->DOSOPEN("local", "data.t", 0));
  EXPECT_EQ(layer->DOSOPEN("local", "DATA.T", 0).Text(), "FILE ALREADY OPEN");
  ASSERT_OK(layer->DOSREAD("local", "data.t", 0));
  EXPECT_EQ(layer->DOSPRINT("local", "data.t", "X").Text(), "FILE NOT IN WRITE MODE");
  // A carriage return or a comma ends a value, so "1,2" gives two. The two line feeds before LAST
  // are skipped, and LAST comes with EOF because nothing follows it.
  EXPECT_EQ(Inputs("local", "data.t"), (std::vector<std::string>{"HELLO", "1", "2", "EOF:LAST"}));
  EXPECT_EQ(Inputs("local", "data.t"), (std::vector<std::string>{"EOF:"}));

  // Writing again from the start cuts the old content.
  ASSERT_OK(layer->DOSWRITE("local", "data.t", 0));
  ASSERT_OK(layer->DOSPRINT("local", "data.t", "NEW\r"));
  ASSERT_OK(layer->DOSCLOSE("local", "data.t"));
  EXPECT_EQ(Get(user / "data.t"), "NEW\r");
  // Closing what is not open is no error; a read-only close writes nothing.
  EXPECT_OK(layer->DOSCLOSE("local", "data.t"));
  ASSERT_OK(layer->DOSOPEN("local", "data.t", 0));
  // With the file gone from the host, a write-back on close would show itself by bringing the file
  // back.
  fs::remove(user / "data.t");
  ASSERT_OK(layer->DOSCLOSE("local", "data.t"));
  EXPECT_FALSE(fs::exists(user / "data.t"));
}

TEST_F(DOS, ARandomAccessFileKeepsItsRecords) {
  // The last argument is the record length, and 0 makes a file sequential. With 10, record n
  // starts at byte 10 * n.
  ASSERT_OK(layer->DOSOPEN("local", "rand.t", 10));
  ASSERT_OK(layer->DOSWRITE("local", "rand.t", 2));
  ASSERT_OK(layer->DOSPRINT("local", "rand.t", "THIRD\r"));
  // Moving to an earlier record keeps what was written after it, unlike DOSWRITE on a sequential
  // file, which cuts the old content.
  ASSERT_OK(layer->DOSWRITE("local", "rand.t", 0));
  ASSERT_OK(layer->DOSPRINT("local", "rand.t", "FIRST,1\r"));
  ASSERT_OK(layer->DOSPRINT("local", "rand.t", "xyz"));  // runs on into the next record
  ASSERT_OK(layer->DOSWRITE("local", "rand.t", 2));
  // A print longer than a record reports an error but still stores the first 10 of its 12
  // characters, which replace THIRD.
  EXPECT_EQ(layer->DOSPRINT("local", "rand.t", "0123456789AB").Text(), "RECORD TOO LONG");
  ASSERT_OK(layer->DOSCLOSE("local", "rand.t"));
  // "FIRST,1\r" and "xyz" fill bytes 0 to 10, zeros fill the gap at 11 to 19, and record 2 holds
  // bytes 20 to 29.
  EXPECT_EQ(Get(user / "rand.t"), std::string("FIRST,1\rxyz") + std::string(9, '\0') + "0123456789");

  ASSERT_OK(layer->DOSOPEN("local", "rand.t", 10));
  ASSERT_OK(layer->DOSREAD("local", "rand.t", 0));
  EXPECT_EQ(layer->DOSINPUT("local", "rand.t").Data, "FIRST");
  EXPECT_EQ(layer->DOSINPUT("local", "rand.t").Data, "1");
  // Record 5 would start at byte 50 of a 30-byte file. Choosing it succeeds, and the EOF comes
  // from the INPUT that follows.
  ASSERT_OK(layer->DOSREAD("local", "rand.t", 5));
  EXPECT_EQ(layer->DOSINPUT("local", "rand.t").Err.Text(), "EOF");
}

TEST_F(DOS, RecordNumbersFromProgramsAreBounded) {
  ASSERT_OK(layer->DOSOPEN("local", "r.t", 100));
  // With 100-byte records, 1 << 20 asks for an offset of 104857600, and the last two values would
  // overflow int64_t if simply multiplied by the length. A bounds check must therefore come before
  // any such product.
  for (int64_t record : {int64_t{-1}, int64_t{1} << 20, INT64_MAX / 2, INT64_MAX}) {
    SCOPED_TRACE(record);
    EXPECT_EQ(layer->DOSWRITE("local", "r.t", record).Text(), "RANGE ERROR");
    // The failed read also drops the buffer. That is why the loop opens the file again, which
    // would give "FILE ALREADY OPEN" if it were still there.
    EXPECT_EQ(layer->DOSREAD("local", "r.t", record).Text(), "FILE NOT FOUND");
    ASSERT_OK(layer->DOSOPEN("local", "r.t", 100));
  }
  size_t size = 0;
  // The callback gets null when no such buffer is open. The 99 keeps that case from passing as an
  // empty buffer.
  layer->WithBuffer("local/r.t", [&](filerecord::FileRecord* r) { size = r ? r->Content.size() : 99; });
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(layer->DOSOPEN("local", "neg.t", -1).Text(), "RANGE ERROR");
}

// A file past the bound is refused whole: an empty buffer in its place would replace it on close.
TEST_F(DOS, AFilePastTheBoundIsNotOpened) {
  fs::create_directories(user);
  for (const char* name : {"big.t", "edge.t"}) {
    std::ofstream(user / name).close();
    // big.t gets one byte more than the bound and edge.t exactly the bound, so the two cases sit
    // on either side of the limit.
    fs::resize_file(user / name, FileLayer::kMaxDOSFileBytes + (name[0] == 'b' ? 1 : 0));
  }
  EXPECT_EQ(layer->DOSOPEN("local", "big.t", 0).Text(), "file too large");
  EXPECT_FALSE(layer->IsOpen("local/big.t"));
  EXPECT_EQ(layer->DOSWRITE("local", "big.t", 0).Text(), "FILE NOT OPEN");
  EXPECT_OK(layer->DOSCLOSEALL());
  EXPECT_EQ(fs::file_size(user / "big.t"), static_cast<uintmax_t>(FileLayer::kMaxDOSFileBytes + 1));
  ASSERT_OK(layer->DOSOPEN("local", "edge.t", 0));
  EXPECT_OK(layer->DOSCLOSE("local", "edge.t"));
}

// A program printing in a loop cannot grow a buffer without bound.
TEST_F(DOS, PrintingStopsAtTheBound) {
  ASSERT_OK(layer->DOSOPEN("local", "full.t", 0));
  ASSERT_OK(layer->DOSWRITE("local", "full.t", 0));
  const std::string block(1 << 20, 'x');
  // Fills the buffer to the brim with 1 MiB blocks. This needs the bound to be a multiple of 1
  // MiB; otherwise room would be left and the one-byte print below would succeed.
  for (int64_t i = 0; i < FileLayer::kMaxDOSFileBytes / (1 << 20); i++)
    ASSERT_OK(layer->DOSPRINT("local", "full.t", block));
  EXPECT_EQ(layer->DOSPRINT("local", "full.t", "y").Text(), "DISK FULL");
  // The result tells whether the buffer is open, not whether the text was kept. The file size
  // checked at the end shows that nothing was added.
  EXPECT_TRUE(layer->DOSPRINTLower("local/full.t", "y")) << "open, so taken and dropped";
  EXPECT_FALSE(layer->DOSPRINTLower("local/none.t", "y"));
  ASSERT_OK(layer->DOSCLOSE("local", "full.t"));
  EXPECT_EQ(fs::file_size(user / "full.t"), static_cast<uintmax_t>(FileLayer::kMaxDOSFileBytes));
}

TEST_F(DOS, AppendWritesAfterTheContentOfSequentialFilesOnly) {
  fs::create_directories(user);
  std::ofstream(user / "log.t") << "A\r";
  EXPECT_EQ(layer->DOSAPPEND("local", "log.t").Text(), "FILE NOT OPEN");
  ASSERT_OK(layer->DOSOPEN("local", "log.t", 0));
  // Append needs an open buffer and places the next print after "A\r", where DOSWRITE at 0 would
  // have cut it.
  ASSERT_OK(layer->DOSAPPEND("LOCAL", "LOG.T"));
  ASSERT_OK(layer->DOSPRINT("local", "log.t", "B\r"));
  ASSERT_OK(layer->DOSCLOSE("local", "log.t"));
  EXPECT_EQ(Get(user / "log.t"), "A\rB\r");
  ASSERT_OK(layer->DOSOPEN("local", "rand.t", 10));
  EXPECT_EQ(layer->DOSAPPEND("local", "rand.t").Text(), "FILE NOT SEQUENTIAL");
}

TEST_F(DOS, MissingFilesAndClosedBuffers) {
  EXPECT_EQ(layer->DOSREAD("local", "none.t", 0).Text(), "FILE NOT OPEN");
  EXPECT_EQ(layer->DOSWRITE("local", "none.t", 0).Text(), "FILE NOT OPEN");
  EXPECT_EQ(layer->DOSPRINT("local", "none.t", "x").Text(), "FILE NOT OPEN");
  EXPECT_EQ(layer->DOSINPUT("local", "none.t").Err.Text(), "FILE NOT OPEN");
  // Opening a missing file succeeds, since a program may be about to write it. The absence is
  // reported by DOSREAD, which also drops the buffer.
  ASSERT_OK(layer->DOSOPEN("local", "none.t", 0));
  EXPECT_EQ(layer->DOSREAD("local", "none.t", 0).Text(), "FILE NOT FOUND");
  EXPECT_FALSE(layer->IsOpen("local/none.t"));
}

TEST_F(DOS, CloseAllWritesBackAndReportsTheFirstFailure) {
  ASSERT_OK(layer->DOSOPEN("local", "a.t", 0));
  ASSERT_OK(layer->DOSWRITE("local", "a.t", 0));
  ASSERT_OK(layer->DOSPRINT("local", "a.t", "A"));
  // The profile volume refuses writes, but printing goes to the buffer, so the refusal first
  // appears when the buffer is written back.
  ASSERT_OK(layer->DOSOPEN("profile", "b.t", 0));
  ASSERT_OK(layer->DOSWRITE("profile", "b.t", 0));
  ASSERT_OK(layer->DOSPRINT("profile", "b.t", "B"));
  // The error does not stop the rest: a.t is written and the table is emptied. The text for b.t is
  // dropped with its buffer, so closing all again finds nothing to fail on.
  EXPECT_EQ(layer->DOSCLOSEALL().Text(), "Access is denied");
  EXPECT_EQ(Get(user / "a.t"), "A");
  EXPECT_TRUE(layer->DOSBUFFERS().empty());
  EXPECT_OK(layer->DOSCLOSEALL());
}

TEST_F(DOS, ATranscriptTakesEverythingUntilItEnds) {
  // Before any transcript has been started, the text is ignored without an error.
  EXPECT_OK(layer->DOSDRIBBLEDATA("ignored"));
  ASSERT_OK(layer->DOSDRIBBLE("local", "log.t"));
  EXPECT_EQ(layer->DOSDRIBBLE("local", "LOG.T").Text(), "FILE ALREADY OPEN");
  EXPECT_EQ(layer->Dribble(), "local/log.t");
  ASSERT_OK(layer->DOSDRIBBLEDATA("HI "));
  ASSERT_OK(layer->DOSDRIBBLEDATA("THERE\r"));
  ASSERT_OK(layer->DOSNODRIBBLE());
  EXPECT_EQ(Get(user / "log.t"), "HI THERE\r");
  // The name outlives the transcript. Text sent now fails because its buffer is closed, unlike the
  // text sent before the first transcript.
  EXPECT_EQ(layer->Dribble(), "local/log.t");
  EXPECT_EQ(layer->DOSDRIBBLEDATA("x").Text(), "FILE NOT OPEN");
  EXPECT_OK(layer->DOSNODRIBBLE());

  layer->SetReader("local/log.t");
  layer->SetWriter("local/w.t");
  EXPECT_EQ(layer->Reader(), "local/log.t");
  EXPECT_EQ(layer->Writer(), "local/w.t");
}

// The transcript ends when its buffer leaves the table, however it leaves; opening the file again starts none.
TEST_F(DOS, ATranscriptIsActiveUntilItsBufferCloses) {
  EXPECT_FALSE(layer->DribbleActive());
  for (int way = 0; way < 3; way++) {
    SCOPED_TRACE(way);
    ASSERT_OK(layer->DOSDRIBBLE("local", "t.t"));
    EXPECT_TRUE(layer->DribbleActive());
    // An Error is true when the call failed, so ASSERT_FALSE asks for success from whichever of
    // the three closes this pass uses.
    ASSERT_FALSE(way == 0 ? layer->DOSNODRIBBLE() : way == 1 ? layer->DOSCLOSE("LOCAL", "T.T") : layer->DOSCLOSEALL());
    EXPECT_FALSE(layer->DribbleActive());
  }
  ASSERT_OK(layer->DOSOPEN("local", "t.t", 0));
  EXPECT_FALSE(layer->DribbleActive());
  // Another file's close leaves the transcript running.
  ASSERT_OK(layer->DOSDRIBBLE("local", "u.t"));
  ASSERT_OK(layer->DOSCLOSE("local", "t.t"));
  EXPECT_TRUE(layer->DribbleActive());
}

// Past the bound the transcript drops what is printed, and whichever close ends it says so.
TEST_F(DOS, ATranscriptStopsAtTheBoundAndItsCloseReportsIt) {
  const std::string block(1 << 20, 'x');
  for (int way = 0; way < 3; way++) {
    SCOPED_TRACE(way);
    ASSERT_OK(layer->DOSDRIBBLE("local", "big.t"));
    // Twenty blocks of 1 MiB must reach the bound, so raising it past 20 MiB means more passes
    // here. Results are discarded because blocks past the bound fail.
    for (int i = 0; i < 20; i++) (void)layer->DOSDRIBBLEDATA(block);
    EXPECT_EQ(layer->DOSDRIBBLEDATA("y").Text(), "DISK FULL");
    const Error err =
        way == 0 ? layer->DOSNODRIBBLE() : way == 1 ? layer->DOSCLOSE("local", "big.t") : layer->DOSCLOSEALL();
    // The lost text is reported even though the write-back itself works, as the size of the file
    // below shows.
    EXPECT_EQ(err.Text(), "DISK FULL");
    EXPECT_EQ(fs::file_size(user / "big.t"), static_cast<uintmax_t>(FileLayer::kMaxDOSFileBytes));
  }
}

TEST_F(DOS, PathsOutsideTheirRootAreNotOpened) {
  // The last name climbs out only after its first folder is cancelled: "a/../../x.t" reduces to
  // "../x.t". An absolute name is refused as well.
  for (const char* name : {"../x.t", "../../x.t", "/x.t", "a/../../x.t"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(layer->DOSOPEN("local", name, 0).Text(), "Invalid path");
    EXPECT_EQ(layer->DOSDRIBBLE("local", name).Text(), "Invalid path");
  }
  EXPECT_TRUE(layer->DOSBUFFERS().empty());
  EXPECT_FALSE(layer->DribbleActive());
  EXPECT_TRUE(layer->Dribble().empty());
}

// Every slot's executor uses the one table; each keeps to its own file here.
TEST_F(DOS, SlotsPrintToTheirOwnFilesAtOnce) {
  std::vector<std::jthread> slots;
  for (int slot = 0; slot < 4; slot++) {
    slots.emplace_back([this, slot] {
      const std::string name = "slot" + std::to_string(slot) + ".t";
      // Results are not checked inside the threads. A lost or misplaced print shows in the final
      // comparison, where each file must hold 2000 copies of its own letter.
      layer->DOSOPEN("local", name, 0);
      layer->DOSWRITE("local", name, 0);
      for (int i = 0; i < 2000; i++) layer->DOSPRINT("local", name, std::string(1, static_cast<char>('a' + slot)));
      // Reads the folder and the buffer table while other threads may still be printing and
      // closing.
      layer->GetCompletions("/local/s");
      layer->DOSBUFFERS();
      layer->DOSCLOSE("local", name);
    });
  }
  // Destroying a jthread joins it, so each file has been closed and written before it is compared
  // below.
  slots.clear();
  for (int slot = 0; slot < 4; slot++)
    EXPECT_EQ(Get(user / ("slot" + std::to_string(slot) + ".t")), std::string(2000, static_cast<char>('a' + slot)));
}

}  // namespace
}  // namespace kestrodyn::files
