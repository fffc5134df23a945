// Zip archives served as volume overlays: any bytes open or are refused, and
// every member the archive lists reads back or fails cleanly, within bounds.

#include <cstdint>
#include <string>
#include <vector>

#include "files/zip_file_provider.h"
#include "fuzz_input.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto zip = files::ZipFileProvider::Open(std::vector<uint8_t>(data, data + size), "/fuzz.zip");
  if (!zip.Ok()) return 0;
  for (const std::string& member : (*zip)->Members()) {
    const size_t slash = member.rfind('/', member.size() > 1 ? member.size() - 2 : 0);
    const std::string path = slash == std::string::npos ? "" : member.substr(0, slash);
    const std::string name = slash == std::string::npos ? member : member.substr(slash + 1);
    (void)(*zip)->Exists(path, name);
    const Result<filerecord::FileRecord> file = (*zip)->GetFileContent(path, name);
    if (file.Ok()) KD_FUZZ_CHECK(file->Content.size() <= files::kMaxMemberBytes);
  }
  (void)(*zip)->DirFromBase("", "*");
  return 0;
}
