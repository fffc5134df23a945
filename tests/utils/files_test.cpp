#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "utils/files.h"

namespace kestrodyn::utils {
namespace {

std::string TempPath(const char* name) { return testing::TempDir() + "/" + name; }

void WriteRaw(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

TEST(ReadTextFile, LinesEndAtLF) {
  const std::string path = TempPath("kd_utils_lines.txt");
  WriteRaw(path, "one\r\ntwo\n\nthree\rmore\nlast");
  const TextFileLines got = ReadTextFile(path);
  EXPECT_TRUE(got.error.Ok());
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
  ASSERT_TRUE(WriteBinaryFile(path, bytes).Ok());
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

TEST(ReadBinaryFile, ReadsWholeRegularFilesOnly) {
  const std::string path = TempPath("kd_utils_read");
  std::vector<uint8_t> bytes(200000);
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(WriteBinaryFile(path, bytes).Ok());
  auto back = ReadBinaryFile(path);
  ASSERT_TRUE(back.Ok());
  EXPECT_EQ(*back, bytes);
  std::remove(path.c_str());
  EXPECT_FALSE(ReadBinaryFile(path).Ok());
  EXPECT_FALSE(ReadBinaryFile(TempPath("")).Ok());  // a folder
}

}  // namespace
}  // namespace kestrodyn::utils
