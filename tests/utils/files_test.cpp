#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/assert_ok.h"
#include "utils/files.h"

namespace kestrodyn::utils {
namespace {

std::string TempPath(const char* name) { return ::testing::TempDir() + "/" + name; }

void WriteRaw(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

TEST(ReadTextFile, LinesEndAtLF) {
  const std::string path = TempPath("kd_utils_lines.txt");
  WriteRaw(path, "one\r\ntwo\n\nthree\rmore\nlast");
  const TextFileLines got = ReadTextFile(path);
  EXPECT_OK(got.error);
  EXPECT_EQ(got.lines, (std::vector<std::string>{"one", "two", "", "three\rmore", "last"}));
  std::remove(path.c_str());
}

TEST(ReadTextFile, LongLineStopsWithTheLinesSoFar) {
  const std::string path = TempPath("kd_utils_long.txt");
  WriteRaw(path, "a\n" + std::string(65535, 'x') + "\n" + std::string(65536, 'y') + "\nz\n");
  const TextFileLines got = ReadTextFile(path);
  EXPECT_TRUE(got.error);
  ASSERT_EQ(got.lines.size(), 2u);  // a line of 65535 bytes still fits
  EXPECT_EQ(got.lines[1].size(), 65535u);
  std::remove(path.c_str());
}

TEST(ReadTextFile, MissingFile) {
  const TextFileLines got = ReadTextFile(TempPath("kd_utils_no_such_file"));
  EXPECT_TRUE(got.error);
  EXPECT_TRUE(got.lines.empty());
}

TEST(WriteBinaryFile, WritesAndReportsFailures) {
  const std::string path = TempPath("kd_utils_bin");
  const std::vector<uint8_t> bytes = {0, 1, 2, 255};
  ASSERT_OK(WriteBinaryFile(path, bytes));
  std::ifstream f(path, std::ios::binary);
  const std::string back((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, std::string("\0\1\2\xff", 4));
  std::remove(path.c_str());

  EXPECT_TRUE(WriteBinaryFile(TempPath("no/such/dir/file"), bytes));
  // A device that takes no data: the failed write must not pass for success.
  const Error full = WriteBinaryFile("/dev/full", bytes);
  EXPECT_TRUE(full);
  EXPECT_NE(full.Text().find("write"), std::string::npos) << full.Text();
}

std::string ReadRaw(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Lowers the process's file-size limit for its lifetime; a write past it
// then fails with EFBIG instead of raising a signal.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t oldHandler_;
};

TEST(WriteBinaryFile, AFailedWriteLeavesTheOldFileWhole) {
  const std::filesystem::path folder = TempPath("kd_utils_replace");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "disk.nib").string();
  const std::string good(232960, '\x96');
  WriteRaw(path, good);
  chmod(path.c_str(), 0640);
  {
    FileSizeLimit limit(100000);
    const Error err = WriteBinaryFile(path, std::vector<uint8_t>(232960, 0xD5));
    EXPECT_TRUE(err);
    EXPECT_NE(err.Text().find("write"), std::string::npos) << err.Text();
  }
  EXPECT_EQ(ReadRaw(path), good);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

  // A good write replaces the content and keeps the file's mode.
  ASSERT_OK(WriteBinaryFile(path, std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(ReadRaw(path), std::string("\1\2\3", 3));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // Through a link, the linked file is replaced and the link stays.
  const std::string link = (folder / "link.nib").string();
  std::filesystem::create_symlink(path, link);
  ASSERT_OK(WriteBinaryFile(link, std::vector<uint8_t>{9}));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadRaw(path), "\x09");

  // A name as long as a name may be still has room for its temporary file.
  const std::string longest = (folder / std::string(255, 'n')).string();
  ASSERT_OK(WriteBinaryFile(longest, std::vector<uint8_t>{4}));
  EXPECT_EQ(ReadRaw(longest), "\x04");
  std::filesystem::remove_all(folder);
}

TEST(ReadBinaryFile, ReadsWholeRegularFilesOnly) {
  const std::string path = TempPath("kd_utils_read");
  std::vector<uint8_t> bytes(200000);
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<uint8_t>(i * 7);
  ASSERT_OK(WriteBinaryFile(path, bytes));
  auto back = ReadBinaryFile(path);
  ASSERT_OK(back);
  EXPECT_EQ(*back, bytes);
  std::remove(path.c_str());
  EXPECT_FALSE(ReadBinaryFile(path).Ok());

  // Refused at once, with the reason: a named pipe with no writer, which an open to read waits on for ever, a
  // device that never ends, and a folder.
  const std::string fifo = TempPath("kd_utils_fifo");
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path, why;
  } refused[] = {
      {fifo, kNotRegularFile},
      {"/dev/zero", kNotRegularFile},
      {TempPath(""), "Is a directory"},
  };
  for (const auto& r : refused) {
    auto got = ReadBinaryFile(r.path);
    ASSERT_FALSE(got.Ok()) << r.path;
    EXPECT_EQ(got.Err().Text(), "read " + r.path + ": " + r.why);
  }
  std::remove(fifo.c_str());

  // A size limit refuses the file before reading it; a file at the limit passes.
  ASSERT_OK(WriteBinaryFile(path, bytes));
  EXPECT_EQ(ReadBinaryFile(path, bytes.size() - 1).Err(), Error(kFileTooLarge));
  EXPECT_OK(ReadBinaryFile(path, bytes.size()));
  std::filesystem::resize_file(path, uintmax_t{1} << 40);
  EXPECT_EQ(ReadBinaryFile(path, 1 << 20).Err(), Error(kFileTooLarge));
  std::remove(path.c_str());
}

}  // namespace
}  // namespace kestrodyn::utils
