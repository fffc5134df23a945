// An Applesoft slot for the extension commands: the statement fixture's interpreter on a fake clock, a home folder
// of the test's own (the user folder and $HOME), and helpers that run a command object on tokens and read cells.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/dialect/core_function.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "files/file_layer.h"
#include "statement_fixture.h"
#include "support/assert_ok.h"
#include "utils/files.h"

namespace kestrodyn::plus::testing {

using types::TokenType;

struct Arg {
  TokenType type;
  std::string text;
};
inline Arg N(std::string text) { return {TokenType::NUMBER, std::move(text)}; }
inline Arg S(std::string text) { return {TokenType::STRING, std::move(text)}; }

class PlusFixture : public applesoft::testing::StatementFixture {
 protected:
  PlusFixture() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process in the name: two runs of the tests side by side never share a home.
    home = std::filesystem::path(::testing::TempDir()) / ("plus_" + std::string(info->test_suite_name()) + "_" +
                                                          info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "Kestrodyn");
    if (const char* old = std::getenv("HOME")) oldHome = old;
    setenv("HOME", home.c_str(), 1);
    files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.string()}));
  }
  ~PlusFixture() override {
    if (oldHome.empty()) {
      unsetenv("HOME");
    } else {
      setenv("HOME", oldHome.c_str(), 1);
    }
    std::filesystem::remove_all(home);
  }

  // Runs the command in statement form (or expression form) on the values; its error, and the result it left.
  std::pair<Error, std::string> Call(dialect::CoreFunction& fn, const std::vector<Arg>& args, bool query = false) {
    types::TokenList params;
    params.Open = true;
    for (const Arg& a : args) {
      // A named-parameter command gets its arguments as written, commas between them.
      if (fn.GetRaw() && params.Size() > 0) params.Push(types::NewToken(TokenType::SEPARATOR, ","));
      params.Push(types::NewToken(a.type, a.text));
    }
    fn.SetEntity(ent.get());
    fn.SetQuery(query);
    Error err = fn.FunctionExecute(params);
    fn.SetQuery(false);
    auto top = fn.GetStack()->Size() ? fn.GetStack()->Content.back() : nullptr;
    return {err, top ? top->Content : "(none)"};
  }
  // A word of the slot's area.
  uint64_t Cell(int off, int slot = 0) { return mm->ReadGlobal(memory::MemoryMap::MEMBASE(slot) + off); }
  void SetCell(int off, uint64_t v, int slot = 0) { mm->WriteGlobal(memory::MemoryMap::MEMBASE(slot) + off, v); }
  // A file in the user folder (the local volume).
  void WriteFile(const std::string& rel, const std::string& content) {
    const auto p = home / "Kestrodyn" / rel;
    std::filesystem::create_directories(p.parent_path());
    ASSERT_OK(utils::WriteBinaryFile(p.string(), std::vector<uint8_t>(content.begin(), content.end())));
  }
  // How often the text occurs on the screen.
  int Shown(const std::string& text) {
    int n = 0;
    for (const std::string& row : Screen())
      for (size_t at = row.find(text); at != std::string::npos; at = row.find(text, at + 1)) n++;
    return n;
  }

  std::filesystem::path home;
  std::string oldHome;
};

}  // namespace kestrodyn::plus::testing
