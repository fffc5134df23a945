// A user folder of a test's own: made empty under the test's temporary folder, given to the file layer as its home,
// and removed with everything in it at the end.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "files/file_layer.h"

namespace kestrodyn::applesoft::testing {

struct TempHome {
  TempHome() {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "homeXXXXXX").string();
    home = mkdtemp(pattern.data());
    files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home}));
    root = std::filesystem::path(home) / "Kestrodyn";
    std::filesystem::create_directories(root);
  }
  ~TempHome() {
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  std::string home;
  std::filesystem::path root;  // what "/local/" names
};

}  // namespace kestrodyn::applesoft::testing
