// The file layer's path check, on the folder paths and file names programs
// give: SplitPath and its helpers on any text, and reads and writes through
// the local volume that never reach outside the user's folder.
//
// Input: the folder path (a length byte and its bytes), then the file name;
// a file name ending in "!" is also written (without the "!").

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

#include "files/file_store.h"
#include "files/local_file_provider.h"
#include "fuzz_input.h"

namespace {

using namespace kestrodyn;
namespace fs = std::filesystem;

constexpr const char* kSecret = "outside the user folder";

// <temp>/kd_fuzz_files_<pid>/{user/, outside.txt}; user/link points at its parent.
struct Folders {
  Folders() {
    root = fs::temp_directory_path() / ("kd_fuzz_files_" + std::to_string(getpid()));
    user = root / "user";
    fs::create_directories(user);
    std::ofstream(root / "outside.txt") << kSecret;
    Reset();
  }
  ~Folders() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void Reset() {
    std::error_code ec;
    fs::remove_all(user, ec);
    fs::create_directories(user);
    std::ofstream(user / "inside.txt") << "inside";
    fs::create_directory_symlink("..", user / "link", ec);
  }
  size_t EntriesOutside() const {
    size_t n = 0;
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) n++;
    return n;
  }
  fs::path root, user;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folders folders;
  static files::LocalFileProvider store(folders.user);

  fuzz::FuzzInput in(data, size);
  const std::string path = in.Text();
  std::string file = in.RestText();

  const std::vector<std::string> parts = files::SplitPath(path);
  KD_FUZZ_CHECK(!parts.empty());
  std::string joined;
  for (size_t i = 0; i < parts.size(); i++) joined += (i ? "/" : "") + parts[i];
  KD_FUZZ_CHECK(joined == path);
  KD_FUZZ_CHECK(files::GetFilename(path) == parts.back());
  KD_FUZZ_CHECK(files::GetPath(path).size() <= path.size());
  KD_FUZZ_CHECK(files::GetExt(path).size() <= path.size());

  Result<filerecord::FileRecord> read = store.GetFileContent(path, file);
  if (read.Ok()) KD_FUZZ_CHECK(std::string(read->Content.begin(), read->Content.end()) != kSecret);

  if (file.ends_with("!")) {
    file.pop_back();
    const uint8_t mark[] = {'w'};
    (void)store.SetFileContent(path, file, mark);
    std::ifstream outside(folders.root / "outside.txt");
    std::string kept((std::istreambuf_iterator<char>(outside)), std::istreambuf_iterator<char>());
    KD_FUZZ_CHECK(kept == kSecret);
    KD_FUZZ_CHECK(folders.EntriesOutside() == 2);
    folders.Reset();
  }
  return 0;
}
