// A temporary home folder with its own file layer and a clock the test moves.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "files/file_layer.h"
#include "support/step_clock.h"

namespace kestrodyn::files::testing {

using ::kestrodyn::testing::StepClock;

// A socket file at the path, which the host refuses to open for writing: a failure that names the host path.
inline void MakeSocket(const std::filesystem::path& p) {
  std::filesystem::create_directories(p.parent_path());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  ASSERT_LT(p.string().size(), sizeof a.sun_path);
  std::memcpy(a.sun_path, p.c_str(), p.string().size());
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0) << p;
  ::close(fd);
}

inline std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

inline std::string Text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// HOME points at a fresh folder while the test runs; the layer's user folder
// is <home>/Kestrodyn.
class Home : public ::testing::Test {
 protected:
  Home() {
    std::string templ = (std::filesystem::temp_directory_path() / "kestrodyn-files-XXXXXX").string();
    root = mkdtemp(templ.data());
    home = root / "home";
    outside = root / "outside";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(outside);
    if (const char* old = getenv("HOME")) oldHome = old;
    setenv("HOME", home.c_str(), 1);
    layer = std::make_shared<FileLayer>(FileLayer::Options{.home = home.string(), .clock = &clock});
    user = home / "Kestrodyn";
  }
  ~Home() override {
    setenv("HOME", oldHome.c_str(), 1);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  static void Put(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static std::string Get(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::filesystem::path root, home, outside, user;
  std::string oldHome;
  StepClock clock{1'000'000'000'000};
  std::shared_ptr<FileLayer> layer;
};

}  // namespace kestrodyn::files::testing
